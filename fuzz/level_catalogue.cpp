// The level catalogue: any bytes as catalogue.json.
#include "content/levels/level_catalogue.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto cat = content::levels::parseCatalogue(std::string(reinterpret_cast<const char*>(data), size));
    if (cat.ok()) (void)cat.at(int(size % 12) - 1); // any index, in range or not
    return 0;
}
