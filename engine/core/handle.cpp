/*
 * Hands out generational ids for pointers: releasing a slot bumps its generation, so ids taken
 * earlier stop matching once the slot is reused.
 */
#include "engine/core/handle.h"

namespace eng::detail {

thread_local const RemapTable* g_remap = nullptr;

SlotTable& slots() {
    static SlotTable t;
    return t;
}

Id SlotTable::acquire(void* p) {
    uint32_t idx;
    if (!freeList.empty()) {
        idx = freeList.back();
        freeList.pop_back();
    } else {
        idx = static_cast<uint32_t>(slots.size());
        slots.push_back(Slot{});
    }
    slots[idx].ptr = p;
    return Id{idx, slots[idx].gen};
}

void SlotTable::release(Id id) {
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].gen != id.gen) return;
    Slot& s = slots[id.index];
    s.ptr = nullptr;
    // Generation 0 means an empty id, so the wrap skips to 1.
    if (++s.gen == 0) s.gen = 1;
    freeList.push_back(id.index);
}

} // namespace eng::detail
