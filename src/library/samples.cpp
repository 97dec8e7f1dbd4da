#include "library/samples.h"

#include "toolkit/platform/files.h"
#include "toolkit/platform/system.h"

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

std::filesystem::path samplesMarker(const std::filesystem::path& dataFolder) {
    return dataFolder / "zolta.samples";
}

namespace {

void writeMarker(const std::filesystem::path& dataFolder) {
    static const std::string note =
        "The picture library got its sample photos, or its player changed it: no more come.\n";
    tk::writeFileAtomic(samplesMarker(dataFolder), std::vector<uint8_t>(note.begin(), note.end()));
}

bool holdsPictures(const std::filesystem::path& lib) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(lib, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().native();
        for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == ".jpg" || ext == ".gif" || ext == ".bmp") return true;
    }
    return false;
}

} // namespace

void offerSamplePictures(const std::filesystem::path& dataFolder,
                         const std::filesystem::path& lib) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(samplesMarker(dataFolder), ec)))
        return;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(lib, ec))) return;
    // Pictures there without the marker are the player's own, from a game before it.
    if (holdsPictures(lib) || copySamplePictures(lib) > 0) writeMarker(dataFolder);
}

void markLibraryTouched() {
    if (tk::app::filesKind() != tk::app::FilesKind::PlayerFolder) return;
    std::error_code ec;
    const std::filesystem::path folder = tk::app::filesFolder();
    if (!std::filesystem::exists(std::filesystem::symlink_status(samplesMarker(folder), ec)))
        writeMarker(folder);
}
