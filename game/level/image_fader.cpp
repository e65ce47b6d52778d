/*
 * Starts fades by enabling the image before the animator changes state, since an earlier fade may
 * have left it hidden. Either reference may be empty without stopping the other.
 */
#include "game/level/image_fader.h"

void ImageFader::describe(eng::Ops<ImageFader>& ops) {
    ops.op("StartFadeIn", &ImageFader::StartFadeIn);
    ops.op("StartFadeOut", &ImageFader::StartFadeOut);
    ops.op("StartFadeIn_Out", &ImageFader::StartFadeIn_Out);
}

void ImageFader::fadeTo(const char* state) {
    if (eng::Image* i = img.get()) i->setEnabled(true);
    if (eng::Animator* a = anim.get()) a->crossFade(state, 0.1f, 0);
}

void ImageFader::StartFadeIn() { fadeTo("FadeIn"); }
void ImageFader::StartFadeOut() { fadeTo("FadeOut"); }
void ImageFader::StartFadeIn_Out() { fadeTo("FadeInOut.FadeIn"); }
