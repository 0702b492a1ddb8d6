# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when clang-format (CLANG_FORMAT) would change any C++ source of the project in
# SOURCE_DIR, and shows each place with the line clang-format wants there.
set(folders engine sizes utils ui cli app help translations tests bench)
set(patterns "")
foreach(folder IN LISTS folders)
    list(APPEND patterns ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE sources LIST_DIRECTORIES false ${patterns})
list(SORT sources)
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "No C++ sources found below ${SOURCE_DIR}")
endif()
execute_process(
    COMMAND ${CLANG_FORMAT} --style=file:${SOURCE_DIR}/.clang-format --dry-run --Werror ${sources}
    RESULT_VARIABLE result
    ERROR_VARIABLE findings)
if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" places "${findings}")
    list(LENGTH places changes)
    message("${findings}")
    message(FATAL_ERROR "clang-format would change ${changes} places of the ${count} sources; "
                        "lay them out with: clang-format-14 -i FILE...")
endif()
message(STATUS "The ${count} sources are laid out as .clang-format says")
