// The run sequence: start-up, command line, names, settings, compile, trial run, output.
#pragma once

namespace plovane {

/// The program: returns the exit code of a complete run; every error exits inside.
int run(int argc, char** argv);

}  // namespace plovane
