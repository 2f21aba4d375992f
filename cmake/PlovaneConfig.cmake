# Package configuration of the Plovane library: the targets Plovane::plovane (the static
# library) and Plovane::plovane_shared (libplovane.so.1), their header plovane.h, and for the
# static one what it links (the threads; the C++ runtime for a C program; the picture
# codecs' libraries: libspng and libwebp by their names, libjpeg-turbo and zlib found here).
include(CMakeFindDependencyMacro)
find_dependency(Threads)
find_dependency(JPEG)
find_dependency(ZLIB)
include(${CMAKE_CURRENT_LIST_DIR}/PlovaneTargets.cmake)
