// The command line: the input is split into arguments at NUL and newline bytes.
#include "app/options.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"tankline"};
    std::string cur;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\0' || c == '\n') {
            // Pushed even when empty, so "a", two newlines and "b" give "a", "" and "b".
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Input that does not end in a separator still yields its last argument.
    if (!cur.empty()) args.push_back(cur);
    std::vector<char*> argv;
    // Pointers are taken only once args is complete, as growing it could move the strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    app::Options options;
    app::parseOptions(int(args.size()), argv.data(), options);
    return 0;
}
