// ImageSettings: the picture settings that the set-up of a run and the compiler pass to the engine
// and the output stage.
#pragma once

#include <cstdint>
#include <type_traits>

#include "program/color.h"

namespace plovane {

/// Written before compiling (the picture size, the input picture) and by the script's commands
/// while compiling; read only while the picture is rendered.
struct ImageSettings {
    float width = 640.0f;
    float height = 400.0f;
    float referenceWidth = 640.0f;  // the level-0 length unit of the compiler
    float resizeFactor = 1.0f;      // reset at each compile
    bool inputImageLoaded = false;
    int32_t inputWidth = 0;  // the input picture's size in pixels, when loaded
    int32_t inputHeight = 0;
    bool inputImageRequested = false;  // reset at each compile
    float outputGamma = 0.0f;          // reset at each compile; 0 means not set
    // PG: the gamma of the output table, which turns a level into its byte; reset at each compile.
    float gammaPG = 1.0f;
    // OM: the shares of error diffusion scale by valueOM + 1; reset at each compile.
    float valueOM = 0.0f;
    float quantLevels[3] = {32.0f, 64.0f, 32.0f};
    float quantStep[3] = {8.0f, 4.0f, 8.0f};
    float quantDither[3] = {0.0f, 0.0f, 0.0f};
    ColorF initialColor{};  // the input colour of every generated pixel
};
static_assert(std::is_trivially_destructible_v<ImageSettings>);
static_assert(std::is_trivially_copyable_v<ImageSettings>);

}  // namespace plovane
