/*
 * Turns the command line into Options, then runs the game unless parsing already gave an exit
 * code.
 */
#include "app/game.h"
#include "app/options.h"
#include "app/sanitizer_options.h"

int main(int argc, char** argv) {
    app::Options opts;
    if (auto code = app::parseOptions(argc, argv, opts)) return *code;
    return app::runGame(opts);
}
