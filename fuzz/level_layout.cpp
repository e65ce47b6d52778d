// A level's layout file: any bytes as level_01.json, built into a scratch scene as the level
// check builds every shipped level, beside the shipped catalogue.
#include "content/levels/level_build.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_loader.h"
#include "content/levels/level_source.h"
#include "engine/core/log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// A levels folder holding the shipped catalogue; kept (never destroyed) for the exit handler.
const std::string& folder() {
    static const std::string* path = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        auto* made = new std::string(base + "/tankline-fuzz-levels-XXXXXX");
        if (!::mkdtemp(made->data())) throw std::runtime_error("mkdtemp failed");
        std::string why;
        std::ofstream(*made + "/" + content::levels::kCatalogueFile) << *content::levels::readLevelFile(content::levels::kCatalogueFile, why);
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return made;
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const content::levels::LevelCatalogue catalogue = [] {
        eng::setLogToStderr(false);
        folder();
        return content::levels::readCatalogue();
    }();
    if (!catalogue.ok()) std::abort(); // the shipped catalogue must read
    const content::levels::LevelEntry& entry = catalogue.at(0);
    std::ofstream(folder() + "/" + entry.layout, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    content::levels::setLevelsDir(folder());

    eng::Scene scratch("LevelCheck", -1);
    eng::Object* root = scratch.createObject("Check");
    root->setActive(false);
    content::levels::LevelBuild b(scratch, 0, entry);
    b.env = scratch.createObject("Env", root);
    b.terrain = scratch.createObject("Terrain", root);
    content::levels::buildLevelLayout(b);
    eng::clearLog();
    return 0;
}
