// The program: start-up, command line, names and files around one render of the library.
#pragma once

#include <cstdint>

namespace plovane {

/// In-process harnesses (the fuzz targets) only: from now on a picture of more than \a pixels
/// pixels is refused before any row, as the library's max_pixels refuses it. 0, the start state:
/// no limit, as the program has it.
void setPictureLimit(uint64_t pixels);

/// The program: the exit code of the run, after the key prompt's wait where it has one.
int run(int argc, char** argv);

}  // namespace plovane
