# Package configuration of the Plovane library: the target Plovane::plovane, its header
# plovane.h, and what it links (the threads; the C++ runtime for a C program; the picture
# codecs' libraries: libspng and libwebp by their names, libjpeg-turbo and zlib found here).
include(CMakeFindDependencyMacro)
find_dependency(Threads)
find_dependency(JPEG)
find_dependency(ZLIB)
include(${CMAKE_CURRENT_LIST_DIR}/PlovaneTargets.cmake)
