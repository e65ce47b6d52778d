/*
 * Mirrors the ad service's state into a canvas that is built anew for each loaded scene. build()
 * creates the banner and both full-screen panels once and keeps references to them; afterUpdate()
 * then asks AdService what is up, switches the parts on or off and refreshes their words. Input
 * goes back only through the close and skip buttons, which call closePanel(). The overlay keeps no
 * panel state of its own, so what shows follows the service.
 */
#include "engine/services/ad_overlay.h"

#include "engine/render/texture.h"
#include "engine/services/ads.h"
#include "engine/ui/builder.h"
#include "engine/ui/ui.h"

#include <cmath>

namespace eng {
namespace {

constexpr int kOverlayOrder = 1000; // above every game canvas

// One sprite, made on the first call, serves every box. Sliced drawing keeps its corners in shape
// whether the box is a 760 x 430 card or a 170 x 56 button.
Object* solid(Object* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, Color c) {
    Object* o = createUiObject(parent, name, anchor, size, pos);
    static std::shared_ptr<Sprite> round = sprites::roundedRect("AdRounded", 48, 48, 14);
    auto* img = o->addComponent<Image>(round, c);
    img->type = ImageType::Sliced;
    return o;
}

Text* text(Object* parent, const char* name, const std::string& s, int size, glm::vec2 anchor, glm::vec2 rect,
           glm::vec2 pos, Color c, bool bold = false) {
    Object* o = createUiObject(parent, name, anchor, rect, pos);
    auto* t = o->addComponent<Text>(s, size, c);
    t->alignment = TextAlign::MiddleCenter;
    // Labels take no pointer hits, so a press reaches the image behind them; the Close caption is
    // as large as its button.
    t->raycastTarget = false;
    t->bold = bold;
    return t;
}

const Color kInk = Color::rgb8(30, 32, 40);
const Color kPaper = Color::rgb8(248, 248, 250);
const Color kAccent = Color::rgb8(56, 120, 208);

} // namespace

AdOverlay& AdOverlay::install() { return Engine::current().system<AdOverlay>(); }

// An empty root_ makes afterUpdate() return early until the next build(). The text and button
// references can therefore stay as they are: nothing reads them before build() overwrites them.
void AdOverlay::sceneUnloading(Scene&) {
    root_.reset();
    banner_.reset();
    interstitial_.reset();
    rewarded_.reset();
}

void AdOverlay::sceneLoaded(Scene& scene) { build(scene); }

void AdOverlay::build(Scene& scene) {
    Object* root = createCanvas(scene, "AdOverlay", kOverlayOrder);
    root_ = root;

    Object* banner = createUiObject(root, "Banner", {0.5f, 0.0f}, {728, 70}, {0, 38});
    auto* bimg = banner->addComponent<Image>(nullptr, Color::rgb8(245, 245, 245, 235));
    bimg->raycastTarget = true;
    text(banner, "Text", texts.bannerText, 24, {0.5f, 0.5f}, {700, 60}, {0, 0}, kInk);
    text(banner, "Tag", "AD", 16, {0.0f, 1.0f}, {36, 20}, {22, -12}, Color::rgb8(120, 120, 130), true);
    banner_ = banner;

    // Returns both objects because they have different uses: the full-screen sheet is what gets
    // switched on and off, the card is what the contents are attached to.
    auto panelShell = [&](const char* name, const std::string& title) {
        Object* p = createStretchedUiObject(root, name);
        p->addComponent<Image>(nullptr, Color::rgb8(8, 10, 16, 235));
        Object* card = solid(p, "Card", {0.5f, 0.5f}, {760, 430}, {0, 10}, kPaper);
        text(card, "Title", title, 40, {0.5f, 1.0f}, {700, 70}, {0, -60}, kInk, true);
        p->addComponent<FocusScope>(); // an ad holds focus, as it holds the pointer, until closed
        return std::pair{p, card};
    };

    auto [inter, icard] = panelShell("Interstitial", texts.interstitialTitle);
    text(icard, "Body", texts.interstitialBody, 26, {0.5f, 0.55f}, {680, 150}, {0, 0}, kInk);
    // Starts empty; the first afterUpdate() that finds a service fills it in, even while the panel
    // is hidden.
    consentTextI_ = text(icard, "Consent", "", 18, {0.5f, 0.0f}, {680, 30}, {0, 30}, Color::rgb8(110, 110, 120));
    Object* close = solid(icard, "Close", {1.0f, 1.0f}, {170, 56}, {-100, -44}, kAccent);
    auto* cb = close->addComponent<Button>();
    // Looks the service up at click time and hides nothing itself: the panel goes away when
    // afterUpdate() sees that panel() has changed.
    cb->onClick.add([] {
        if (auto* ads = AdService::instance()) ads->closePanel();
    });
    closeButton_ = cb;
    closeText_ = text(close, "Text", texts.closeLabel, 24, {0.5f, 0.5f}, {170, 56}, {0, 0}, kPaper, true);
    inter->setActive(false);
    interstitial_ = inter;

    auto [rew, rcard] = panelShell("RewardedVideo", texts.rewardedTitle);
    countdownText_ = text(rcard, "Countdown", "5", 110, {0.5f, 0.5f}, {300, 140}, {0, 0}, kAccent, true);
    consentTextR_ = text(rcard, "Consent", "", 18, {0.5f, 0.0f}, {680, 30}, {0, 30}, Color::rgb8(110, 110, 120));
    // No reference is kept to this button, since a rewarded video may be closed at any time and
    // nothing on it changes.
    Object* skip = solid(rcard, "Skip", {0.5f, 0.0f}, {300, 56}, {0, 90}, Color::rgb8(140, 146, 158));
    skip->addComponent<Button>()->onClick.add([] {
        if (auto* ads = AdService::instance()) ads->closePanel();
    });
    text(skip, "Text", texts.skipLabel, 22, {0.5f, 0.5f}, {300, 56}, {0, 0}, kPaper, true);
    rew->setActive(false);
    rewarded_ = rew;
}

void AdOverlay::afterUpdate() {
    AdService* ads = AdService::instance();
    if (!root_ || !ads) return;
    using K = AdService::PanelKind;
    // The banner gives way while a full-screen panel is up and returns by itself afterwards.
    if (Object* b = banner_.get()) b->setActive(ads->bannerVisible() && ads->panel() == K::None);
    if (Object* i = interstitial_.get()) i->setActive(ads->panel() == K::Interstitial);
    if (Object* r = rewarded_.get()) r->setActive(ads->panel() == K::RewardedVideo);
    // Rewritten only when the consent changed, so a steady frame builds no string.
    constexpr std::string_view kPrefix = "House ad, ";
    const std::string_view label = ads->consentLabel();
    // The prefix test must come first: substr(10) on the initial empty text would throw. The rest
    // is compared whole, so "personalised" does not pass for "non-personalised".
    auto shows = [&](const std::string& s) {
        return s.starts_with(kPrefix) && std::string_view(s).substr(kPrefix.size()) == label;
    };
    for (Ref<Component>* ref : {&consentTextI_, &consentTextR_})
        if (auto* t = dynamic_cast<Text*>(ref->get()); t && !shows(t->text)) t->text.assign(kPrefix).append(label);
    if (ads->panel() == K::Interstitial) {
        // Rounds up, so 0.3 s in, the 1.7 s left read "Close in 2". The tiny subtraction keeps a
        // rounding error just above a whole second from showing one second too many.
        int wait = int(std::ceil(AdService::kInterstitialMinSeconds - ads->panelSeconds() - 1e-9));
        if (auto* t = dynamic_cast<Text*>(closeText_.get()))
            t->text = ads->canClosePanel() ? texts.closeLabel : texts.closeLabel + " in " + std::to_string(wait);
        if (auto* b = dynamic_cast<Button*>(closeButton_.get())) b->interactable = ads->canClosePanel();
    }
    if (ads->panel() == K::RewardedVideo)
        if (auto* t = dynamic_cast<Text*>(countdownText_.get())) t->text = std::to_string(ads->rewardedSecondsLeft());
}

} // namespace eng
