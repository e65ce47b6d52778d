#pragma once
// The full-screen fade image: each fade enables the image and cross-fades its animator to the
// state that covers or uncovers the scene; the states themselves fade and hide the image.
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class ImageFader : public eng::Behaviour<ImageFader> {
public:
    eng::Ref<eng::Animator> anim; ///< states "FadeIn", "FadeOut" and "FadeInOut.FadeIn"
    eng::Ref<eng::Image> img;

    void StartFadeIn();    ///< the scene is covered
    void StartFadeOut();   ///< the scene becomes visible
    void StartFadeIn_Out();

    static void describe(eng::Ops<ImageFader>& ops);

private:
    void fadeTo(const char* state);
};
