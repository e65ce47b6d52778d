/*
 * Keeps the status that a whole field shares and passes it to the child patches by broadcast.
 * start introduces the field, builds one inactive copy of each decoration template and counts the
 * children; that count is later the basis for the progress in TaskCompletion. propertyFor and
 * workingCopyFor map a status to its material record and its copy, so they must cover the same
 * statuses. CleanCrop destroys the copies.
 */
#include "game/farming/field_manager.h"

#include <algorithm>

void Field_Manager::start() {
    if (OnStart) object()->broadcastMessage("SetParentRefernce", eng::Ref<eng::Component>(this), true);
    // The same order as the records are listed for the working copies.
    struct Copy {
        // Member pointers pair each template record with the member that takes its copy, so one
        // loop serves all seven. A new stage needs a row here and a case in both lookups below.
        CropProperty Field_Properties::*property;
        eng::ObjRef Field_Manager::*clone;
    };
    static constexpr Copy copies[] = {
        {&Field_Properties::cultivatedLand, &Field_Manager::cultivatedObject_Clone},
        {&Field_Properties::ripedLand, &Field_Manager::ripedObject_Clone},
        {&Field_Properties::clearedLand, &Field_Manager::plainedObject_Clone},
        {&Field_Properties::plowedLand, &Field_Manager::plowedObject_Clone},
        {&Field_Properties::seededLand, &Field_Manager::seededObject_Clone},
        {&Field_Properties::wateredLand, &Field_Manager::wateredObject_Clone},
        {&Field_Properties::sprayedLand, &Field_Manager::pesticideObject_Clone},
    };
    // Without properties, or for a record with no template, the clone member stays null and
    // workingCopyFor returns null for that status.
    if (fieldProperties)
        for (const Copy& c : copies)
            if (eng::Object* tmpl = ((*fieldProperties).*c.property)._object.get()) {
                eng::Object* copy = eng::instantiate(tmpl);
                copy->setActive(false);
                this->*c.clone = copy;
            }
    totalChild = float(object()->childCount());
}

void Field_Manager::SetStatus(CropStatus _status) {
    // Stored before the broadcast, so that a handler reading cropStatus already sees the new
    // value.
    cropStatus = _status;
    object()->broadcastMessage("InitilizeCrop", eng::Ref<eng::Component>(this), true);
}

void Field_Manager::SetStatusNumber(int s) {
    // A number outside the enum's range is dropped: the status stays and nothing is broadcast.
    // SetStatus itself makes no such check.
    if (s >= int(CropStatus::Plained) && s <= int(CropStatus::Cultivated)) SetStatus(CropStatus(s));
}

void Field_Manager::TaskCompletion() {
    triggerCounter += 1.0f;
    // A field with no more children than its border counts each child as a patch instead, so
    // the divisor is never zero or negative; the share never passes 100.
    float patches = totalChild - kNonPatchChildren;
    // With 130 children there are 100 patches, so 25 calls give 25 percent. With 20 children the
    // difference is -10, the divisor becomes 20 and 5 calls give 25 percent. A field without
    // children reports 100 at the first call.
    if (patches <= 0.0f) patches = totalChild;
    CurrentProgress = patches > 0.0f ? std::min(triggerCounter / patches * 100.0f, 100.0f) : 100.0f;
}

void Field_Manager::CleanCrop() {
    if (!cultivatedObject_Clone) return;
    for (eng::ObjRef* r : {&cultivatedObject_Clone, &ripedObject_Clone, &plainedObject_Clone, &plowedObject_Clone,
                           &seededObject_Clone, &wateredObject_Clone, &pesticideObject_Clone})
        if (eng::Object* o = r->get()) eng::destroy(o);
}

const CropProperty* Field_Manager::propertyFor(CropStatus s) const {
    // The pointer returned below leads into the shared properties object, so it is good only while
    // that object lives.
    if (!fieldProperties) return nullptr;
    const Field_Properties& p = *fieldProperties;
    switch (s) {
    case CropStatus::Plained: return &p.clearedLand;
    case CropStatus::Plowed: return &p.plowedLand;
    case CropStatus::SowedSeeds: return &p.seededLand;
    case CropStatus::Waterd: return &p.wateredLand;
    case CropStatus::Pesticide_Sprayed: return &p.sprayedLand;
    case CropStatus::Riped: return &p.ripedLand;
    case CropStatus::Cultivated: return &p.cultivatedLand;
    }
    return nullptr;
}

// Before start has run, the copies it makes do not exist yet, so callers must accept null for a
// valid status too.
eng::Object* Field_Manager::workingCopyFor(CropStatus s) const {
    switch (s) {
    case CropStatus::Plained: return plainedObject_Clone.get();
    case CropStatus::Plowed: return plowedObject_Clone.get();
    case CropStatus::SowedSeeds: return seededObject_Clone.get();
    case CropStatus::Waterd: return wateredObject_Clone.get();
    case CropStatus::Pesticide_Sprayed: return pesticideObject_Clone.get();
    case CropStatus::Riped: return ripedObject_Clone.get();
    case CropStatus::Cultivated: return cultivatedObject_Clone.get();
    }
    return nullptr;
}

void Field_Manager::describe(eng::Ops<Field_Manager>& ops) {
    ops.op("SetStatus", &Field_Manager::SetStatusNumber);
    ops.op("TaskCompletion", &Field_Manager::TaskCompletion);
    ops.op("CleanCrop", &Field_Manager::CleanCrop);
    ops.field("farmType", &Field_Manager::farmType, {0, 1});
    ops.field("cropStatus", &Field_Manager::cropStatus, {0, 6});
    ops.field("OnStart", &Field_Manager::OnStart);
}
