#include "content/levels/registrations.h"

namespace content::levels {

void registerLevelContent() {
    static bool done = false;
    if (done) return;
    done = true;
    PieceRegistry& p = pieces();
    KindRegistry& k = kinds();
    // One line per subsystem. Stand-ins come last: they fill only the names still free.
    registerBasicPieces(p);
    registerPlacePieces(p);
    registerObjectiveKinds(k); // before the mission kinds, which name some of them again
    registerMissionKinds(k);
    registerTrainPieces(p);
    registerFarmingContent(p, k);
    registerStandInContent(p, k);
}

} // namespace content::levels
