#include "content/hud/hud_canvas.h"

#include "content/hud/hud_icons.h"
#include "content/ui_kit.h"
#include "engine/anim/animator.h"
#include "game/hud/hud_controller.h"
#include "game/hud/truck_speed_text.h"
#include "game/train/next_check_announcer.h"

namespace content {

using namespace ui;
using eng::AnimProperty;

namespace {

const eng::Color kPlate = eng::Color::rgb8(16, 20, 30, 190); // dark glass behind light text
const eng::Color kWarn = eng::Color::rgb8(255, 196, 0);      // amber: reads on red and on sky

// A HUD element never takes the pointer: touches pass through to the driving controls.
template <class G>
G* passive(G* g) {
    // Handing the pointer back lets a call wrap addComponent and go straight on to set a colour or
    // type.
    g->raycastTarget = false;
    return g;
}

eng::Object* plate(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   eng::Color color = kPlate) {
    eng::Object* o = node(parent, std::move(name), anchor, size, pos);
    // One texture for every plate, so the HUD's plates draw as one batch.
    static const std::shared_ptr<eng::Sprite> sprite = eng::sprites::roundedRect("hud-plate", 64, 64, 16);
    auto* img = passive(o->addComponent<eng::Image>(sprite, color));
    // Sliced drawing keeps the rounded corners in shape when the 64 by 64 texture is stretched
    // over a plate such as the 600 by 66 banner.
    img->type = eng::ImageType::Sliced;
    return o;
}

eng::Text* text(eng::Object* parent, std::string name, std::string s, int size, glm::vec2 anchor, glm::vec2 rect,
                glm::vec2 pos, eng::Color color = palette::paper, eng::TextAlign align = eng::TextAlign::MiddleCenter,
                bool bold = true) {
    eng::Text* t = label(parent, std::move(name), std::move(s), size, anchor, rect, pos, color, align);
    t->bold = bold;
    // The dark shadow suits light text. The pop-up line and the vehicle markers use ink-coloured
    // text and clear it again after this call.
    t->shadowColor = eng::Color(0, 0, 0, 0.45f);
    return t;
}

// Banners and counters: hidden (faded out, pushed aside) until "Animate" brings them in.
std::shared_ptr<const eng::AnimatorController> slotAnimation(glm::vec2 hiddenOffset) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "HudSlot";
    c->bools["Animate"] = false;
    eng::AnimLayer& L = c->layers[0];
    const glm::vec4 off(hiddenOffset, 0, 0);
    // Both states hold a single key at time 0, so each is a still pose. The visible slide and fade
    // come from the blend between the two poses.
    L.addState("Hidden", 0.3f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(0)}})
        .animate(AnimProperty::PositionOffset, {{0, off}});
    L.addState("Shown", 0.3f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(1)}})
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0)}});
    // The two transitions name no source state and test opposite values of one flag, so whichever
    // value "Animate" has, exactly one condition holds.
    L.addTransition("", "Shown", {{"Animate", true}}, 0.35f);
    L.addTransition("", "Hidden", {{"Animate", false}}, 0.35f);
    return c;
}

// Works like slotAnimation but moves two named children at once. A bar is 90 high and rests with
// its centre 45 inside the screen edge, so an offset of 90 puts the centre 45 outside and the
// whole bar out of view.
std::shared_ptr<const eng::AnimatorController> borderAnimation() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "CinematicBorder";
    c->bools["Animate"] = false;
    eng::AnimLayer& L = c->layers[0];
    L.addState("Off", 0.5f)
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0, 90, 0, 0)}}, "Top")
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0, -90, 0, 0)}}, "Bottom");
    L.addState("On", 0.5f)
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0)}}, "Top")
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0)}}, "Bottom");
    L.addTransition("", "On", {{"Animate", true}}, 0.6f);
    L.addTransition("", "Off", {{"Animate", false}}, 0.6f);
    return c;
}

// Rows are 78 apart: banner 0 sits at -56 and banner 1 at -134, which leaves 12 between plates 66
// high.
Message banner(eng::Object* parent, int i, const std::shared_ptr<const eng::AnimatorController>& anim) {
    eng::Object* o = plate(parent, "Banner" + std::to_string(i), {0, 1}, {600, 66}, {320, -56 - i * 78.0f});
    // Starts at the Hidden state's opacity, so the plate cannot flash up before the animator first
    // applies a pose.
    o->addComponent<eng::CanvasGroup>()->alpha = 0.0f;
    eng::Object* badge = node(o, "Badge", {0, 0.5f}, {46, 46}, {34, 0});
    Message m;
    m.img = image(badge, hud_icons::drop(), palette::primary);
    // The shift of 28 makes room for the badge: in a plate 600 wide the text runs from 73 to 583,
    // while the badge ends at 57.
    m.msg = text(o, "Text", "", 26, {0.5f, 0.5f}, {510, 60}, {28, 0}, palette::paper, eng::TextAlign::MiddleLeft, false);
    // Text comes from outside and may be long, so the size may shrink from 26 down to 16 to stay
    // within the box.
    m.msg->bestFit = true;
    m.msg->minSize = 16;
    m.msg->maxSize = 26;
    m.anim = o->addComponent<eng::Animator>(anim);
    return m;
}

// The right-hand twin of a banner, with larger text and no size fitting. A banner stays active and
// is merely transparent, while a counter is also switched off as an object, so it needs both
// activating and animating to appear.
Message counterSlot(eng::Object* parent, int i, const std::shared_ptr<const eng::AnimatorController>& anim) {
    eng::Object* o = plate(parent, "Counter" + std::to_string(i), {1, 1}, {190, 66}, {-110, -204 - i * 78.0f});
    o->addComponent<eng::CanvasGroup>()->alpha = 0.0f;
    eng::Object* badge = node(o, "Badge", {0, 0.5f}, {40, 40}, {32, 0});
    Message m;
    m.img = image(badge, hud_icons::drop(), palette::primary);
    m.msg = text(o, "Text", "", 34, {0.5f, 0.5f}, {130, 60}, {24, 0});
    m.anim = o->addComponent<eng::Animator>(anim);
    o->setActive(false); // the counter sequence switches it on
    return m;
}

} // namespace

HudCanvas buildHud(eng::Scene& scene) {
    HudCanvas out;
    eng::Object* root = canvas(scene, "HUD", 10);
    auto* group = root->addComponent<eng::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* hud = root->addComponent<vHUDController>();
    out.root = root;
    out.hud = hud;
    hud->hudOpacityGroup = group;
    hud->speedOkColor = palette::good;
    hud->overSpeedColor = palette::bad;

    // Cinematic border: black bars that slide in from the edges, under every other widget.
    eng::Object* border = fill(root, "CinematicBorder");
    // Across the whole width, however wide the window.
    eng::Object* top = node(border, "Top", {0.5f, 1}, {0, 90}, {0, -45});
    passive(top->addComponent<eng::Image>())->color = eng::Color::black();
    eng::Object* bottom = node(border, "Bottom", {0.5f, 0}, {0, 90}, {0, 45});
    passive(bottom->addComponent<eng::Image>())->color = eng::Color::black();
    for (eng::Object* bar : {top, bottom}) {
        auto* rt = bar->getComponent<eng::RectTransform>();
        rt->anchorMin.x = 0;
        rt->anchorMax.x = 1;
    }
    hud->cinematicsBorder = border->addComponent<eng::Animator>(borderAnimation());

    // Objective banners (top left) and counters (top right, under the level's coins and clock).
    auto bannerAnim = slotAnimation({-60, 0});
    auto counterAnim = slotAnimation({60, 0});
    for (int i = 0; i < 2; ++i) hud->banners.push_back(banner(root, i, bannerAnim));
    for (int i = 0; i < 2; ++i) hud->counter.push_back(counterSlot(root, i, counterAnim));

    // Train speed (bottom centre, between the driving controls): the speed, the limit under it,
    // and a warning sign while over the limit.
    eng::Object* train = plate(root, "TrainSpeed", {0.5f, 0}, {300, 150}, {0, 100});
    text(train, "Caption", "SPEED", 18, {0.5f, 1}, {260, 26}, {20, -22}, palette::muted);
    hud->CurrentSpeed = text(train, "CurrentSpeed", "000", 64, {0.5f, 0.5f}, {180, 70}, {30, 8}, palette::good);
    text(train, "LimitCaption", "LIMIT", 20, {0.5f, 0}, {90, 30}, {-2, 24}, palette::muted, eng::TextAlign::MiddleRight);
    hud->TargetSpeed = text(train, "TargetSpeed", "000", 28, {0.5f, 0}, {80, 30}, {92, 24}, palette::paper,
                            eng::TextAlign::MiddleLeft);
    eng::Object* warn = node(train, "OverSpeedWarning", {0, 0.5f}, {70, 70}, {52, 8});
    image(warn, hud_icons::warning(), kWarn);
    warn->setActive(false);
    hud->overSpeedWarning = warn;
    hud->TrainSpeed = train;

    // The next route check, just above the speed (and hidden with it while driving the truck):
    // an icon of its kind, the line, and the warning sign while it would fail now.
    eng::Object* check = plate(train, "NextCheck", {0.5f, 1}, {460, 60}, {0, 42});
    eng::Object* checkIcon = node(check, "Icon", {0, 0.5f}, {44, 44}, {32, 0});
    hud->_nextCheckIcon = image(checkIcon, hud_icons::speedSign(), palette::paper);
    hud->nextCheckIcons = {hud_icons::speedSign(), hud_icons::turnRight(), hud_icons::turnLeft(), hud_icons::station()};
    hud->_nextCheckText = text(check, "Text", "", 26, {0.5f, 0.5f}, {340, 56}, {0, 0}, palette::paper,
                               eng::TextAlign::MiddleLeft);
    hud->_nextCheckText->bestFit = true; // one line, however long the distance
    hud->_nextCheckText->minSize = 16;
    hud->_nextCheckText->maxSize = 26;
    hud->nextCheckColor = palette::paper;
    eng::Object* checkWarn = node(check, "Warning", {1, 0.5f}, {44, 44}, {-30, 0});
    image(checkWarn, hud_icons::warning(), kWarn);
    checkWarn->setActive(false);
    hud->nextCheckWarning = checkWarn;
    check->setActive(false);
    hud->nextCheck = check;
    root->addComponent<NextCheckAnnouncer>()->hud = hud;

    // Truck speed: the same place, in km/h.
    eng::Object* truck = plate(root, "TruckSpeed", {0.5f, 0}, {300, 150}, {0, 100});
    text(truck, "Caption", "SPEED", 18, {0.5f, 1}, {260, 26}, {0, -22}, palette::muted);
    auto* truckReadout = truck->addComponent<TruckSpeedText>();
    truckReadout->text = text(truck, "Speed", "000", 64, {0.5f, 0.5f}, {180, 70}, {-10, 8});
    text(truck, "Unit", "km/h", 22, {0.5f, 0}, {120, 30}, {0, 24}, palette::muted);
    truck->setActive(false);
    hud->TruckSpeed = truck;

    // Pop-up line.
    eng::Object* pop = plate(root, "PopUp", {0.5f, 1}, {440, 70}, {0, -230}, kWarn);
    hud->_popUpText = text(pop, "Text", "", 34, {0.5f, 0.5f}, {420, 64}, {0, 0}, palette::ink);
    hud->_popUpText->shadowColor = eng::Color::clear();
    pop->setActive(false);
    hud->PopUp = pop;

    // The failure that ended the level: in the pop-up's place, red, with the warning sign.
    eng::Object* failed = plate(root, "FailedCheck", {0.5f, 1}, {820, 76}, {0, -230}, palette::bad);
    image(node(failed, "Warning", {0, 0.5f}, {52, 52}, {40, 0}), hud_icons::warning(), kWarn);
    hud->_failedCheckText = text(failed, "Text", "", 28, {0.5f, 0.5f}, {720, 66}, {30, 0});
    hud->_failedCheckText->bestFit = true; // one line
    hud->_failedCheckText->minSize = 16;
    hud->_failedCheckText->maxSize = 28;
    failed->setActive(false);
    hud->failedCheck = failed;

    // Fade text.
    hud->fadeText = text(root, "FadeText", "", 44, {0.5f, 0.64f}, {1000, 80}, {0, 0});
    hud->fadeText->color.a = 0.0f;

    // Fill level of a tank being filled or emptied.
    eng::Object* fillBar = plate(root, "FillPercentage", {0.5f, 0}, {460, 34}, {0, 215});
    eng::Object* fillArea = fill(fillBar, "Fill Area", {6, 6, 6, 6});
    eng::Object* fillRect = fill(fillArea, "Fill");
    auto* fillImg = passive(fillRect->addComponent<eng::Image>(eng::sprites::roundedRect("hud-fill", 32, 32, 10),
                                                                palette::primary));
    fillImg->type = eng::ImageType::Sliced;
    text(fillBar, "Caption", "FILL", 18, {0.5f, 1}, {200, 26}, {0, 16}, palette::paper);
    auto* slider = fillBar->addComponent<eng::Slider>();
    slider->interactable = false;
    slider->maxValue = 100.0f; // fill levels are percentages
    slider->fillRect = fillRect->getComponent<eng::RectTransform>();
    fillBar->setActive(false);
    hud->fillPercentage = slider;

    // Farm machine status.
    eng::Object* ready = node(root, "MachineReady", {0, 0}, {64, 64}, {70, 250});
    image(ready, hud_icons::tick(), palette::good);
    text(ready, "Caption", "READY", 16, {0.5f, 0}, {100, 22}, {0, -12});
    ready->setActive(false);
    hud->machineReady = ready;
    eng::Object* mounted = node(root, "MachineMounted", {0, 0}, {64, 64}, {160, 250});
    image(mounted, hud_icons::link(), palette::secondary);
    text(mounted, "Caption", "MOUNTED", 16, {0.5f, 0}, {110, 22}, {0, -12});
    mounted->setActive(false);
    hud->machineMounted = mounted;

    // Vehicle choice: the chosen vehicle's picture and a marker under each choice.
    eng::Object* choice = plate(root, "ChangeVehicle", {0, 0.5f}, {120, 96}, {76, 40});
    image(node(choice, "Icon", {0.5f, 0.5f}, {96, 80}, {0, 0}), hud_icons::truck(), palette::paper);
    hud->changeVehicle = choice->find("Icon");
    hud->vehicleSprites = {hud_icons::truck(), hud_icons::train()};
    const char* names[] = {"Truck", "Train"};
    for (int i = 0; i < 2; ++i) {
        eng::Object* mark = node(root, std::string("Selected") + names[i], {0, 0.5f}, {100, 26}, {76, -24});
        passive(mark->addComponent<eng::Image>(eng::sprites::roundedRect("hud-mark", 32, 16, 8), palette::primary))->type =
            eng::ImageType::Sliced;
        // Room to spare: on a phone the name is held at its smallest readable size, wider than
        // here, and must not wrap.
        text(mark, "Text", i == 0 ? "TRUCK" : "TRAIN", 15, {0.5f, 0.5f}, {100, 26}, {0, 0}, palette::ink)->shadowColor =
            eng::Color::clear();
        hud->vehicleSelection.push_back(mark);
    }

    // Damage number template, copied where a hit lands.
    eng::Object* dmg = node(root, "DamageNumber", {0.5f, 0.5f}, {160, 60}, {0, 0});
    auto* hp = dmg->addComponent<Hitpoint_Text>();
    hp->hitpointText = text(dmg, "Text", "0", 40, {0.5f, 0.5f}, {160, 60}, {0, 0}, palette::bad);
    dmg->setActive(false);
    out.damageNumber = dmg;

    return out;
}

} // namespace content
