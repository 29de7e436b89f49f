# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64), the
# posix-threads variant, whose C++ runtime has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORBLETS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORBLETS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORBLETS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORBLETS_MINGW}-windres)
# Libraries and headers of the target only from the MinGW tree and the prefixes given
# (SDL2 built for Windows); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORBLETS_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# SDL2 for Windows (ZORBLETS_WINDOWS_SDL2, an install prefix) is found by its pkg-config file
# alone, never the build machine's.
if(ZORBLETS_WINDOWS_SDL2)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZORBLETS_WINDOWS_SDL2})
  set(ENV{PKG_CONFIG_LIBDIR} ${ZORBLETS_WINDOWS_SDL2}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
