#include "app/options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Tankline: drive the tanker truck and the oil train through ten levels."};
    cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device, with a fixed step");
    cli.add_flag("--render", o.render, "With --headless: render offscreen (for screenshots)");
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")->check(CLI::PositiveNumber);
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress, the log and analytics");
    cli.add_option("--seed", o.seed, "Seed of the random source");
    cli.add_option("--script", o.script, "Play the timed input of this script file")->check(CLI::ExistingFile);
    cli.add_option("--dump-state", o.dumpState, "Write the game state as JSON to this file at exit");
    cli.add_option("--scene", o.scene, "Start in this scene instead of build index 0");
    cli.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG at exit");
    cli.add_option("--ads", o.ads, "Rewarded videos: ready, none (never ready) or absent (no ad service)")
        ->check(CLI::IsMember({"ready", "none", "absent"}));
    cli.add_option("--step", o.step, "Headless fixed frame step in seconds")->check(CLI::Range(0.001, 0.5));
    cli.add_flag("--check-levels", o.checkLevels, "Check the level files, print each problem, exit 1 on any");
    cli.add_option("--levels-dir", o.levelsDir, "Read the level files from this folder")->check(CLI::ExistingDirectory);
    cli.add_option("--level", o.level, "Start this level (1..10) directly")->check(CLI::Range(1, 10));
    cli.add_option("--train", o.train, "Drive this train (1..4)")->check(CLI::Range(1, 4));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

} // namespace app
