#pragma once
// The level catalogue (catalogue.json): per level index what the menu and the gameplay scene
// must agree on. Neither scene keeps its own copy.
#include "content/levels/level_problems.h"
#include "engine/render/color.h"

#include <string>
#include <vector>

namespace content::levels {

inline constexpr const char* kCatalogueFile = "catalogue.json";

/// A level's mood: the three ambient colours, its sky gradient, the sun, the fog, and whether
/// the lamps are lit (street and station lamps, headlights, a glowing marker and arrow).
struct LevelLight {
    eng::Color sky = eng::Color::rgb8(172, 200, 228);
    eng::Color equator = eng::Color::rgb8(150, 160, 150);
    eng::Color ground = eng::Color::rgb8(96, 92, 80);
    float ambientIntensity = 0.72f;
    eng::Color skyTop = eng::Color::rgb8(70, 140, 218);
    eng::Color horizon = eng::Color::rgb8(206, 228, 244);
    float sunIntensity = 0.8f;
    eng::Color sunColor = eng::Color::rgb8(255, 246, 228);
    float sunHeight = 50.0f; ///< degrees above the horizon
    float sunYaw = -30.0f;   ///< degrees, the way the sun shines
    float sunSize = 0.035f;  ///< the disc's angular radius in radians; 0 hides it
    eng::Color fog = eng::Color::rgb8(206, 228, 244); ///< the horizon's colour unless given
    float fogStart = 90.0f;  ///< distances from the eye
    float fogEnd = 420.0f;
    bool lamps = false;
};

struct LevelEntry {
    std::string title;                 ///< the menu card's title
    std::string objective;             ///< the briefing's objective sentence
    int reward = 0;                    ///< coins paid on completion on top of the mission score
    std::vector<std::string> vehicles; ///< "truck" and/or "train": the carousels the menu shows
    std::string shape;                 ///< mission shape of the shapes file, or "free" (goal boxes end it)
    float levelTime = 300.0f;          ///< seconds
    /// Seconds left at the end that win two and three stars (one for finishing at all); "stars":
    /// [two, three], a quarter and half of levelTime when not given.
    float twoStarsLeft = 0.0f, threeStarsLeft = 0.0f;
    LevelLight light;
    std::string weather = "clear";     ///< "clear", "rain", "snow", "fog"
    std::string layout;                ///< the layout file, e.g. "level_01.json"

    bool needs(const char* vehicle) const;
};

struct LevelCatalogue {
    std::vector<LevelEntry> levels; ///< as many as the file lists
    LevelProblems problems;

    bool ok() const { return problems.empty(); }
    /// The entry of a level index brought into range (a broken catalogue gives a stand-in entry).
    const LevelEntry& at(int index) const;
};

/// Parses a catalogue text; `file` names it in the problems.
LevelCatalogue parseCatalogue(const std::string& text, const std::string& file = kCatalogueFile);
/// Reads the catalogue from the level source.
LevelCatalogue readCatalogue();
/// The catalogue of this process, read once (again after `reloadCatalogue`). Reading it also
/// hands the game its roster (these levels with the vehicles file beside them) and its mission
/// shapes (the shapes file).
const LevelCatalogue& catalogue();
void reloadCatalogue();
/// What keeps the roster from being served: the vehicles and shapes files' problems, levels that
/// need a kind of vehicle the roster has none of, and levels of a shape there is not.
LevelProblems readRoster();

} // namespace content::levels
