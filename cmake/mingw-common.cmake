# Cross build for Windows with MinGW-w64 (posix threads), run under Wine.
# Included by the toolchain file of each architecture after it has set
# TORQU_ARCH (i686 or x86_64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TORQU_ARCH})
set(CMAKE_C_COMPILER ${TORQU_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORQU_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${TORQU_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TORQU_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test executables and benchmarks run through Wine of the same architecture.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-emu ${TORQU_ARCH})
