// Conversion mode: every pixel of an input BMP run through the script into a 24-bit copy.
#pragma once

namespace plovane {

/// 0 when every row was written; 27 after ESC; -1 when the input cannot be opened again or the
/// output cannot be created; -2 when the input ends early or a write fails during the rows; the
/// header codes of the reader; 1, 2, 5, 11 or 14 when an output header write fails.
int convertImage(const char* outputName, const char* inputName);

}  // namespace plovane
