// The Python module's native part: one render through the C interface, with the GIL released
// while it runs, and the encoders for a picture's PNG, JPEG and WebP files.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/jpeg_writer.h"
#include "codec/png_codec.h"
#include "codec/webp_codec.h"
#include "plovane.h"

namespace py = pybind11;

namespace {

// The module offers Python a render call, an encode call and the version string. A render borrows
// the caller's script and picture memory, runs the C interface without the GIL, then takes the GIL
// back and copies the result into a dict of Python objects. While it runs, the row callback shares
// a RowWatch with the waiting call, so a signal seen between rows stops the render and comes out
// as a Python exception afterwards. Encoding is separate: it takes a pixel array and a script and
// returns the file's bytes.
struct CancelDeleter {
    void operator()(plovane_cancel* cancel) const { plovane_cancel_free(cancel); }
};

// What the row callback reaches: the flag that stops the render, and whether a signal did.
struct RowWatch {
    // Borrowed: the unique_ptr in render owns the flag and outlives the watch's use.
    plovane_cancel* cancel = nullptr;
    bool interrupted = false;
};

// Between rows, on the rendering thread: a pending Ctrl-C (Python handles signals on its main
// thread only) stops the render through the cancel flag; its KeyboardInterrupt stays set until
// the render has returned.
void watchRow(void* user, int, int) {
    auto* watch = static_cast<RowWatch*>(user);
    // Once a signal handler has raised, its exception is pending, so later rows must not run
    // Python's signal check again.
    if (watch->interrupted) return;
    // The render call gave up the GIL on this same thread, so it is taken back for each row's
    // check.
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) {
        watch->interrupted = true;
        plovane_cancel_set(watch->cancel);
    }
}

// The format of an (h, w, 3 or 4) array of uint8 or uint16 whose rows may lie apart but whose
// pixels and channels are packed.
plovane_image imageOf(const py::array& array) {
    if (array.ndim() != 3 || (array.shape(2) != 3 && array.shape(2) != 4)) {
        throw py::value_error("an input picture's array has the shape (height, width, 3 or 4)");
    }
    // The test is on the identity of the dtype object, so uint16 in the other byte order is
    // refused as well.
    const bool wide = array.dtype().is(py::dtype::of<uint16_t>());
    if (!wide && !array.dtype().is(py::dtype::of<uint8_t>())) {
        throw py::value_error("an input picture's array holds uint8 or uint16");
    }
    const py::ssize_t channels = array.shape(2);
    const py::ssize_t item = wide ? 2 : 1;
    // A uint8 RGB picture 640 wide, cropped to 100 columns, has strides (1920, 3, 1) and passes.
    // Flipped upside down, its row stride is -1920, which the unsigned stride could not hold, so
    // it is refused.
    if (array.strides(2) != item || array.strides(1) != channels * item || array.strides(0) <= 0) {
        throw py::value_error("an input picture's array must have packed pixels");
    }
    plovane_image image{};
    // No copy is made: the array must stay alive and unchanged until the render returns.
    image.data = array.data();
    image.width = static_cast<int>(array.shape(1));
    image.height = static_cast<int>(array.shape(0));
    image.stride = static_cast<size_t>(array.strides(0));
    image.format = channels == 3 ? (wide ? PLOVANE_RGB16 : PLOVANE_RGB8)
                                 : (wide ? PLOVANE_RGBA16 : PLOVANE_RGBA8);
    return image;
}

// A script that fails does not raise: its exit code, line and message come back in the dict.
// Exceptions are for an unsuitable array, lack of memory and an interrupt.
py::dict render(const py::bytes& script, const std::optional<std::string>& name,
                const std::optional<py::bytes>& inputBytes,
                const std::optional<py::array>& inputPixels,
                const std::optional<std::string>& inputName, int threads) {
    // A view into the bytes object, which the argument keeps alive while the GIL is released.
    const std::string_view scriptText = script;
    std::optional<std::string_view> inputFile;
    if (inputBytes) inputFile = std::string_view(*inputBytes);
    std::optional<plovane_image> image;
    if (inputPixels) image = imageOf(*inputPixels);
    std::unique_ptr<plovane_cancel, CancelDeleter> cancel(plovane_cancel_new());
    if (!cancel) throw std::bad_alloc();
    RowWatch watch{cancel.get()};

    plovane_request request;
    // This must come before the assignments below, since it sets struct_size and resets every
    // field to its default.
    plovane_request_init(&request);
    request.script = scriptText.data();
    request.script_size = scriptText.size();
    request.script_name = name ? name->c_str() : nullptr;
    if (inputFile) {
        // An empty file is still a file: the reader finds it too short.
        static const unsigned char kNoBytes[1] = {0};
        request.input = inputFile->empty()
                            ? kNoBytes
                            : reinterpret_cast<const unsigned char*>(inputFile->data());
        request.input_size = inputFile->size();
    }
    // When both kinds of input are given, the pixels win and the file's bytes are ignored.
    if (image) request.input_image = &*image;
    request.input_name = inputName ? inputName->c_str() : nullptr;
    request.threads = threads;
    request.cancel = cancel.get();
    request.user = &watch;
    request.on_row = watchRow;
    request.want_pixels = 1;
    plovane_result result;
    {
        // No Python object may be created or released in this block; the row callback takes the
        // GIL for itself.
        py::gil_scoped_release released;
        plovane_render(&request, &result);
    }
    // The deleter frees the buffers inside the result, not the struct, which is on the stack. It
    // is armed before the first statement that can throw.
    std::unique_ptr<plovane_result, void (*)(plovane_result*)> owned(&result, plovane_result_free);
    // Picks up the exception that the signal check left pending on this thread, which needs the
    // GIL held again.
    if (watch.interrupted) throw py::error_already_set();

    py::dict out;
    out["exit_code"] = result.exit_code;
    // The console text is handed over as undecoded bytes.
    out["console"] =
        py::bytes(result.console != nullptr ? result.console : "", result.console_size);
    out["bmp"] =
        result.bmp != nullptr
            ? py::object(py::bytes(reinterpret_cast<const char*>(result.bmp), result.bmp_size))
            : py::object(py::none());
    out["error_line"] = result.error_line;
    out["error_message"] =
        result.error_message != nullptr ? py::object(py::str(result.error_message)) : py::none();
    out["width"] = result.width;
    out["height"] = result.height;
    if (result.pixels.data != nullptr) {
        const plovane_image& pixels = result.pixels;
        py::array_t<uint8_t> array(
            {py::ssize_t(pixels.height), py::ssize_t(pixels.width), py::ssize_t(3)});
        const auto* from = static_cast<const uint8_t*>(pixels.data);
        uint8_t* to = array.mutable_data();
        const size_t row = 3 * size_t(pixels.width);
        for (int y = 0; y < pixels.height; ++y) {
            // Rows are packed in the new array but may be padded in the source: with width 5 and a
            // stride of 16, row 2 is read at byte 32 and written at byte 30.
            std::memcpy(to + size_t(y) * row, from + size_t(y) * pixels.stride, row);
        }
        out["pixels"] = array;
    } else {
        out["pixels"] = py::none();
    }
    return out;
}

// The file the program writes of these pixels in \a format ("png", "jpg" or "webp"), with the
// script in it.
py::bytes encodeFile(const py::array_t<uint8_t, py::array::c_style>& pixels,
                     const py::bytes& script, const std::string& format, int quality,
                     bool lossless) {
    if (pixels.ndim() != 3 || pixels.shape(2) != 3) {
        throw py::value_error("the pixels have the shape (height, width, 3)");
    }
    if (quality < 1 || quality > 100) throw py::value_error("the quality is from 1 to 100");
    if (format != "png" && format != "jpg" && format != "webp") {
        throw py::value_error("a picture is encoded as png, jpg or webp");
    }
    const std::string_view text = script;
    const auto width = static_cast<int32_t>(pixels.shape(1));
    const auto height = static_cast<int32_t>(pixels.shape(0));
    // The c_style array type guarantees contiguous rows, so 640 pixels take exactly 1920 bytes.
    const size_t stride = 3 * static_cast<size_t>(width);
    std::vector<uint8_t> file;
    std::string reason;
    int code;
    {
        // The encoders work on plain memory and fill C++ objects, so other Python threads can run
        // meanwhile.
        py::gil_scoped_release released;
        if (format == "jpg") {
            code = plovane::encodeJpeg(pixels.data(), width, height, stride, quality, text, nullptr,
                                       file, &reason);
        } else if (format == "webp") {
            code = plovane::encodeWebp(pixels.data(), width, height, stride, quality, lossless,
                                       text, nullptr, file, &reason);
        } else {
            code = plovane::encodePng(pixels.data(), width, height, stride, text, file, &reason);
        }
    }
    // Thrown after the GIL is held again; Python sees a RuntimeError.
    if (code != 0) throw std::runtime_error("the " + format + " file could not be made: " + reason);
    return py::bytes(reinterpret_cast<const char*>(file.data()), file.size());
}

}  // namespace

PYBIND11_MODULE(_plovane, module) {
    module.doc() = "The native part of plovane: one render through the engine's C interface.";
    // No argument has a default, so Python passes all six, with None for an absent optional one.
    module.def("render", &render, py::arg("script"), py::arg("name"), py::arg("input_bytes"),
               py::arg("input_pixels"), py::arg("input_name"), py::arg("threads"));
    module.def("encode_file", &encodeFile, py::arg("pixels"), py::arg("script"), py::arg("format"),
               py::arg("quality"), py::arg("lossless"));
    module.def("version", [] { return std::string(plovane_version()); });
}
