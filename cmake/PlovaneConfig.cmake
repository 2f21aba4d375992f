# Package configuration of the Plovane library: the target Plovane::plovane, its header
# plovane.h, and what it links (the threads; the C++ runtime for a C program).
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include(${CMAKE_CURRENT_LIST_DIR}/PlovaneTargets.cmake)
