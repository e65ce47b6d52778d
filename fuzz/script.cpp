// Script files: any bytes reach the parser and the load-time checks of every step.
#include "app/presentation.h"
#include "app/script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (app::registerPresentationSteps(), true);
    (void)registered;
    app::ScriptRunner runner;
    runner.loadText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
