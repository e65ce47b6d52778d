#pragma once
// The four trucks and four trains of the game as low-poly models, in the order of their unlock
// keys ("t1".."t4", "c1".."c4"), with their stats and the truck liveries. The menu shows them on
// its turntables; the gameplay scene can build the chosen one the same way.
#include "engine/render/color.h"
#include "game/menu/weapon_selection.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class Object;
class Material;
class Texture;
} // namespace eng

namespace content::vehicles {

inline constexpr int kTruckCount = 4;
inline constexpr int kTrainCount = 4;

/// Whether a model builder of that name is registered (the vehicles file names them).
bool hasTruckModel(std::string_view model);
bool hasTrainModel(std::string_view model);

/// Name, tag line and the four stats (0..100) of each model, by index.
const std::array<WeaponDetails, kTruckCount>& truckStats();
const std::array<WeaponDetails, kTrainCount>& trainStats();

/// The livery painted on each truck's tank, by truck index (shared across scenes).
const std::vector<std::shared_ptr<eng::Texture>>& truckLiveries();
/// The tank material of the player's truck in play; the truck texture selection paints it.
std::shared_ptr<eng::Material> playerTruckLivery();

/// Builds truck `index` (0..3) standing on y = 0, facing +z, under `parent`; returns its root.
eng::Object* buildTruck(int index, eng::Object* parent);
/// Builds train `index` (0..3), a locomotive on a short piece of track, under `parent`.
eng::Object* buildTrain(int index, eng::Object* parent);
/// The locomotive of train `index` alone (standing on y = 0, facing +z, centred), as the menu shows it.
eng::Object* buildLocomotive(int index, eng::Object* parent);
/// A tank wagon in the colours of train `index`, standing on y = 0, facing +z, centred.
eng::Object* buildTankWagon(int index, eng::Object* parent);
/// The paint of the models' head lamps (what glows when the lamps are lit).
eng::Color lampColor();
/// Buffer-to-buffer lengths along z.
float locomotiveLength(int index);
float tankWagonLength();

} // namespace content::vehicles
