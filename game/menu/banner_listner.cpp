/*
 * Forwards scene events to the ad service; every call does nothing when no service exists.
 */
#include "game/menu/banner_listner.h"

#include "engine/services/ads.h"

void BannerListner::describe(eng::Ops<BannerListner>& ops) {
    ops.op<int>("ShowRectBanner", &BannerListner::ShowRectBanner);
    ops.op("HideRect", &BannerListner::HideRect);
    ops.op("DestroyAllBanners", &BannerListner::DestroyAllBanners);
    ops.op<int>("ShowInterstitial", &BannerListner::ShowInterstitial);
}

// The current banner is hidden first, so the new one replaces it.
void BannerListner::ShowRectBanner(int index) {
    if (auto* ads = eng::AdService::instance()) {
        ads->hideBanner();
        ads->showBanner(index);
    }
}

// Leaves banner 0 showing in place of the rectangle; use DestroyAllBanners() to end with none.
void BannerListner::HideRect() {
    if (auto* ads = eng::AdService::instance()) {
        ads->hideBanner();
        ads->showBanner(0);
    }
}

void BannerListner::DestroyAllBanners() {
    if (auto* ads = eng::AdService::instance()) ads->hideBanner();
}

void BannerListner::ShowInterstitial(int index) {
    if (auto* ads = eng::AdService::instance()) ads->showInterstitial(index);
}
