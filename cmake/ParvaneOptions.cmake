# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language standard, the warnings and the hygiene defines;
# every target of the project links it instead of touching global flags. It is linked PRIVATE,
# so that it reaches only the project's own sources: a program that links a Parvane library
# (in a project that adds this one with add_subdirectory) keeps its own warnings and Qt
# settings. The libraries pass on only the C++ standard their headers are written in.
include_guard(GLOBAL)

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(PARVANE_SANITIZE "Build every target with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PARVANE_SANITIZE_THREAD "Build every target with ThreadSanitizer" OFF)
option(PARVANE_FUZZ "Instrument every target for libFuzzer and build the fuzz targets of tests/fuzz (Clang only)" OFF)
option(PARVANE_WERROR "Treat the compiler's warnings about the project's own code as errors" OFF)
if(PARVANE_SANITIZE AND PARVANE_SANITIZE_THREAD)
    message(FATAL_ERROR "PARVANE_SANITIZE and PARVANE_SANITIZE_THREAD cannot be combined: "
                        "ThreadSanitizer runs without the other sanitizers")
endif()

if(NOT TARGET parvane_options)
    add_library(parvane_options INTERFACE)
    target_compile_features(parvane_options INTERFACE cxx_std_20)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(parvane_options INTERFACE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
            -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wundef)
        if(PARVANE_WERROR)
            target_compile_options(parvane_options INTERFACE -Werror)
        endif()
    elseif(MSVC)
        target_compile_options(parvane_options INTERFACE /W4 /permissive- /utf-8)
        if(PARVANE_WERROR)
            target_compile_options(parvane_options INTERFACE /WX)
        endif()
    endif()
    target_compile_definitions(parvane_options INTERFACE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_NO_CONTEXTLESS_CONNECT
        QT_NO_FOREACH
        QT_STRICT_ITERATORS
        QT_USE_QSTRINGBUILDER)
    if(PARVANE_SANITIZE)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
            message(FATAL_ERROR "PARVANE_SANITIZE needs GCC or Clang")
        endif()
        # Every finding stops the program, so that a test that meets one fails.
        # Beyond UBSan's default set: a float converted to an integer that cannot hold it (a
        # percentage past 100 turned into 16 bits), and a float divided by zero.
        set(parvane_sanitizers address,undefined,float-cast-overflow,float-divide-by-zero)
        target_compile_options(parvane_options INTERFACE
            -fsanitize=${parvane_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(parvane_options INTERFACE -fsanitize=${parvane_sanitizers})
    endif()
    if(PARVANE_FUZZ)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            message(FATAL_ERROR "PARVANE_FUZZ needs Clang, whose libFuzzer drives the fuzz targets")
        endif()
        # The coverage that guides libFuzzer, in every library; the fuzz targets link its driver.
        target_compile_options(parvane_options INTERFACE -fsanitize=fuzzer-no-link)
    endif()
    if(PARVANE_SANITIZE_THREAD)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
            message(FATAL_ERROR "PARVANE_SANITIZE_THREAD needs GCC or Clang")
        endif()
        target_compile_options(parvane_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(parvane_options INTERFACE -fsanitize=thread)
    endif()
endif()

# Leaves Qt's code generators (moc, uic, rcc), which the project's Qt setup turns on for every
# target, out of TARGETS: plain C++ targets that have nothing for them to read.
#   parvane_plain_cxx(target...)
function(parvane_plain_cxx)
    set_target_properties(${ARGN} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# Fails the configure step when TARGET links Qt, directly or through anything it links.
function(parvane_assert_no_qt target)
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt[0-9]*::" OR current MATCHES "(^|/)lib[Qq]t[0-9]")
            message(FATAL_ERROR "${target} must not link Qt, but it reaches ${current}")
        endif()
        if(TARGET ${current})
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
            endif()
            get_target_property(libs ${current} LINK_LIBRARIES)
            get_target_property(ilibs ${current} INTERFACE_LINK_LIBRARIES)
            foreach(lib IN LISTS libs ilibs)
                if(lib AND NOT lib MATCHES "-NOTFOUND$")
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
                    list(APPEND pending ${lib})
                endif()
            endforeach()
        endif()
    endwhile()
endfunction()
