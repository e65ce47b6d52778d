#pragma once
// Small ad hooks bound to buttons and screen events in the scenes.
#include "engine/core/component.h"

class BannerListner : public eng::Behaviour<BannerListner> {
public:
    static void describe(eng::Ops<BannerListner>& ops);

    void ShowRectBanner(int index);
    void HideRect();
    void DestroyAllBanners();
    void ShowInterstitial(int index);
};

class mainscript : public eng::Behaviour<mainscript> {
public:
    static void describe(eng::Ops<mainscript>& ops) { ops.op<int>("Showad", &mainscript::Showad); }
    void Showad(int /*index*/) {}
};
