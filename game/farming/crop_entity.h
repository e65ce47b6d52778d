#pragma once
// One patch of a field: shows the field's status through its ground material and a decoration
// copied from the field's working copy, and takes on the next stage's look when a machine
// works it, once.
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

class Field_Manager;

class Crop_Entity : public eng::Behaviour<Crop_Entity> {
public:
    /// The patch has been worked.
    bool Interacted = false;
    eng::Ref<Field_Manager> _fieldManager;
    /// The patch's current decoration.
    eng::ObjRef clone;
    /// The ground mesh whose material shows the status.
    eng::Ref<eng::MeshRenderer> _meshRenderer;

    void start() override;

    void SetParentRefernce(Field_Manager* fieldManager);
    void InitilizeCrop(Field_Manager* fieldManager);
    eng::Co Init();
    void ChangeCondition();
    void CleanCrop();

    static void describe(eng::Ops<Crop_Entity>& ops);

private:
    void findRenderer();
    void replaceClone(eng::Object* workingCopy);
};
