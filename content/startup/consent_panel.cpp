/*
 * Builds the consent dialog and the button that reopens it, and ties both to one
 * UserConsentManager. The two answers go straight to the manager's click handlers, while the
 * Privacy button only activates the panel. buildConsent has to run first, because privacyButton
 * takes the panel from the manager it returns.
 */
#include "content/startup/consent_panel.h"

#include "content/ui_kit.h"
#include "engine/core/events.h"
#include "game/state/user_consent_manager.h"

namespace content {

using namespace ui;

namespace {
// Above the menu's pop-ups and the level's panels; only an ad covers it.
constexpr int kConsentSortingOrder = 900;
} // namespace

UserConsentManager* buildConsent(eng::Scene& scene) {
    auto* manager = scene.createObject("ConsentManager")->addComponent<UserConsentManager>();
    eng::Object* root = canvas(scene, "ConsentCanvas", kConsentSortingOrder);
    eng::Object* dialog = fill(root, "TermsPanel");
    // The mask takes the pointer: nothing under the panel can be pressed while it is open.
    fillPanel(dialog, "Mask", palette::dim)->getComponent<eng::Image>()->raycastTarget = true;
    eng::Object* card = panel(dialog, "Card", {0.5f, 0.5f}, {820, 470}, {0, 0}, palette::paper);
    eng::Text* head = label(card, "Heading", "Terms and privacy", 44, {0.5f, 1.0f}, {760, 70}, {0, -55});
    head->bold = true;
    label(card, "Body",
          "Tankline shows ads to stay free. With your consent, the ad service may use a "
          "device identifier to choose ads that suit you. Without it, you still get every level, "
          "just with ads that are not personalised. You can change your answer at any time "
          "with the Privacy button.",
          26, {0.5f, 0.55f}, {720, 220}, {0, 0}, palette::ink, eng::TextAlign::MiddleCenter);
    // Accept and Decline sit 170 to either side of the middle and are 300 wide, which leaves 40
    // units between them.
    eng::Button* accept = button(card, "Accept", "Accept", {0.5f, 0.0f}, {300, 80}, {170, 75}, palette::good,
                                 eng::call(manager, &UserConsentManager::OnClickYes));
    // Accept is where focus starts when the dialog is used without a pointer.
    focusScope(dialog, {accept->object()});
    button(card, "Decline", "Decline", {0.5f, 0.0f}, {300, 80}, {-170, 75}, palette::muted,
           eng::call(manager, &UserConsentManager::OnClickNo));
    // Hidden only once it is fully built; the manager gets the reference it needs to open it
    // later.
    dialog->setActive(false);
    manager->TermsPanel = dialog;
    return manager;
}

eng::Object* privacyButton(UserConsentManager* manager, eng::Object* parent, glm::vec2 anchor, glm::vec2 size,
                           glm::vec2 pos) {
    // The panel reference is copied now, not read at the click, so a TermsPanel assigned to the
    // manager afterwards would not be opened by this button.
    eng::Object* b = button(parent, "PrivacyButton", "Privacy", anchor, size, pos, palette::secondary,
                            [t = manager->TermsPanel] {
                                if (eng::Object* o = t.get()) o->setActive(true);
                            },
                            26)
                         ->object();
    b->setActive(false);
    manager->PrivacyButton = b;
    return b;
}

} // namespace content
