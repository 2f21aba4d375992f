// Row loop: the one loop that stores a picture row by row, for a new picture and for a converted
// copy alike; they differ only in where a pixel's input colour comes from.
#pragma once

#include <cstdint>

#include "bmp/bmp_writer.h"
#include "program/color.h"

namespace plovane {

constexpr int kGenerateStopped = 27;  // the result of a loop stopped with ESC

/// Where the input colour of every pixel comes from.
struct RowSource {
    enum class Kind : uint8_t {
        Constant,      // every pixel starts from the same colour (a new picture)
        InputPicture,  // the decoded rows of the input picture, read from gBufReader
    };
    Kind kind = Kind::Constant;
    ColorF constant{};     // Constant: the input colour of every pixel
    bool topDown = false;  // InputPicture: the first stored row is the top row
};

/// The threads that evaluate rows from now on: 1 evaluates on the calling thread in the order of a
/// one-thread run, more start that many workers beside it. The bytes are the same at every count.
void setRowThreads(int32_t threads);

/// Stores the picture of \a form into the file \a name, bottom row first unless the form is
/// top-down: each pixel's input colour comes from \a source, runs through the engine and the
/// output stage. 0 when complete, kGenerateStopped after ESC, -1 when the file cannot be created,
/// -2 when a write failed or the input ended during the rows, or the code of a failed header
/// write (1, 2, 5, 11, 14).
int writePicture(const char* name, const BmpHeaderForm& form, const RowSource& source);

/// The new picture of gBmpInfo (setupOutputHeader), every pixel from the initial colour.
int generateImage(const char* name);

/// The input picture \a inputName run through the engine into \a outputName, in the input's
/// header form: as writePicture, or -1 when the input cannot be opened, or the error code of
/// readBmpHeaders.
int convertImage(const char* outputName, const char* inputName);

}  // namespace plovane
