#include "game/state/progress.h"

namespace game {
namespace {
template <class T>
SavedValue row(const char* name, const saved::Key<T>& k) {
    return {name, k.key, false, eng::Settings::Value(std::in_place_type<T>, k.def)};
}
template <class T>
SavedValue row(const char* name, const saved::KeyEach<T>& k) {
    return {name, k.prefix, true, eng::Settings::Value(std::in_place_type<T>, k.def)};
}
} // namespace

const std::vector<SavedValue>& savedValues() {
    static const std::vector<SavedValue> rows = {
#define TANKLINE_SAVED_ROW(kind, name, text, def) row(#name, saved::name),
        TANKLINE_SAVED_VALUES(TANKLINE_SAVED_ROW)
#undef TANKLINE_SAVED_ROW
    };
    return rows;
}

} // namespace game
