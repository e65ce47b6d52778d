#pragma once
// Makes a button look secondary while another one is on show: the carousel's Select turns
// grey and quiet while Buy is shown (the model on show is locked), so buying or unlocking reads
// as the way forward. Select still works; only its look changes.
#include "engine/core/object.h"
#include "engine/render/color.h"

namespace eng {
class Image;
class Text;
} // namespace eng

class SecondaryButtonLook : public eng::Behaviour<SecondaryButtonLook> {
public:
    eng::ObjRef whileShown; ///< the button whose showing makes this one secondary (Buy)
    eng::Ref<eng::Image> face, lip, icon;
    eng::Ref<eng::Text> label;
    eng::Color faceColor, lipColor, textColor; ///< the primary look
    eng::Color quietFace, quietLip, quietText; ///< the secondary look

    void lateUpdate() override;

private:
    int shown_ = -1; // the look applied last: -1 none yet, 0 primary, 1 secondary
};
