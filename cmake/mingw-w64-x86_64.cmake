# Cross-compiling for Windows x86-64 with MinGW-w64 (Debian g++-mingw-w64-x86-64).
#
# The "posix" variant of the compiler is used: its C++ runtime has std::thread and std::mutex.
# Programs are run through Wine (wine64): CTest and the test discovery prefix every Windows
# program with CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEL_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${VEL_MINGW_TRIPLE}-g++-posix ${VEL_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${VEL_MINGW_TRIPLE}-gcc-posix ${VEL_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VEL_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VEL_MINGW_TRIPLE})

# Libraries and programs come from the cross root; header-only packages (toml++, JSON, CLI11)
# are taken from the host's /usr/include (see cmake/VelWindowsDependencies.cmake).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Wine runs the Windows programs (cmake/VelWindowsDependencies.cmake sets the emulator up).
# Debian's wine64 package puts its loader in /usr/lib/wine.
find_program(VEL_WINE NAMES wine64 wine HINTS /usr/lib/wine)
find_program(VEL_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine)
