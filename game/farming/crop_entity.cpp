/*
 * Keeps one patch's ground material and decoration in step with its field. Init paints the field's
 * current status and is started by start or by InitilizeCrop. ChangeCondition paints the result of
 * the work just done, reports it to the field through TaskCompletion and retires the patch. Both
 * swap decorations through replaceClone.
 */
#include "game/farming/crop_entity.h"

#include "engine/physics/collider.h"
#include "game/farming/field_manager.h"

void Crop_Entity::findRenderer() {
    if (!_meshRenderer) _meshRenderer = object()->getComponentInChildren<eng::MeshRenderer>(true);
}

void Crop_Entity::start() {
    _meshRenderer = object()->getComponentInChildren<eng::MeshRenderer>(true);
    // With OnStart off, nothing is painted here and the patch waits for InitilizeCrop.
    if (Field_Manager* f = _fieldManager.get(); f && f->OnStart) startCoroutine("Init", 1);
}

void Crop_Entity::SetParentRefernce(Field_Manager* fieldManager) { _fieldManager = fieldManager; }

void Crop_Entity::InitilizeCrop(Field_Manager* fieldManager) {
    _fieldManager = fieldManager;
    startCoroutine("Init");
}

// Null removes the decoration and puts nothing in its place.
void Crop_Entity::replaceClone(eng::Object* workingCopy) {
    if (eng::Object* old = clone.get()) eng::destroy(old);
    clone.reset();
    if (!workingCopy) return;
    eng::Object* c = eng::instantiate(workingCopy, transform().position(), transform().rotation(), object());
    c->setActive(true);
    clone = c;
}

eng::Co Crop_Entity::Init() {
    // InitilizeCrop can start this before start has found the renderer.
    findRenderer();
    Field_Manager* field = _fieldManager.get();
    const CropProperty* look = field ? field->propertyFor(field->cropStatus) : nullptr;
    // A status without a look keeps the existing decoration and makes sure it is showing.
    if (!look) {
        if (eng::Object* c = clone.get()) c->setActive(true);
        co_return;
    }
    // The decoration of an earlier status goes, so a patch never shows two stages at once.
    replaceClone(field->workingCopyFor(field->cropStatus));
    if (eng::MeshRenderer* r = _meshRenderer.get(); r && look->_material) r->material = look->_material;
    co_await eng::nextFrame();
}

void Crop_Entity::ChangeCondition() {
    // The patch disables itself at the end of this method, so a second pass of a machine stops
    // here and is not reported twice.
    if (!enabled()) return;
    Field_Manager* field = _fieldManager.get();
    if (!field) return;
    const Field_Properties* props = field->fieldProperties.get();
    // The member pointer lets each case name just its ground look; a missing renderer, property
    // set or material leaves the ground unchanged.
    auto ground = [&](CropProperty Field_Properties::*p) {
        if (eng::MeshRenderer* r = _meshRenderer.get(); r && props && (props->*p)._material)
            r->material = (props->*p)._material;
    };
    // Cases go by the status before this work: on a Plowed field the patch gets the seeded
    // decoration and the seeded ground.
    switch (field->cropStatus) {
    case CropStatus::Plained:
        replaceClone(nullptr);
        ground(&Field_Properties::plowedLand);
        break;
    case CropStatus::Plowed:
        replaceClone(field->seededObject_Clone.get());
        ground(&Field_Properties::seededLand);
        break;
    case CropStatus::SowedSeeds:
        replaceClone(field->wateredObject_Clone.get());
        ground(&Field_Properties::wateredLand);
        break;
    case CropStatus::Waterd: replaceClone(field->pesticideObject_Clone.get()); break;
    // Nothing changes to the eye here, but the patch is still reported and retired below.
    case CropStatus::Pesticide_Sprayed: break;
    case CropStatus::Riped: replaceClone(field->cultivatedObject_Clone.get()); break;
    case CropStatus::Cultivated:
        replaceClone(nullptr);
        ground(&Field_Properties::clearedLand);
        break;
    }
    field->TaskCompletion();
    Interacted = true;
    setEnabled(false);
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
}

void Crop_Entity::CleanCrop() {
    // Only the decoration goes; the ground material and Interacted keep their values.
    if (eng::Object* c = clone.get()) eng::destroy(c);
}

void Crop_Entity::describe(eng::Ops<Crop_Entity>& ops) {
    ops.op("SetParentRefernce", &Crop_Entity::SetParentRefernce);
    ops.op("InitilizeCrop", &Crop_Entity::InitilizeCrop);
    ops.co("Init", &Crop_Entity::Init);
    ops.op("ChangeCondition", &Crop_Entity::ChangeCondition);
    ops.op("CleanCrop", &Crop_Entity::CleanCrop);
    ops.field("Interacted", &Crop_Entity::Interacted);
}
