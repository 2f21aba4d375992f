// The program: start-up, command line, names and files around one render of the library.
#pragma once

namespace plovane {

/// The program: the exit code of the run, after the key prompt's wait where it has one.
int run(int argc, char** argv);

}  // namespace plovane
