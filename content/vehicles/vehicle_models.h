#pragma once
// The trucks and trains of the roster as low-poly models, by their index in the roster, drawn by
// the model builder each one names, with the truck liveries. The menu shows them on its
// turntables; the gameplay scene builds the chosen one the same way. A new model is one more
// entry in the builders' table in vehicle_models.cpp.
#include "engine/render/color.h"
#include "game/menu/weapon_selection.h"
#include "game/state/roster.h"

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

/// Whether a model builder of that name is registered (the vehicles file names them).
bool hasTruckModel(std::string_view model);
bool hasTrainModel(std::string_view model);

/// The carousel's title, tag line and four stats (0..100) of a roster vehicle.
WeaponDetails detailsOf(const game::RosterVehicle& v);

/// The livery painted on each truck's tank, by truck index (the textures are shared across scenes).
std::vector<std::shared_ptr<eng::Texture>> truckLiveries();
/// The tank material of the player's truck in play; the truck texture selection paints it.
std::shared_ptr<eng::Material> playerTruckLivery();

/// Builds truck `index` of the roster standing on y = 0, facing +z, under `parent`; returns its root.
eng::Object* buildTruck(int index, eng::Object* parent);
/// Builds train `index` of the roster, a locomotive on a short piece of track, under `parent`.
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
