# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Configures the program in SOURCE_DIR, which adds Parvane (PARVANE_SOURCE_DIR) with
# add_subdirectory, in BINARY_DIR, compiles its code, and fails when the compiler was given any
# of OWN_FLAGS ("|"-separated), the flags of Parvane's own targets. The program builds tests of
# its own (BUILD_TESTING), which must not bring Parvane's tests into its build.
file(REMOVE_RECURSE ${BINARY_DIR})
# Flags from the environment would reach both sides and prove nothing.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CPPFLAGS
            ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DPARVANE_SOURCE_DIR=${PARVANE_SOURCE_DIR}
            -DBUILD_TESTING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring a program that adds Parvane failed:\n${out}")
endif()
if(EXISTS ${BINARY_DIR}/parvane/tests)
    message(FATAL_ERROR "A program that adds Parvane with BUILD_TESTING on builds Parvane's tests too")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target consumer
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Compiling a program's own code against Parvane's libraries failed:\n${out}")
endif()

file(READ ${BINARY_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(found FALSE)
string(REPLACE "|" ";" own_flags "${OWN_FLAGS}")
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    if(NOT file MATCHES "/Consumer\\.cpp$")
        continue()
    endif()
    set(found TRUE)
    string(JSON command GET "${commands}" ${index} command)
    separate_arguments(arguments UNIX_COMMAND "${command}")
    foreach(flag IN LISTS own_flags)
        if(flag IN_LIST arguments)
            message(FATAL_ERROR "The program's own code was compiled with Parvane's ${flag}:\n${command}")
        endif()
    endforeach()
endforeach()
if(NOT found)
    message(FATAL_ERROR "No compile command for Consumer.cpp in ${BINARY_DIR}/compile_commands.json")
endif()
