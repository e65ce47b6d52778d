// What level files may place of the farm and the scene helpers: fields, machines, implements,
// supply and storage points and the weather as pieces; the helpers as activity kinds.
#include "content/farm_yard/farm_machines.h"
#include "content/farm_yard/field_looks.h"
#include "content/farm_yard/field_seasons.h"
#include "content/levels/registrations.h"
#include "content/weather/follow_main_camera.h"
#include "content/weather/weather_effect.h"
#include "engine/physics/collider.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/farming_machinery_part.h"
#include "game/farming/field_manager.h"
#include "game/farming/storage_scripts.h"
#include "game/level/level_manager.h"
#include "game/util/cutscene_activity.h"
#include "game/util/ftbl_dead_time.h"
#include "game/util/object_disabler.h"
#include "game/util/take_screenshot.h"
#include "game/util/weather_change.h"

namespace content::levels {
namespace {

// Builders that make their object at the scene's root go under a holder the loader places.
eng::Object* holder(const char* name, eng::Object* parent, eng::Object* built) {
    eng::Object* o = eng::createObject(name, parent);
    // The built object keeps its own offset, such as the tractor's height of 1, beneath the
    // holder, so placing the holder does not overwrite it.
    built->setParent(o, false);
    return o;
}

bool readLevel(LevelBuild& b, const Placement& p, float& out) {
    if (!readSetting(b, p, "level", out)) return false;
    // Both ends are allowed, so 0 and 100 pass. The failure is reported against the setting's own
    // path in the level file.
    if (out < 0.0f || out > 100.0f) {
        b.fail(p.pointer + "/level", "expected a fill level from 0 to 100");
        return false;
    }
    return true;
}

bool readCrop(LevelBuild& b, const Placement& p, FarmType& out) {
    // The default lives here, and out is written only on success, so the caller's starting value
    // never decides the crop.
    std::string crop = "wheat";
    if (!readSetting(b, p, "crop", crop)) return false;
    if (crop != "wheat" && crop != "corn") {
        b.fail(p.pointer + "/crop", "expected wheat or corn");
        return false;
    }
    out = crop == "wheat" ? FarmType::Wheat : FarmType::Corn;
    return true;
}

eng::Object* farmField(LevelBuild& b, eng::Object* parent, const Placement& p) {
    FarmType crop = FarmType::Wheat;
    int status = 0, columns = 10, rows = 10;
    if (!readCrop(b, p, crop) || !readSetting(b, p, "status", status) || !readSetting(b, p, "columns", columns) ||
        !readSetting(b, p, "rows", rows))
        return nullptr;
    // Checked before the number is turned into a CropStatus and before anything is created. The
    // limit is on the product: 50 by 50 passes, 51 by 50 does not.
    if (status < 0 || status > 6 || columns < 1 || rows < 1 || columns * rows > 2500) {
        b.fail(p.pointer, "a field needs a status 0..6 and 1..2500 patches");
        return nullptr;
    }
    // The looks need a parent for their templates before the field exists, so this object starts
    // beside it. It is inactive, which keeps the templates themselves out of sight.
    eng::Object* templates = eng::createObject("Templates", parent);
    templates->setActive(false);
    Field_Manager* f = farm::buildField(b.scene, "Field", crop, CropStatus(status), {.columns = columns, .rows = rows},
                                        farm::fieldLooks(crop, templates));
    f->object()->addComponent<farm::FieldSeasons>()->field = f;
    eng::Object* o = holder("FarmField", parent, f->object());
    // Moved under the holder once that exists, so the templates share the field's place in the
    // tree and do not stay loose under the parent.
    templates->setParent(o, false);
    return o;
}

eng::Object* tractor(LevelBuild& b, eng::Object* parent, const Placement&) {
    return holder("TractorPiece", parent, farm::buildTractor(b.scene, {0, 1.0f, 0}, 0.0f, false)->object());
}

eng::Object* harvester(LevelBuild& b, eng::Object* parent, const Placement& p) {
    FarmType crop = FarmType::Wheat;
    float level = 0.0f;
    if (!readCrop(b, p, crop) || !readLevel(b, p, level)) return nullptr;
    // One crop setting picks the machine, so a file cannot ask for a harvester that does not match
    // its crop.
    const MachineType type = crop == FarmType::Wheat ? MachineType::Harvestor_Wheat : MachineType::Harvestor_Corn;
    return holder("HarvesterPiece", parent, farm::buildHarvester(b.scene, type, {0, 1.2f, 0}, 0.0f, level)->object());
}

eng::Object* implement(LevelBuild& b, eng::Object* parent, const Placement& p) {
    int type = int(MachineType::Plowing_Machine);
    float level = 50.0f;
    if (!readSetting(b, p, "type", type) || !readLevel(b, p, level)) return nullptr;
    // The number comes straight from the file, so it is checked before it is used as a kind. The
    // index worked out below relies on this too.
    if (!isImplement(MachineType(type))) {
        b.fail(p.pointer + "/type", "expected an implement kind, 2..7");
        return nullptr;
    }
    FarmingMachineryPart* part = farm::buildImplement(b.scene, MachineType(type), {0, 0.15f, 0}, 0.0f, level);
    // Where a tractor puts this kind down again: the level manager's tools, by kind.
    if (Level_Manager* lm = b.scene.findObjectOfType<Level_Manager>()) {
        // Slots count from Watering_Machine: that kind goes in slot 0, and a kind two above it in
        // slot 2.
        const size_t index = size_t(type - int(MachineType::Watering_Machine));
        // Grows the list just far enough and leaves skipped slots null. If two implements of one
        // kind are placed, the later one takes the slot.
        if (lm->playerTools.size() <= index) lm->playerTools.resize(index + 1);
        lm->playerTools[index] = part->object();
    }
    return holder("ImplementPiece", parent, part->object());
}

eng::Object* storagePoint(LevelBuild& b, eng::Object* parent, const Placement& p) {
    bool supplier = false;
    if (!readSetting(b, p, "supplier", supplier)) return nullptr;
    eng::Object* o = eng::createObject(supplier ? "SupplyPoint" : "StoragePoint", parent);
    // The volume is 4 high and centred at 2, so it stands on the piece's origin.
    o->addComponent<eng::BoxCollider>(glm::vec3(9, 4, 9), glm::vec3(0, 2, 0), true);
    auto* ss = o->addComponent<StorageScripts>();
    ss->isSupplier = supplier;
    // The gauge hangs at 4.5, just above that volume. Blue marks a supply point and yellow a
    // storage point.
    ss->localSlider = farm::buildGauge(o, {0, 4.5f, 0}, 100.0f,
                                       supplier ? eng::Color::rgb8(80, 170, 240) : eng::Color::rgb8(240, 196, 40));
    return o;
}

// The catalogue's weather around the camera, switched by the level index.
WeatherChange* weather(LevelBuild& b, eng::Object* o) {
    auto* w = o->addComponent<WeatherChange>();
    // The effect hangs on a child that follows the camera, so the object holding WeatherChange
    // stays where it was placed.
    eng::Object* carrier = eng::createObject("FollowCamera", o);
    carrier->addComponent<FollowMainCamera>();
    // Which weather to build comes from the level's catalogue entry and not from the placement's
    // settings.
    w->particle = buildWeatherEffect(carrier, b.entry.weather);
    return w;
}

} // namespace

void registerFarmingContent(PieceRegistry& p, KindRegistry& k) {
    p.add("farm_field", farmField);
    p.add("tractor", tractor);
    p.add("harvester", harvester);
    p.add("implement", implement);
    p.add("storage_point", storagePoint);
    // The same name is registered twice. As a piece it creates its own object and returns that; as
    // an activity kind, below, it adds the component to an object that already exists. Both go
    // through weather(), so the setup is the same.
    p.add("WeatherChange", [](LevelBuild& b, eng::Object* parent, const Placement&) -> eng::Object* {
        eng::Object* o = eng::createObject("Weather", parent);
        weather(b, o);
        return o;
    });
    k.add("WeatherChange", [](LevelBuild& b, eng::Object* o, const Placement&) -> eng::Component* { return weather(b, o); });
    // These kinds are registered by type alone, with no builder function of their own as
    // WeatherChange has.
    k.add<StorageScripts>("StorageScripts");
    k.add<FarmingMachineryPart>("FarmingMachineryPart");
    k.add<ObjectDisabler>("ObjectDisabler");
    k.add<CutsceneActivity>("CutsceneActivity");
    k.add<FTBL_DeadTime>("FTBL_DeadTime");
    k.add<TakeScreenshot>("TakeScreenshot");
}

} // namespace content::levels
