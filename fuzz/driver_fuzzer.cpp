// Fuzz target: the whole program in process, as the command line runs it, on a script and an
// optional picture, in both modes and with the fallback script. The first byte is a control byte:
// bits 0 and 1 the form of the run (a new picture from the script; a conversion with the script
// named first; the picture named first; only the picture named, its script the fallback
// "plovane.txt" beside it), bits 2 and 3 the threads (1 to 4), bits 4 and 5 the output (a file,
// /dev/null, /dev/full, a folder), bits 6 and 7 the rest of the command line (nothing more; the
// option -k; the unknown option /x; the script named after the picture, in.txt, so that the output
// would replace the picture). A new picture from an empty script runs without arguments (the
// usage text). Then two bytes give the script's length, then the script, then the picture. Pictures
// of more than 4096 pixels are refused before any row (setPictureLimit), so that every input runs
// in a short time and a picture of one row may be wide.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run.h"
#include "fuzz_support.h"

namespace {

constexpr uint64_t kMostPixels = 4096;

struct Place {
    std::string directory;  // the run's folder, with the script and the picture in it
    std::string script;
    std::string namedAfterPicture;  // in.txt, whose picture would be in.bmp
    std::string picture;
    std::string fallback;  // plovane.txt beside the picture
};

// One folder for each output: a file, /dev/null, /dev/full and a folder where the output goes
// (the output's name is taken by a link or a folder made once).
const Place& placeFor(int output) {
    static const std::vector<Place> places = [] {
        using namespace plovane::fuzz;
        std::vector<Place> made;
        for (int i = 0; i < 4; ++i) {
            Place place;
            place.directory = scratchDirectory() + "/run" + std::to_string(i);
            std::filesystem::create_directories(place.directory);
            place.script = place.directory + "/s.txt";
            place.namedAfterPicture = place.directory + "/in.txt";
            place.picture = place.directory + "/in.bmp";
            place.fallback = place.directory + "/plovane.txt";
            // The outputs: s.bmp (a new picture, a conversion with a script), in-cnv.bmp (the
            // fallback).
            for (const char* name : {"/s.bmp", "/in-cnv.bmp"}) {
                const std::string output = place.directory + name;
                std::error_code ignored;
                if (i == 1) std::filesystem::create_symlink("/dev/null", output, ignored);
                if (i == 2) std::filesystem::create_symlink("/dev/full", output, ignored);
                if (i == 3) std::filesystem::create_directory(output, ignored);
            }
            made.push_back(place);
        }
        return made;
    }();
    return places[static_cast<size_t>(output)];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plovane::fuzz::initialise();
    for (int i = 0; i < 4; ++i) placeFor(i);
    plovane::setPictureLimit(kMostPixels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane::fuzz;
    if (size < 3) return 0;
    const uint8_t control = data[0];
    const int form = control & 3;
    const std::string threads = std::to_string(1 + ((control >> 2) & 3));
    setenv("PLOVANE_THREADS", threads.c_str(), 1);
    const Place& place = placeFor((control >> 4) & 3);
    size_t scriptSize = size_t{data[1]} | size_t{data[2]} << 8;
    if (scriptSize > size - 3) scriptSize = size - 3;
    const uint8_t* script = data + 3;
    const uint8_t* picture = script + scriptSize;
    const size_t pictureSize = size - 3 - scriptSize;

    const int rest = control >> 6;
    std::string program = "plovane";
    std::string scriptName = rest == 3 && form != 0 ? place.namedAfterPicture : place.script;
    std::string pictureName = place.picture;
    std::string option = rest == 1 ? "-k" : "/x";
    std::vector<char*> argv{program.data()};
    if (rest == 1 || rest == 2) argv.push_back(option.data());
    std::error_code ignored;
    std::filesystem::remove(place.fallback, ignored);
    if (form == 0 && scriptSize == 0) {
        argv.resize(1);  // no argument: the usage text
    } else if (form == 0) {
        writeFile(scriptName, script, scriptSize);
        argv.push_back(scriptName.data());
    } else if (form == 3) {
        // Without a script on the command line; an empty one leaves the fallback missing too,
        // and "plovane.ini" beside the program is looked for.
        if (scriptSize > 0) writeFile(place.fallback, script, scriptSize);
        writeFile(place.picture, picture, pictureSize);
        argv.push_back(pictureName.data());
    } else {
        writeFile(scriptName, script, scriptSize);
        writeFile(place.picture, picture, pictureSize);
        argv.push_back(form == 1 ? scriptName.data() : pictureName.data());
        argv.push_back(form == 1 ? pictureName.data() : scriptName.data());
    }
    argv.push_back(nullptr);
    plovane::run(static_cast<int>(argv.size() - 1), argv.data());
    return 0;
}
