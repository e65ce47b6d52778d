/*
 * Hands out pictures and sounds, either from a baked file or by running the caller's function. Two
 * folder settings, each held in a function-local static, steer both lookups. While the bake folder
 * is set, a request is made afresh and nothing is read; otherwise the read folder is tried first
 * and making is the fallback. bakeInto and setFolder therefore affect only the requests that come
 * after them.
 */
#include "content/baked.h"

#include "engine/audio/wav.h"
#include "engine/core/log.h"

#include <filesystem>

namespace content::baked {
namespace {

// An installed game has its baked files under the prefix its binary is in
// (<prefix>/bin/tankline, <prefix>/share/tankline/baked); a build reads the build's own folder.
std::string defaultFolder() {
    // Going up twice from <prefix>/bin/tankline gives <prefix>, and the installed folder counts
    // only when it holds an entry called "stamp". The error_code overloads let a failed lookup
    // fall through to the build's folder instead of throwing.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "tankline" / "baked";
        if (std::filesystem::exists(installed / "stamp", ec)) return installed.string();
    }
    return TANKLINE_BAKED_DIR;
}
std::string& readFolder() {
    static std::string f = defaultFolder();
    return f;
}
std::string& bakeFolder() {
    static std::string f;
    return f;
}
std::string pathOf(const std::string& dir, const std::string& name, const char* ext) {
    return dir + "/" + name + ext;
}

} // namespace

void bakeInto(const std::string& dir) {
    if (!dir.empty()) std::filesystem::create_directories(dir);
    bakeFolder() = dir;
}
void setFolder(const std::string& dir) { readFolder() = dir; }
const std::string& folder() { return readFolder(); }

std::shared_ptr<eng::Texture> picture(const std::string& name, std::string textureName,
                                      std::function<eng::Bitmap()> paint) {
    if (!bakeFolder().empty()) {
        eng::Bitmap made = paint();
        made.writePng(pathOf(bakeFolder(), name, ".png"));
        return eng::Texture::create(std::move(made), std::move(textureName));
    }
    int w = 0, h = 0;
    const std::string path = readFolder().empty() ? std::string() : pathOf(readFolder(), name, ".png");
    // The size is needed now, the pixels later. The callback owns its path and paint function
    // because it can run after this call has returned; paint is moved only in this branch, so the
    // last return can still use it.
    if (!path.empty() && eng::Bitmap::readSize(path, w, h)) {
        // Decoding is most of a picture's cost, and many wait on screens the player may never open.
        return eng::Texture::deferred(w, h, [path, paint = std::move(paint)] {
            eng::Bitmap img = eng::Bitmap::load(path);
            return img.empty() ? paint() : img;
        }, std::move(textureName));
    }
    return eng::Texture::create(paint(), std::move(textureName));
}

eng::AudioClipPtr sound(const std::string& name, const std::function<eng::AudioClipPtr()>& make) {
    if (!bakeFolder().empty()) {
        eng::AudioClipPtr made = make();
        if (made) eng::writeWav(pathOf(bakeFolder(), "sound_" + name, ".wav"), *made, eng::WavSamples::Float32);
        return made;
    }
    if (!readFolder().empty()) {
        const std::string path = pathOf(readFolder(), "sound_" + name, ".wav");
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::string why;
            if (auto w = eng::readWav(path, &why)) {
                // The clip keeps its plain name; only the file has the prefix, so "Button" is read
                // from sound_Button.wav. A null clip falls through to make().
                if (auto clip = eng::AudioClip::create(name, std::move(w->samples), w->channels, w->sampleRate))
                    return clip;
            } else {
                eng::log("Baked sound " + path + " is unreadable (" + why + "); making it again");
            }
        }
    }
    return make();
}

} // namespace content::baked
