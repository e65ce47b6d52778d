// The settings store opened from a file of any bytes (and, when the first byte is odd, a backup
// of the same bytes), then read and dumped as the game does.
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/storage/settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// One folder per process, on a memory file system when there is one: the store syncs its files.
// Kept until exit (never destroyed), so the exit handler that removes it can still name it.
const std::string& folder() {
    static const std::string* path = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        auto* made = new std::string(base + "/tankline-fuzz-XXXXXX");
        if (!::mkdtemp(made->data())) throw std::runtime_error("mkdtemp failed");
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return made;
    }();
    return *path;
}

void write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::setLogToStderr(false);
    const std::string& dir = folder();
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    write(dir + "/" + eng::Settings::kFileName, data, size);
    if (size > 0 && (data[0] & 1)) write(dir + "/" + eng::Settings::kBackupName, data, size);

    eng::Settings::open(dir);
    nlohmann::json saved = nlohmann::json::object();
    for (const auto& e : eng::Settings::entries()) {
        std::visit([&](const auto& v) { saved[e.key] = v; }, e.value);
        (void)eng::Settings::getInt(e.key);
        (void)eng::Settings::getString(e.key);
    }
    (void)app::jsonText(saved, 2);
    eng::Settings::setInt("money", 1); // a write after a damaged open goes to the new file
    eng::Settings::commitFrame();
    eng::Settings::close();
    eng::clearLog();
    return 0;
}
