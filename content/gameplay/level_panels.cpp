/*
 * Builds the canvas of a level run and hands its parts to Level_Manager and Level_Changer, which
 * show, hide and fill them later. Children are added from back to front: driving controls, top
 * bar, banners, fade, backdrop, modal panels, loading screen. Most panels go into Level_Changer's
 * table by index and start hidden, while a few have a field of their own. Buttons reach their
 * target through a weak reference at the moment of the press. For a level that failed to load,
 * showLevelProblems() then puts a blocking error card on a second canvas over this one.
 */
#include "content/gameplay/level_panels.h"

#include "content/menu/art.h"
#include "content/startup/consent_panel.h"
#include "content/ui_kit.h"
#include "engine/input/input_names.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/widgets.h"
#include "game/camera/steering_mode.h"
#include "game/level/image_fader.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/level/mission_description.h"
#include "game/level/mobile_controls_ui.h"
#include "game/level/objective_banner.h"
#include "game/level/result_summary.h"
#include "game/level/pause_key.h"
#include "game/level/touch_control.h"
#include "game/state/controls.h"
#include "game/util/enable_disable_hooks.h"

#include <cstdio>

namespace content {

using namespace ui;
using eng::AnimProperty;
using eng::Color;
using eng::Object;
using glm::vec2;

namespace {

// One value feeds both the captions and the AddTime call, so the offer and the grant agree. The
// captions cut it to a whole number, so keep it whole: 60 reads "+60s VIDEO", but 60.5 would read
// the same and grant more.
constexpr float kTimeExtensionSeconds = 60.0f;
const Color kGlass = Color::rgb8(16, 20, 30, 190);

// Two digits is a minimum width, not a limit: 7 gives "07" and 123 gives "123". The buffer has
// room for a 32-bit int with its sign.
std::string twoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}
// Drops the fraction and has no hours field: 125.9 becomes 125, shown as "02:05", and 6000 shows
// as "100:00".
std::string clock(float seconds) {
    const int s = int(seconds);
    return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

// Hands the text back so that a label can be made bold inside the expression that creates and
// stores it.
eng::Text* bold(eng::Text* t) {
    t->bold = true;
    return t;
}

/// A modal card centred on the screen: a coloured header with its title and a body. Focus stays
/// on it while it is the topmost shown.
Object* card(Object* parent, std::string name, vec2 size, const std::string& title, Color head) {
    // Positions are those of an element's centre, measured from its anchor: the 86 high header
    // sits at -43 from the top edge, so it lies flush with it. The title's 180 narrower box leaves
    // 90 free on either side, and the briefing's 60 wide help button at -50 takes 20 to 80 of
    // that.
    Object* c = panel(parent, std::move(name), {0.5f, 0.5f}, size, {0, 0}, palette::paper);
    focusScope(c);
    Object* h = panel(c, "Header", {0.5f, 1.0f}, {size.x, 86}, {0, -43}, head);
    // Clear of a corner button on either side; a long title shrinks to one line.
    eng::Text* t = label(h, "Title", title, 40, {0.5f, 0.5f}, {size.x - 180, 70}, {0, 0}, palette::paper);
    t->bold = true;
    t->bestFit = true;
    t->minSize = 22;
    t->maxSize = 40;
    t->shadowColor = Color(0, 0, 0, 0.3f);
    return c;
}

eng::Button* cardButton(Object* parent, std::string name, std::string caption, vec2 pos, Color c,
                        std::function<void()> fn, float width = 250) {
    // Anchored to the card's bottom centre, so pos.y counts upwards from the lower edge and x 0 is
    // the middle. At a height of 72, buttons stacked one above the other need steps of more than
    // 72.
    return button(parent, std::move(name), std::move(caption), {0.5f, 0.0f}, {width, 72}, pos, c, std::move(fn), 28);
}

template <class T, class F>
std::function<void()> on(T* target, F fn) {
    // The closure keeps a weak reference and resolves it on the press, so a button that outlives
    // its target does nothing. fn is stored by copy, so it must not capture locals of the building
    // function by reference.
    return [r = eng::Ref<T>(target), fn] {
        if (T* t = r.get()) fn(*t);
    };
}


// ---- fade image ---------------------------------------------------------------------------------

std::shared_ptr<const eng::AnimatorController> fadeAnimation() {
    // Each state name here is a key by which the state is played, so renaming one means changing
    // whoever plays it.
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Fade";
    eng::AnimLayer& L = c->layers[0];
    // The image starts fully opaque, so the level stays hidden from the first frame until another
    // state is played.
    L.defaultState = "Covered";
    L.addState("Covered", 0.1f).animate(AnimProperty::Opacity, {{0, glm::vec4(1)}});
    // The scene comes into view, then the image gets out of the way.
    L.addState("FadeOut", 0.8f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(1)}, {0.8f, glm::vec4(0)}})
        .animate(AnimProperty::Enabled, {{0, glm::vec4(1)}, {0.8f, glm::vec4(0)}});
    // Covers the level behind a result, dimmed rather than black so the place stays in sight.
    L.addState("FadeIn", 0.6f).animate(AnimProperty::Opacity, {{0, glm::vec4(0)}, {0.6f, glm::vec4(0.55f)}});
    // Reaches full black at 0.5 s and clears over the remaining 0.7 s, so a change of view made at
    // the half-second mark is not seen. The dot is simply part of this one state's name.
    L.addState("FadeInOut.FadeIn", 1.2f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(0)}, {0.5f, glm::vec4(1)}, {1.2f, glm::vec4(0)}})
        .animate(AnimProperty::Enabled, {{0, glm::vec4(1)}, {1.2f, glm::vec4(0)}});
    return c;
}

Object* buildFade(Object* root, Level_Manager& lm) {
    Object* f = fill(root, "Fade");
    auto* img = f->addComponent<eng::Image>(nullptr, Color::black());
    // The image spans the whole canvas and lies over the driving controls. As a raycast target it
    // would take their presses, even while fully transparent.
    img->raycastTarget = false;
    auto* anim = f->addComponent<eng::Animator>(fadeAnimation());
    anim->updateMode = eng::AnimatorUpdateMode::UnscaledTime; // fades run over paused panels too
    auto* fader = f->addComponent<ImageFader>();
    // The fader gets the image and the animator handed to it, so both components must exist before
    // this point.
    fader->anim = anim;
    fader->img = img;
    lm.FadeImg = eng::ObjRef(f);
    return f;
}

// ---- controls ----------------------------------------------------------------------------------

eng::Button* holdButton(Object* parent, std::string name, std::string caption, vec2 anchor, vec2 size, vec2 pos,
                        Color c, std::string_view axis, float value, std::string_view buttonName = {}) {
    // The click callback is left empty on purpose: the input goes through the TouchControl on the
    // same object, which carries the axis, its value and an optional button name. The views are
    // copied into strings there, so the arguments need not outlive this call.
    eng::Button* b = button(parent, std::move(name), std::move(caption), anchor, size, pos, c, {}, 34);
    auto* t = b->object()->addComponent<TouchControl>();
    t->axis = std::string(axis);
    t->value = value;
    t->button = std::string(buttonName);
    return b;
}

// Opposite buttons share an axis with values of -1 and 1: Left and Right on Horizontal, Brake and
// Gas on Vertical. The boxes are kept apart by hand: Left covers x 35 to 165 and Right 185 to 315,
// so a wider button needs a new position too. Unlike the train's controls, these are left active.
Object* buildTruckControls(Object* root) {
    Object* p = fill(root, "TruckControls");
    const Color steer = Color::rgb8(40, 48, 64, 200);
    holdButton(p, "Left", "<", {0, 0}, {130, 130}, {100, 100}, steer, eng::axes::Horizontal, -1.0f);
    holdButton(p, "Right", ">", {0, 0}, {130, 130}, {250, 100}, steer, eng::axes::Horizontal, 1.0f);
    holdButton(p, "Brake", "BRAKE", {1, 0}, {150, 110}, {-260, 90}, Color::rgb8(214, 64, 54, 220), eng::axes::Vertical, -1.0f);
    holdButton(p, "Gas", "GAS", {1, 0}, {150, 150}, {-100, 110}, Color::rgb8(72, 180, 90, 220), eng::axes::Vertical, 1.0f);
    return p;
}

// The parts are plain widgets; MobileControlsUI receives references to the pad, the lever and the
// brake and is the one place that ties them together. The whole group is returned inactive.
Object* buildTrainControls(Object* root) {
    Object* p = fill(root, "TrainControls");
    auto* mc = p->addComponent<MobileControlsUI>();
    // Touch pad: drag left or right to steer at a junction.
    Object* pad = panel(p, "TouchPad", {0, 0}, {300, 170}, {190, 115}, Color::rgb8(40, 48, 64, 170));
    // Without a transition the pad keeps its look while it is pressed and dragged.
    pad->addComponent<eng::Button>()->transition = eng::SelectionTransition::None;
    label(pad, "Hint", "< DRAG TO STEER >", 22, {0.5f, 0.5f}, {280, 40}, {0, 0}, palette::paper)->bold = true;
    mc->touchPad = eng::ObjRef(pad);

    // Speed lever: up to speed up, down to slow; the middle holds the speed.
    Object* lever = panel(p, "SpeedSlider", {1, 0}, {110, 300}, {-90, 200}, kGlass);
    label(lever, "Up", "+", 34, {0.5f, 1.0f}, {100, 40}, {0, -24}, palette::paper)->bold = true;
    label(lever, "Down", "-", 34, {0.5f, 0.0f}, {100, 40}, {0, 24}, palette::paper)->bold = true;
    Object* area = fill(lever, "HandleArea", {10, 50, 10, 50});
    // The slider stretches its handle across the area; the size adds to that.
    Object* handle = panel(area, "Handle", {0.5f, 0.5f}, {0, 44}, {0, 0}, palette::primary);
    auto* slider = lever->addComponent<eng::Slider>();
    // The range is symmetric, so 0 lies in the middle of the lever, where it starts. The area is
    // inset by 50 at both ends, leaving 200 of the 300 for travel and keeping it clear of the
    // signs, which reach 44 in from the edges. Setting the value without notifying keeps the build
    // from counting as a move of the lever.
    slider->minValue = -1.0f;
    slider->maxValue = 1.0f;
    slider->direction = eng::SliderDirection::BottomToTop;
    slider->handleRect = handle->getComponent<eng::RectTransform>();
    slider->setValueWithoutNotify(0.0f);
    mc->speedSlider = eng::ObjRef(lever);

    // Has neither a click callback nor a TouchControl, unlike the truck's brake: MobileControlsUI
    // works with the button's object itself.
    eng::Button* brake = button(p, "Brake", "BRAKE", {1, 0}, {150, 110}, {-250, 90}, palette::bad, {}, 30);
    mc->Brake = eng::ObjRef(brake->object());
    p->setActive(false);
    return p;
}

// ---- banners -----------------------------------------------------------------------------------

UI_Banner banner(Object* root, const char* name, vec2 pos, Color c, bool objective, Level_Manager& lm) {
    // The text box is 30 narrower than the plate, and a long line shrinks from 28 down to 16
    // rather than spilling out.
    Object* b = panel(root, name, {0.5f, 1.0f}, {720, 76}, pos, c);
    eng::Text* t = label(b, "Text", "", 28, {0.5f, 0.5f}, {690, 70}, {0, 0}, palette::paper);
    t->bestFit = true;
    t->minSize = 16;
    t->maxSize = 28;
    t->bold = true;
    t->shadowColor = Color(0, 0, 0, 0.4f);
    if (objective) {
        auto* ob = b->addComponent<ObjectiveBanner>();
        // Copied at build time, so Level_Manager's audio has to be set before the panels are
        // built; a later change would not reach the banner.
        ob->audio = lm.audio;
    }
    // Hidden until needed. The result pairs the plate with its text, so the holder can set the
    // words and switch the whole banner without searching for either.
    b->setActive(false);
    return {eng::ObjRef(b), eng::Ref<eng::Text>(t)};
}

} // namespace

// Needs lm.audio to be set already and a zero-based level. It also runs for a level whose files
// failed to load, so it must not count on the level's objects being there; the entry supplies only
// texts and the time limit.
void buildLevelPanels(eng::Scene& scene, Level_Manager& lm, Level_Changer& lc, const levels::LevelEntry& entry,
                      int level) {
    // The saved steering mode (drag or tilt) holds while the level runs.
    scene.createObject("SteeringMode")->addComponent<SteeringMode>();
    // The order of the calls below is also the drawing order: a child added later lies over the
    // earlier ones. Moving a block changes what covers what.
    Object* root = canvas(scene, kLevelCanvas, 10);

    // Driving controls under everything else.
    Object* truckControls = buildTruckControls(root);
    Object* trainControls = buildTrainControls(root);
    Object* damage = fill(root, "DamageNumbers");
    Object* extra = fill(root, "Extra");
    extra->setActive(false);
    // The entries are told apart only by position: truck, train, damage numbers, extra. Inserting
    // one in the middle would shift the meaning of those after it.
    lm.playerUI = {eng::ObjRef(truckControls), eng::ObjRef(trainControls), eng::ObjRef(damage), eng::ObjRef(extra)};

    // Top right, beside the HUD's messages on the left: pause and help, then the coins and the clock.
    Object* top = node(root, "TopBar", {1.0f, 1.0f}, {440, 150}, {-230, -85});
    // The bar is 440 wide and centred 230 from the right, so it ends 10 short of the screen edge.
    // The two 64 wide buttons take 5 to 69 and 79 to 143 from its right side, which keeps a gap of
    // 10.
    button(top, "Pause", "II", {1, 1}, {64, 64}, {-37, -32}, palette::secondary,
           on(&lc, [](Level_Changer& c) { c.OnPauseClick(); }), 28);
    button(top, "Help", "?", {1, 1}, {64, 64}, {-111, -32}, palette::secondary,
           on(&lc, [](Level_Changer& c) { c.OnHelpClick(); }), 32);
    // The captions are held at their smallest readable size on a phone, about a third wider than
    // they draw here: their boxes and plates leave them that room.
    Object* timePlate = panel(top, "Time", {1, 0}, {200, 56}, {-105, 28}, kGlass);
    label(timePlate, "Caption", "TIME", 16, {0, 0.5f}, {80, 30}, {48, 0}, palette::primary, eng::TextAlign::MiddleLeft)
        ->bold = true;
    // Starts at the full time limit, so the clock reads correctly before its first update through
    // lc.timeText.
    lc.timeText = bold(label(timePlate, "Clock", clock(entry.levelTime), 30, {1, 0.5f}, {100, 50}, {-58, 0}, palette::paper));
    // The plates are 200 wide with centres 210 apart, leaving 10 between them.
    Object* coinPlate = panel(top, "Coins", {1, 0}, {200, 56}, {-315, 28}, kGlass);
    label(coinPlate, "Caption", "COINS", 16, {0, 0.5f}, {90, 30}, {53, 0}, palette::primary, eng::TextAlign::MiddleLeft)
        ->bold = true;
    lc.scoreText = bold(label(coinPlate, "Amount", "0000", 30, {1, 0.5f}, {110, 50}, {-60, 0}, palette::paper));

    // The typed objective and the tutorial line, across the upper middle.
    lm.ObjBanner = banner(root, "ObjectiveBanner", {0, -300}, Color::rgb8(56, 120, 208, 235), true, lm);
    // Takes the same place as the objective banner and differs by its colour. With the flag false
    // it gets no ObjectiveBanner component, so it has neither that banner's behaviour nor its
    // sound.
    lm.TutorialBanner = banner(root, "TutorialBanner", {0, -300}, Color::rgb8(72, 150, 90, 235), false, lm);

    // Added after the controls and banners but before the modal panels: the fade darkens the
    // former while a result card stays bright on top of it.
    buildFade(root, lm);

    // Modal panels over a dim backdrop that takes the pointer.
    Object* mask = fillPanel(root, "Mask", palette::dim);
    mask->getComponent<eng::Image>()->raycastTarget = true;
    mask->setActive(false);
    lc.mask = eng::ObjRef(mask);
    Object* panels = fill(root, "Panels");
    root->addComponent<PauseKey>()->panels = eng::ObjRef(panels);
    // Sized up front because slot() writes by index, out of order, and does not grow the vector.
    // The blocks below fill eight of the nine entries; the remaining one stays an empty reference,
    // so a reader of the table has to allow for that.
    lc.panels.assign(9, eng::ObjRef());
    // Registers a panel and hides it. The parts of a result are hidden separately from their
    // frame, so showing one takes the frame, its body and its row of buttons.
    auto slot = [&](int i, Object* o) {
        lc.panels[size_t(i)] = eng::ObjRef(o);
        o->setActive(false);
    };
    // Levels count from 0 inside and from 1 on screen: level 0 reads "LEVEL 01".
    const std::string levelName = "LEVEL " + twoDigits(level + 1);

    // 8: briefing.
    {
        Object* c = card(panels, "Briefing", {800, 470}, levelName + "  " + entry.title, palette::secondary);
        label(c, "Heading", "YOUR MISSION", 24, {0.5f, 1}, {700, 36}, {0, -120}, palette::muted)->bold = true;
        // Left empty here. Level_Changer and the card's MissionDescription both receive this one
        // text, and the wording itself travels in lc.objectiveTexts.
        eng::Text* obj = label(c, "Objective", "", 32, {0.5f, 1}, {700, 120}, {0, -200}, palette::ink);
        lc.objectiveText = obj;
        lc.objectiveTexts = {entry.objective};
        Object* facts = node(c, "Facts", {0.5f, 0}, {700, 50}, {0, 140});
        eng::Text* reward = label(facts, "Reward", "", 28, {0, 0.5f}, {230, 46}, {215, 0}, palette::primary);
        reward->bold = true;
        label(facts, "RewardCaption", "REWARD", 22, {0, 0.5f}, {120, 46}, {70, 0}, palette::muted)->bold = true;
        label(facts, "TimeCaption", "TIME LIMIT", 22, {1, 0.5f}, {160, 46}, {-230, 0}, palette::muted)->bold = true;
        label(facts, "Time", clock(entry.levelTime), 28, {1, 0.5f}, {110, 46}, {-80, 0}, palette::ink)->bold = true;
        auto* md = c->addComponent<MissionDescription>();
        md->ObjectiveTextFields = obj;
        md->reward = reward;
        button(c, "Help", "?", {1, 1}, {60, 60}, {-50, -43}, Color::rgb8(255, 255, 255, 60),
               on(&lc, [](Level_Changer& x) { x.OnHelpClick(); }), 30);
        // card() already made the scope; this call names START as the button that takes the focus
        // first. The panel is looked up in the table on the press, so it does not matter that
        // slot() fills the entry only afterwards.
        focusScope(c, {cardButton(c, "Ok", "START", {0, 60}, palette::good,
                                  [l = eng::Ref<Level_Changer>(&lc), c = eng::ObjRef(panels)] {
                                      if (Level_Changer* x = l.get()) x->OK_run(x->panels[Level_Changer::BriefingPanel]);
                                  })->object()});
        slot(Level_Changer::BriefingPanel, c);
    }
    // 0: pause.
    {
        Object* c = card(panels, "Pause", {560, 560}, "PAUSED", palette::secondary);
        focusScope(c, {cardButton(c, "Resume", "RESUME", {0, 410}, palette::good,
                                  on(&lc, [](Level_Changer& x) { x.OnPauseClick(); }), 360)->object()});
        // The event is logged before the restart, so the record does not depend on what the
        // restart does to the scene. The buttons here step down by 90 from 410 to 140, which
        // leaves 18 between them and room for the smaller privacy button at the foot of the card.
        cardButton(c, "Restart", "RESTART", {0, 320}, palette::primary,
                   on(&lc, [](Level_Changer& x) { x.PauseClick_LogEvent("Restart"); x.OnRestartClick(true); }), 360);
        cardButton(c, "Menu", "MAIN MENU", {0, 230}, palette::muted,
                   on(&lc, [](Level_Changer& x) { x.PauseClick_LogEvent("MainMenu"); x.OnMainMenuClick(true); }), 360);
        cardButton(c, "Help", "HOW TO DRIVE", {0, 140}, palette::secondary, on(&lc, [](Level_Changer& x) { x.OnHelpClick(); }), 360);
        // The consent answer can be changed mid-level too; its panel opens over everything.
        privacyButton(buildConsent(scene), c, {0.5f, 0}, {240, 56}, {0, 56});
        slot(Level_Changer::PausePanel, c);
    }
    // 4: help.
    {
        Object* c = card(panels, "Help", {860, 520}, "HOW TO DRIVE", palette::secondary);
        label(c, "Truck", "TRUCK", 26, {0, 1}, {360, 36}, {210, -122}, palette::primary)->bold = true;
        // The keys as they are bound now: the player may have changed them in the settings.
        auto keys = [](const char* action) { return game::controlKeysText(*game::findControl(action)); };
        // The key names are put into the text while the card is built, so a binding changed later
        // shows up only when the scene is built again. keys() dereferences the result of
        // findControl() directly: an action name used here has to exist among the controls.
        label(c, "TruckText", "Hold < and > to steer.\nGAS drives, BRAKE slows and reverses.\nKeys: " + keys("Throttle") +
                                  " and " + keys("Brake") + ", steer " + keys("SteerLeft") + " and " + keys("SteerRight") + ".",
              22, {0, 1}, {360, 160}, {210, -222}, palette::ink, eng::TextAlign::UpperLeft);
        label(c, "Train", "TRAIN", 26, {1, 1}, {360, 36}, {-210, -122}, palette::secondary)->bold = true;
        label(c, "TrainText", "Push the lever up to speed up, down to slow.\nBRAKE stops the train. Drag the pad to steer.\nKeys: " +
                                  keys("Throttle") + " and " + keys("Brake") + ", " + keys("Handbrake") + " to brake.",
              22, {1, 1}, {360, 160}, {-210, -222}, palette::ink, eng::TextAlign::UpperLeft);
        label(c, "Keys", "Horn " + keys("Horn") + "   Camera " + keys("Camera") + "   Pause " + keys("Pause") +
                             "   Gamepad: sticks, triggers, A, Start",
              20, {0.5f, 0}, {800, 30}, {0, 196}, palette::muted);
        label(c, "Goal", "Reach each marked place before the time runs out.", 24, {0.5f, 0}, {780, 40}, {0, 150}, palette::muted);
        // The call that opens this card also closes it, so OnHelpClick works as a toggle for the ?
        // buttons, the pause card and this one.
        cardButton(c, "Close", "GOT IT", {0, 50}, palette::good, on(&lc, [](Level_Changer& x) { x.OnHelpClick(); }));
        slot(Level_Changer::HelpPanel, c);
    }
    // 5: result frame, with 2/6 (complete) or 1/7 (failed) inside it.
    // After the last level a card over the result closes the campaign; the result makes room.
    const bool lastLevel = !Level_Changer::hasNextLevel(level);
    // The campaign card reaches 117 above the frame's top edge: its centre is at 62 and half its
    // height is 55. Lowering the 560 high frame by 58 puts the pair between -338 and 339, centred
    // on the screen.
    Object* frame = panel(panels, "Result", {0.5f, 0.5f}, {840, 560}, {0, lastLevel ? -58.0f : 0.0f}, palette::paper);
    slot(Level_Changer::ResultFrame, frame);
    // One scope serves both outcomes. The button blocks below add their candidates to it in order
    // of preference.
    eng::FocusScope* result = focusScope(frame);
    {
        Object* c = fill(frame, "Complete");
        Object* head = panel(c, "Header", {0.5f, 1}, {840, 96}, {0, -48}, palette::good);
        bold(label(head, "Title", "LEVEL COMPLETE", 44, {0.5f, 0.5f}, {780, 80}, {0, 0}, palette::paper));
        label(c, "Level", levelName + "  " + entry.title, 26, {0.5f, 1}, {760, 40}, {0, -126}, palette::muted)->bold = true;
        auto* summary = c->addComponent<ResultSummary>();
        // Level_Changer reaches the whole breakdown through this one component; the code below
        // only hands it the texts and images to fill.
        lc.summary = summary;
        summary->starWon = palette::gold;
        summary->starMissed = Color::rgb8(30, 40, 60, 45);
        // Stars by the time left, the middle one raised.
        Object* stars = node(c, "Stars", {0.5f, 1}, {300, 80}, {0, -196});
        // The centres are at -88, 0 and 88, so the 72 wide stars keep 16 between them. They start
        // in the missed colour, and the summary holds them from left to right.
        for (int i = 0; i < 3; ++i) {
            Object* st = node(stars, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {72, 72}, {float(i - 1) * 88, i == 1 ? 6.0f : -4.0f});
            summary->stars.push_back(eng::Ref<eng::Image>(image(st, menu::icon(menu::Icon::Star), summary->starMissed)));
        }
        // Covers 172 to 328 right of the centre, clear of the last star, which ends at 124.
        Object* best = panel(c, "NewBest", {0.5f, 1}, {156, 36}, {250, -196}, palette::gold);
        bold(label(best, "Text", "NEW BEST", 20, {0.5f, 0.5f}, {150, 32}, {0, 0}, palette::ink));
        best->setActive(false);
        summary->newBest = eng::ObjRef(best);

        // The coins line by line on the left, how the run went on the right; each block ends in
        // a total under a rule.
        struct Row {
            eng::Text* caption;
            eng::Text* value;
        };
        // Caption and value split the 350 width into 250 and 100. Both come back because the
        // objectives line gets its caption later, while the other rows keep a fixed one and use
        // only the value.
        auto row = [&](Object* block, const char* name, const std::string& caption, float y) {
            Object* r = node(block, name, {0.5f, 1}, {350, 34}, {0, y});
            eng::Text* cap = label(r, "Caption", caption, 22, {0, 0.5f}, {250, 34}, {125, 0}, palette::muted, eng::TextAlign::MiddleLeft);
            cap->bold = true;
            cap->bestFit = true; // one line, however many objectives
            cap->minSize = 14;
            cap->maxSize = 22;
            return Row{cap, bold(label(r, "Value", "", 24, {1, 0.5f}, {100, 34}, {-50, 0}, palette::ink, eng::TextAlign::MiddleRight))};
        };
        // Two 350 wide columns centred at -200 and 200 leave 50 between them and 45 to the frame's
        // edges. The last row ends 110 below the block's top, just above the rule at 118, so a
        // fourth row would need the rule and the total moved down.
        auto block = [&](const char* name, float x, const char* totalCaption, const char* totalName, Color totalColor) {
            Object* b = node(c, name, {0.5f, 1}, {350, 200}, {x, -340});
            panel(b, "Rule", {0.5f, 1}, {350, 2}, {0, -118}, Color::rgb8(30, 40, 60, 50));
            label(b, std::string(totalName) + "Caption", totalCaption, 24, {0, 1}, {200, 50}, {100, -150}, palette::muted,
                  eng::TextAlign::MiddleLeft)->bold = true;
            eng::Text* total = bold(label(b, totalName, "0000", 44, {1, 1}, {200, 56}, {-100, -150}, totalColor,
                                          eng::TextAlign::MiddleRight));
            return std::pair{b, total};
        };
        auto [coinsBlock, earned] = block("Coins", -200, "EARNED", "Earned", palette::primary);
        // The caption is empty because the summary writes it, and the row shrinks it to fit one
        // line.
        const Row objectives = row(coinsBlock, "Objectives", "", -17);
        summary->objectivesCaption = objectives.caption;
        summary->objectivesCoins = objectives.value;
        summary->completionCoins = row(coinsBlock, "Completion", "LEVEL COMPLETE", -55).value;
        summary->rewardCoins = row(coinsBlock, "Reward", "LEVEL REWARD", -93).value;
        // Level_Changer and the summary point at the same text, so whichever writes last decides
        // what it shows. The total below is shared in the same way.
        lc.earnedText = summary->earned = earned;
        auto [runBlock, total] = block("Run", 200, "YOUR COINS", "Total", palette::ink);
        summary->timeTaken = row(runBlock, "TimeTaken", "TIME TAKEN", -17).value;
        summary->timeLeft = row(runBlock, "TimeLeft", "TIME LEFT", -55).value;
        summary->checkpoints = row(runBlock, "Checkpoints", "CHECKPOINTS", -93).value;
        lc.coinsText = summary->total = total;

        // The last level closes the campaign: a card over the result.
        if (lastLevel) {
            // This local hides the card() helper inside the block. Its place above the frame goes
            // with the lowered frame, so change the two offsets together.
            Object* card = panel(c, "Campaign", {0.5f, 1}, {840, 110}, {0, 62}, palette::secondary);
            bold(label(card, "Title", "CAMPAIGN COMPLETE", 34, {0.5f, 1}, {800, 46}, {0, -30}, palette::paper));
            label(card, "Text", "Every line hauled, every camp supplied.", 22, {0.5f, 0}, {520, 34}, {-120, 24},
                  palette::paper, eng::TextAlign::MiddleLeft);
            // Set only on the last level. On the others the field keeps its default, so code that
            // fills it has to check first.
            summary->campaign = bold(label(card, "Stars", "", 24, {0.5f, 0}, {260, 34}, {260, 24}, palette::gold,
                                           eng::TextAlign::MiddleRight));
        }
        slot(Level_Changer::CompletePanel, c);
    }
    {
        // Centred whichever buttons the level shows: no NEXT after the last level.
        Object* c = fill(frame, "CompleteButtons");
        // Decides both the number of places in the row and where NEXT goes, so it must agree with
        // the test used for the frame's offset.
        const bool hasNext = Level_Changer::hasNextLevel(level);
        const int count = hasNext ? 4 : 3;
        const float w = 182, gap = 14;
        // Centres the row about x 0 in steps of 196. Four buttons stand at -294, -98, 98 and 294
        // and span 770 of the frame's 840; three stand at -196, 0 and 196.
        auto at = [&](int i) { return glm::vec2((float(i) - float(count - 1) / 2.0f) * (w + gap), 44); };
        auto rowButton = [&](const char* name, const char* caption, glm::vec2 pos, Color color, std::function<void()> fn) {
            return button(c, name, caption, {0.5f, 0.0f}, {w, 72}, pos, color, std::move(fn), 24);
        };
        rowButton("Menu", "MENU", at(0), palette::muted,
                  on(&lc, [](Level_Changer& x) { x.LevelComplete_LogEvent("MainMenu"); x.OnMainMenuClick(true); }));
        eng::Button* restart = rowButton("Restart", "RESTART", at(1), palette::primary,
                  on(&lc, [](Level_Changer& x) { x.LevelComplete_LogEvent("Restart"); x.OnRestartClick(true); }));
        rowButton("Review", "RATE US", at(2), palette::secondary,
                  on(&lc, [](Level_Changer& x) { x.LevelComplete_LogEvent("Review"); x.OnReview_Cick(); }));
        // Built even after the last level, so lc.Next and the focus list refer to a real button.
        // There it has no place of its own in the row and shares x 0 with RESTART, so it has to
        // stay hidden.
        eng::Button* next = rowButton("Next", "NEXT LEVEL", hasNext ? at(3) : glm::vec2(0, 44), palette::good,
                  on(&lc, [](Level_Changer& x) { x.LevelComplete_LogEvent("Next"); x.OnNextCLilck(); }));
        lc.Next = eng::ObjRef(next->object());
        // NEXT on a completed level, RESTART where there is no next one.
        result->firstFocus.push_back(eng::ObjRef(next->object()));
        // Second choice for the focus: it counts when NEXT is hidden.
        result->firstFocus.push_back(eng::ObjRef(restart->object()));
        slot(Level_Changer::CompletePanel2, c);
    }
    {
        Object* c = fill(frame, "Failed");
        Object* head = panel(c, "Header", {0.5f, 1}, {840, 96}, {0, -48}, palette::bad);
        bold(label(head, "Title", "LEVEL FAILED", 44, {0.5f, 0.5f}, {780, 80}, {0, 0}, palette::paper));
        label(c, "Level", levelName + "  " + entry.title, 26, {0.5f, 1}, {760, 40}, {0, -130}, palette::muted)->bold = true;
        // Each level names its own cause in these when the failure tells one.
        const char* reasons[] = {"You drove into a closed area", "The train broke a rule of the line"};
        // The reasons share one position and start hidden, so at most one should be switched on.
        // Their index in LevelFailedScenerios is the order of the array: 0 for the closed area, 1
        // for the train.
        for (int i = 0; i < 2; ++i) {
            eng::Text* t = label(c, "Reason" + std::to_string(i), reasons[i], 30, {0.5f, 1}, {740, 90}, {0, -200}, palette::ink);
            t->bold = true;
            t->object()->setActive(false);
            lc.LevelFailedScenerios.push_back(eng::ObjRef(t->object()));
        }
        // Empty until Level_Changer writes to it.
        lc.retryText = label(c, "Retry", "", 24, {0.5f, 1}, {740, 40}, {0, -290}, palette::muted);
        slot(Level_Changer::FailedPanel, c);
    }
    {
        Object* c = fill(frame, "FailedButtons");
        eng::Button* retry = cardButton(c, "Restart", "TRY AGAIN", {-140, 50}, palette::primary,
                   on(&lc, [](Level_Changer& x) { x.LevelFail_LogEvent("Restart"); x.OnRestartClick(true); }));
        // Comes last in the shared list. On a failed result the completed level's buttons are
        // hidden along with their panel, which leaves this one to take the focus.
        result->firstFocus.push_back(eng::ObjRef(retry->object()));
        cardButton(c, "Menu", "MENU", {140, 50}, palette::muted,
                   on(&lc, [](Level_Changer& x) { x.LevelFail_LogEvent("MainMenu"); x.OnMainMenuClick(true); }));
        // The one button here that acts on Level_Manager. Level_Changer keeps a reference to it so
        // that it can be switched on or off apart from the rest of the row.
        eng::Button* all = cardButton(c, "UnlockAll", "UNLOCK EVERYTHING", {0, 140}, palette::secondary,
                                      on(&lm, [](Level_Manager& m) { m.UnlockAllGame(); }), 400);
        lc.unlockAllGameButtonLevelFailed = eng::ObjRef(all->object());
        slot(Level_Changer::FailedPanel2, c);
    }
    // Time over: more time for a video, or give up. Its backdrop comes and goes with it and
    // leaves the top bar bright and pressable: the level can still be paused.
    {
        // Added before the card so that it lies beneath it. The 160 left free at the top matches
        // the lower edge of the top bar, which is 150 high and centred 85 down.
        Object* back = fillPanel(panels, "TimeOverMask", palette::dim, {0, 0, 0, 160});
        back->getComponent<eng::Image>()->raycastTarget = true;
        back->setActive(false);
        Object* c = card(panels, "TimeOver", {720, 400}, "TIME OVER", palette::bad);
        auto* hooks = c->addComponent<EnableDisableHooks>();
        // Tied to the card's own enabling, so code that shows or hides the card need not know
        // about the backdrop. The references are checked because the card may be disabled when the
        // backdrop is already gone.
        hooks->onEnableEvent.add([b = eng::ObjRef(back)] { if (Object* o = b.get()) o->setActive(true); });
        hooks->onDisableEvent.add([b = eng::ObjRef(back)] { if (Object* o = b.get()) o->setActive(false); });
        label(c, "Text", "Watch a video to get " + std::to_string(int(kTimeExtensionSeconds)) +
                             " more seconds, or give up this level.", 30, {0.5f, 1}, {640, 110}, {0, -160}, palette::ink);
        focusScope(c, {cardButton(c, "Video", "+" + std::to_string(int(kTimeExtensionSeconds)) + "s VIDEO", {-150, 60},
                                  palette::good, on(&lc, [](Level_Changer& x) { x.AddTime(kTimeExtensionSeconds); x.GiveReward(1); }),
                                  260)->object()});
        cardButton(c, "GiveUp", "GIVE UP", {150, 60}, palette::muted, on(&lc, [](Level_Changer& x) { x.TimeOverPanelCancel(); }), 260);
        // Kept out of the panel table, so it is hidden here by hand instead of by slot(), as are
        // the two cards that follow.
        c->setActive(false);
        lc.timeOverPanel = eng::ObjRef(c);
    }
    // Resume after the app comes back from the background.
    {
        Object* c = card(panels, "Resume", {600, 340}, "WELCOME BACK", palette::secondary);
        label(c, "Text", "The level waited for you.", 30, {0.5f, 1}, {540, 60}, {0, -150}, palette::ink);
        // The panel is read from Level_Changer on the press, which is why the button can be made
        // before the field is set below.
        cardButton(c, "Resume", "RESUME", {0, 60}, palette::good,
                   [l = eng::Ref<Level_Changer>(&lc)] {
                       if (Level_Changer* x = l.get()) x->OK_run(x->Pause_OnApplicationResume);
                   });
        c->setActive(false);
        lc.Pause_OnApplicationResume = eng::ObjRef(c);
    }
    // No video ready.
    {
        Object* c = card(panels, "VideoNotAvailable", {640, 340}, "VIDEO NOT AVAILABLE", palette::muted);
        label(c, "Text", "No video is ready right now. Your reward has been granted anyway.", 28, {0.5f, 1}, {560, 100},
              {0, -160}, palette::ink);
        // Closes only its own card and leaves Level_Changer alone: the reward is not given by this
        // button.
        cardButton(c, "Ok", "OK", {0, 50}, palette::good, [o = eng::ObjRef(c)] {
            if (Object* x = o.get()) x->setActive(false);
        });
        c->setActive(false);
        lc.videoNotAvailablePanel = eng::ObjRef(c);
    }
    // Loading the next level.
    {
        // A child of the root, added after the panels, so it covers them and the controls while
        // the next level loads.
        Object* l = fillPanel(root, "Loading", Color::rgb8(20, 26, 40));
        bold(label(l, "Title", "LOADING", 56, {0.5f, 0.55f}, {800, 80}, {0, 0}, palette::paper));
        label(l, "Hint", "Next stop: the next level", 28, {0.5f, 0.45f}, {800, 50}, {0, 0}, palette::muted);
        l->setActive(false);
        focusScope(l);
        lc.loadingImage = eng::ObjRef(l);
    }
}

// Call it after buildLevelPanels(): it lays a second canvas, order 50 against the level's 10, over
// what was built there. The full-screen back takes the pointer, so the buttons beneath cannot be
// pressed, and focus is held on it.
void showLevelProblems(eng::Scene& scene, Level_Changer& lc, const levels::LevelProblems& problems) {
    // Stops the level flow from updating behind the error, where no playable level exists.
    lc.setEnabled(false);
    Object* root = canvas(scene, "LevelErrorCanvas", 50);
    Object* back = fillPanel(root, "LevelError", Color::rgb8(20, 26, 40, 240));
    focusScope(back);
    back->getComponent<eng::Image>()->raycastTarget = true;
    Object* c = card(back, "Card", {1000, 560}, "THIS LEVEL CANNOT BE LOADED", palette::bad);
    std::string text;
    // At most six lines are listed: with eight problems the card shows six and then "... and 2
    // more (see the log)". With six or fewer the closing line is left out.
    const size_t shown = std::min<size_t>(problems.lines.size(), 6);
    for (size_t i = 0; i < shown; ++i) text += problems.lines[i] + "\n";
    if (problems.lines.size() > shown) text += "... and " + std::to_string(problems.lines.size() - shown) + " more (see the log)";
    // The box runs from 110 to 440 below the card's top, between the header, which ends at 86, and
    // the button, which begins at 474. Long messages shrink to 14 to stay inside it.
    eng::Text* t = label(c, "Problems", text, 22, {0.5f, 1}, {920, 330}, {0, -275}, palette::ink, eng::TextAlign::UpperLeft);
    t->bestFit = true;
    t->minSize = 14;
    t->maxSize = 22;
    // Goes to the menu directly, without the disabled Level_Changer. The time scale is global
    // rather than part of the scene, so it is set back to 1 first; otherwise a paused level could
    // leave the menu standing still.
    cardButton(c, "Menu", "BACK TO MENU", {0, 50}, palette::primary, [] {
        eng::Time::setTimeScale(1.0f);
        eng::scenes().loadScene("MainMenu");
    }, 360);
}

} // namespace content
