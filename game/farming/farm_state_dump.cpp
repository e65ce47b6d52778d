/*
 * Registers a callback that builds the farm section of the engine's state dump. It searches for
 * machines and fields anew on each run, so no pointers are held between dumps. Entries are keyed
 * by object name, so two machines with the same name share one entry and the later one found
 * replaces the earlier.
 */
#include "game/farming/farm_state_dump.h"

#include "game/farming/farming_machinery.h"
#include "game/farming/field_manager.h"
#include "game/farming/fill_percentage.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

void registerFarmStateDump(eng::Engine& engine) {
    engine.addStateSection("farm", [] {
        auto machines = eng::findObjectsOfType<FarmingMachinery>();
        auto fields = eng::findObjectsOfType<Field_Manager>();
        if (machines.empty() && fields.empty()) return nlohmann::json(nullptr);
        // Rounded to tenths so a dump reads the same on every machine.
        auto tenths = [](float v) { return double(std::lround(double(v) * 10.0)) / 10.0; };
        // Keys appear only when something fills them: a scene with machines but no fields has no
        // "fields" entry.
        nlohmann::json j;
        for (const FarmingMachinery* m : machines) {
            // A machine without storage is dumped with a fill of 0.
            const Fill_Percentage* f = m->Storage_Percentage.get();
            j["machines"][m->object()->name] = {{"type", int(m->_machineType)},
                                                {"mounted", m->isMounted},
                                                {"ready", m->isReady},
                                                {"fill", f ? tenths(f->_fillPercentage) : 0.0}};
        }
        for (const Field_Manager* f : fields)
            j["fields"][f->object()->name] = {{"status", int(f->cropStatus)},
                                              {"worked", int(f->triggerCounter)},
                                              {"progress", tenths(f->CurrentProgress)}};
        return j;
    });
}

} // namespace game
