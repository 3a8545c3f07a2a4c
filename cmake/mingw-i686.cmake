# The 32-bit Windows program (the product).
set(TORQU_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
