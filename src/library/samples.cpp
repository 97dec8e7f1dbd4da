#include "library/samples.h"

#include "toolkit/platform/files.h"

#include <system_error>

const std::vector<std::string>& samplePhotos() {
    // The same eight tools/sample-library.sh gives a build tree.
    static const std::vector<std::string> names{"Aqua",   "Dune",        "FreshFlower",
                                                "Garden", "GreenMeadow", "LadyBird",
                                                "Storm",  "YellowFlower"};
    return names;
}

std::filesystem::path& sampleSource() {
    static std::filesystem::path source = "/usr/share/backgrounds/mate/nature";
    return source;
}

int copySamplePictures(const std::filesystem::path& lib) {
    int copied = 0;
    for (const std::string& name : samplePhotos()) {
        const std::filesystem::path from = sampleSource() / (name + ".jpg");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(from, ec)) continue;
        if (!tk::copyFileAtomic(from, lib / ("TL_" + name + ".jpg"))) ++copied;
    }
    return copied;
}
