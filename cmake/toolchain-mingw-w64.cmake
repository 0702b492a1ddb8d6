# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Parvane for 64-bit Windows with Debian's mingw-w64 (posix threads), and runs
# whatever CMake or CTest starts of the build under wine.
#   cmake -S . -B build-windows -G Ninja -DPARVANE_BUILD_UI=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PARVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PARVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PARVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PARVANE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PARVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler's runtime (libgcc, libstdc++, winpthread) into every executable, so that
# a program runs on Windows, or under wine, without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under wine, in a prefix of the build's own.
if(NOT DEFINED PARVANE_WINEPREFIX)
    set(PARVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${PARVANE_WINEPREFIX}")
