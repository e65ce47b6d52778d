#pragma once
// A supply or storage point: while a tractor or combine harvester stands in its trigger volume,
// it asks the vehicle each frame to raise (supplier) or lower its fill.
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"

class StorageScripts : public eng::Behaviour<StorageScripts> {
public:
    /// True: the point fills vehicles; false: it empties them.
    bool isSupplier = false;
    bool inTrigger = false;
    /// The object whose collider entered; cleared when it leaves.
    eng::ObjRef enterTransfrom;
    /// The point's own bar or sign.
    eng::Ref<eng::Slider> localSlider;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::Ops<StorageScripts>& ops) { ops.field("isSupplier", &StorageScripts::isSupplier); }
};
