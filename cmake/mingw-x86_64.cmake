# The same sources as a 64-bit Windows program, for hosts without 32-bit support.
set(TORQU_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
