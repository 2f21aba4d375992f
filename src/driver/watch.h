// Watching files: the renders of --watch, again after every change of the script or the input.
#pragma once

#include <string>
#include <vector>

#include "base/console.h"

namespace plovane {

/// Calls \a render after every change of one of the files \a names (their
/// folders are watched, so that an editor that saves by writing a new file and renaming it is
/// seen too), until the process is ended (Ctrl-C). Returns 1 only when the files cannot be
/// watched.
int watchFiles(Console& console, const std::vector<std::string>& names, void (*render)(void* user),
               void* user);

}  // namespace plovane
