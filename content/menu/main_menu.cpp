/*
 * Builds the whole main menu scene in code: a 3D depot yard, seven screens on one canvas, the
 * pop-ups above them, the coin bar and the loading screen. buildMainMenu runs the builders in a
 * fixed order, passing a Menu record in which earlier steps leave the pointers that later steps
 * need, so pop-ups opened by a screen button exist before that screen. The builders hold almost no
 * behaviour themselves: they fill the lists and references of UI_Handler, Store, the lock handlers
 * and similar components, and wire each button to a method of one of them. Many of those lists are
 * parallel and matched by index, so the order in which rows, slots and cards are pushed matters.
 * The last step leaves just the main screen showing.
 */
#include "content/menu/main_menu.h"
#include "content/daylight.h"
#include "content/startup/consent_panel.h"

#include "content/menu/art.h"
#include "content/menu/controls_popup.h"
#include "content/menu/level_art.h"
#include "content/ui_kit.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/modal_stack.h"
#include "game/camera/steering_mode.h"
#include "game/level/level_manager.h"
#include "game/menu/banner_listner.h"
#include "game/menu/best_stars.h"
#include "game/menu/carousel_slot.h"
#include "game/menu/desktop_settings.h"
#include "game/menu/lock_handler.h"
#include "game/menu/offer_button.h"
#include "game/menu/rewarded_video_manger.h"
#include "game/menu/secondary_button_look.h"
#include "game/menu/showcase.h"
#include "game/menu/store.h"
#include "game/menu/truck_texture_selection.h"
#include "game/menu/turntable.h"
#include "game/menu/ui_handler.h"
#include "game/menu/weapon_selection.h"
#include "game/state/progress.h"
#include "game/state/run_state.h"
#include "game/state/user_consent_manager.h"

#include <cmath>

namespace content::menu {

using eng::Color;
using eng::Object;
using glm::vec2;
using glm::vec3;
namespace palette = ui::palette;
using ui::ButtonStyle;
using ui::TextStyle;

namespace {

// ---- the 3D showroom ---------------------------------------------------------------------------

std::shared_ptr<eng::Material> lit(const char* name, Color c) { return eng::Material::create(name, c); }

// Sets position and rotation relative to the parent and hands the object back, so a create call
// can be wrapped and its result still returned, as the Showcase builders do. The object must not
// be null: unlike show(), nothing is checked here.
Object* place(Object* o, vec3 pos, vec3 euler = {0, 0, 0}) {
    o->transform.setLocalPosition(pos);
    o->transform.setLocalEulerAngles(euler);
    return o;
}

// Lays out the static scenery shared by the menu's screens. It belongs to no screen, so switching
// screens leaves it in place, while the turntables and parked vehicles hang under their own
// screens and come and go with them.
void buildShowroom() {
    applyDaylight({.ambientSky = Color::rgb8(176, 204, 236), .ambientEquator = Color::rgb8(158, 166, 176),
                   .ambientGround = Color::rgb8(104, 98, 92), .ambientIntensity = 0.66f,
                   .skyTop = Color::rgb8(62, 128, 214), .horizon = Color::rgb8(214, 232, 246), .fogStart = 45,
                   .fogEnd = 160, .sunEuler = {42, -30, 0}, .sunColor = Color::rgb8(255, 246, 228), .sunIntensity = 0.78f},
                  "MenuSky");

    // The look target lies 4.4 units along x from the origin, so a model standing at the origin is
    // drawn away from the middle of the picture, which leaves room for the stats panel. Moving the
    // camera or its target also shifts the models against the badge, name plate and indicator,
    // whose places on the canvas are fixed.
    Object* cam = eng::createObject("MenuCamera");
    cam->tag = "MainCamera";
    cam->transform.setPosition({-1.8f, 6.0f, -20.0f});
    cam->transform.lookAt(vec3(4.4f, 1.5f, 0.0f));
    auto* c = cam->addComponent<eng::Camera>();
    c->fieldOfView = 42;
    cam->addComponent<eng::AudioListener>();

    Object* world = eng::createObject("Showroom");
    eng::createMeshObject("Ground", eng::meshes::plane(400, 400), lit("Grass", Color::rgb8(128, 178, 98)), world);
    // The slab is 0.1 thick and centred at 0.05, so its top is at y = 0.1. The parked vehicles of
    // the main screen use that same height, and the painted lines lie on it.
    place(eng::createMeshObject("Yard", eng::meshes::box({70, 0.1f, 60}), lit("Concrete", Color::rgb8(150, 152, 156)), world),
          {0, 0.05f, 8});
    // Seven lines, 9 units apart, from x = -27 to 27. Each is 0.02 thick and centred at 0.11, so
    // it spans 0.10 to 0.12 and rises just above the slab; at the slab's own height the two
    // surfaces would flicker against each other.
    for (int i = -3; i <= 3; ++i)
        place(eng::createMeshObject("Bay", eng::meshes::box({0.25f, 0.02f, 18}), lit("Paint", Color::rgb8(240, 206, 60)), world),
              {float(i) * 9.0f, 0.11f, 18});
    // The depot shed behind the turntables.
    auto wall = lit("Shed", Color::rgb8(196, 92, 56));
    // The shed is 8 deep around z = 34, so its front wall is at z = 30. The doors below depend on
    // that number.
    place(eng::createMeshObject("Shed", eng::meshes::box({64, 14, 8}), wall, world), {0, 7, 34});
    place(eng::createMeshObject("ShedRoof", eng::meshes::box({66, 1, 10}), lit("Roof", Color::rgb8(90, 96, 106)), world),
          {0, 14.5f, 34});
    // Five doors at x = -24 to 24. With a thickness of 0.3 around z = 29.9 they span 29.75 to
    // 30.05, so they stand out from the wall at z = 30 with their backs sunk into it, leaving no
    // gap and no shared surface.
    for (int i = -2; i <= 2; ++i)
        place(eng::createMeshObject("ShedDoor", eng::meshes::box({9, 9, 0.3f}), lit("Door", Color::rgb8(120, 128, 138)), world),
              {float(i) * 12.0f, 4.5f, 29.9f});
    // Storage tanks of the depot.
    auto tankMat = lit("StorageTank", Color::rgb8(232, 234, 238));
    // Each entry is x, z, radius and height, and the height also sets where the roof goes.
    for (auto [x, z, r, h] : {std::array<float, 4>{-30, 14, 4.5f, 9}, std::array<float, 4>{-40, 22, 5.5f, 11},
                              std::array<float, 4>{32, 16, 4.0f, 8}, std::array<float, 4>{42, 24, 5.0f, 10}}) {
        // Meshes are placed by their centre, so half the height puts the foot of the tank at y =
        // 0. The roof cone is 1.2 high and sits 0.6 above the wall's top: a tank 9 high gets a
        // roof from 9 to 10.2. Its radius is 2% larger, so it overhangs the wall slightly.
        place(eng::createMeshObject("StorageTank", eng::meshes::cylinder(r, h, 20), tankMat, world), {x, h * 0.5f, z});
        place(eng::createMeshObject("TankRoof", eng::meshes::cone(r * 1.02f, 1.2f, 20), tankMat, world), {x, h + 0.6f, z});
    }
    auto poleMat = lit("Pole", Color::rgb8(80, 84, 92));
    // The poles stand clear of the main screen's title.
    for (float x : {-24.0f, 34.0f}) {
        // The pole is 9 high and centred at 4.5, so its top meets the lamp placed at y = 9.
        place(eng::createMeshObject("LightPole", eng::meshes::cylinder(0.15f, 9, 8), poleMat, world), {x, 4.5f, 26});
        place(eng::createMeshObject("Lamp", eng::meshes::box({1.4f, 0.3f, 0.6f}), poleMat, world), {x, 9, 26});
    }
}

/// The turntable disc of a carousel; its stripes show it turning.
Object* buildDisc(Object* parent) {
    // The parts hang under one Disc object so that a single Turntable on it turns them together.
    // The disc's top ends up at y = 0.3, the height at which buildCarousel stands its models.
    Object* disc = eng::createObject("Disc", parent);
    eng::createMeshObject("Deck", eng::meshes::cylinder(6.4f, 0.3f, 36, Color::rgb8(70, 74, 82)), lit("Deck", Color::white()), disc)
        ->transform.setLocalPosition({0, 0.15f, 0});
    // Wider than the deck by 0.2 and lower, 0.22 against 0.3, so it shows as a coloured ring
    // around the deck's foot.
    eng::createMeshObject("Rim", eng::meshes::cylinder(6.6f, 0.22f, 36, Color::rgb8(230, 180, 40)), lit("Rim", Color::white()), disc)
        ->transform.setLocalPosition({0, 0.11f, 0});
    // Each stripe is a bar through the centre and so shows on both sides of it. Twelve bars at
    // steps of 15 degrees cover 0 to 165, which looks like 24 evenly spaced spokes; going on to
    // 360 would lay bars over one another.
    for (int i = 0; i < 12; ++i) {
        Object* s = eng::createMeshObject("Stripe", eng::meshes::box({0.18f, 0.02f, 5.6f}, Color::rgb8(104, 110, 120)),
                                          lit("Stripe", Color::white()), disc);
        s->transform.setLocalEulerAngles({0, float(i) * 15.0f, 0});
        // The stripe is 0.02 thick around 0.31, so it rests on the deck's top at 0.3 instead of
        // sharing its surface.
        s->transform.setLocalPosition({0, 0.31f, 0});
    }
    // buildCarousel gives its models this same speed. Change both together, or the vehicle will
    // appear to slide round on the disc.
    disc->addComponent<Turntable>()->degreesPerSecond = 18.0f;
    return disc;
}

// ---- shared pieces of the screens ------------------------------------------------------------

TextStyle style(int size, Color color = palette::text, bool bold = false, eng::TextAlign align = eng::TextAlign::MiddleCenter) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.bold = bold;
    s.align = align;
    return s;
}

// The title is centred 42 below the top edge, the middle of the 84 high title strip made in
// buildMainMenu. The back button uses the same -42, so a change to the strip's height has to be
// followed in both.
void screenTitle(Object* screen, const std::string& text) {
    ui::label(screen, "Title", text, {0.5f, 1}, {560, 64}, {0, -42}, style(44, palette::text, true));
}

Object* backButton(Object* screen, std::function<void()> onClick) {
    ButtonStyle b;
    b.color = palette::secondary;
    b.icon = icon(Icon::Back);
    b.fontSize = 26;
    return ui::button(screen, "Back", "BACK", {0, 1}, {170, 62}, {100, -42}, std::move(onClick), b);
}

// Wraps a member function that needs no argument as a click callback. Where a value has to go
// along, such as the step of Level_Next or the number for GiveReward, the builders write a lambda
// instead, which holds an eng::Ref and checks it at the click.
template <class T, class M>
std::function<void()> bind(T* target, M method) {
    return eng::call(target, method);
}

// Accepts null and then does nothing, so the closing loops of buildMainMenu need no checks of
// their own.
void show(Object* o, bool on) {
    if (o) o->setActive(on);
}

// Plain decimal text with no padding: two(1) gives "1", so the objects are called "Level1",
// "Truck2" and so on. It also writes the reward amounts.
std::string two(int n) { return std::to_string(n); }

// ---- everything the screens need to reach ----------------------------------------------------

struct Menu {
    // A scratch record that lives as long as the call to buildMainMenu. Fields start null and are
    // filled as the build goes on, so a builder may use just those set by the steps before it.
    // Callbacks outlive this record: they must copy what they need into an eng::Ref or eng::ObjRef
    // and must not capture the Menu itself.
    UI_Handler* ui = nullptr;
    Store* store = nullptr;
    Object* screens = nullptr;
    Object* popups = nullptr;
    Object* truckLocked = nullptr;
    Object* trainLocked = nullptr;
    Object* truckNoCoins = nullptr;
    Object* trainNoCoins = nullptr;
    Object* allTrucks = nullptr;
    Object* allTrains = nullptr;
    Object* everything = nullptr;
    UserConsentManager* consent = nullptr;
};

// A locked model's Select (it opens the lock pop-up) steps back so Buy is the obvious way on.
void quietWhileBuyShows(Object* select, Object* buy) {
    // The normal colours are read from the button as it looks now, so this has to be called after
    // ui::button has applied the style. Both buttons must exist already, which is why
    // buildCarousel calls it once Buy and Select are made.
    auto* look = select->addComponent<SecondaryButtonLook>();
    look->whileShown = eng::ObjRef(buy);
    // Looks a child up by name and gives null when the child or its image is missing. The colours
    // below then fall back to the palette's green, so a button without an icon or lip still works.
    auto img = [&](const char* n) { Object* o = select->find(n); return o ? o->getComponent<eng::Image>() : nullptr; };
    look->face = eng::Ref<eng::Image>(img("Face"));
    look->lip = eng::Ref<eng::Image>(img("Lip"));
    look->icon = eng::Ref<eng::Image>(img("Icon"));
    if (Object* l = select->find("Label")) look->label = eng::Ref<eng::Text>(l->getComponent<eng::Text>());
    look->faceColor = look->face ? look->face->color : palette::good;
    look->lipColor = look->lip ? look->lip->color : palette::good;
    look->textColor = palette::text;
    look->quietFace = Color::rgb8(58, 68, 84);
    look->quietLip = Color::rgb8(34, 40, 50);
    look->quietText = palette::textDim;
}

// ---- main screen ------------------------------------------------------------------------------

Object* buildMainScreen(Menu& m) {
    Object* s = ui::fill(m.screens, "Main");
    ui::label(s, "Title", "TANKLINE", {0.5f, 1}, {900, 120}, {0, -160}, style(104, palette::text, true));
    ui::label(s, "Subtitle", "OIL TRANSPORT BY ROAD AND RAIL", {0.5f, 1}, {800, 44}, {0, -238}, style(30, palette::gold, true));

    ButtonStyle play;
    play.icon = icon(Icon::Play);
    play.fontSize = 54;
    // The handler is held by reference and looked up at the click, so a click that arrives after
    // the handler is gone does nothing. OnPlayClicked takes an argument, hence a lambda and not
    // bind().
    Object* playButton = ui::button(s, "Play", "PLAY", {0.5f, 0.5f}, {380, 116}, {0, -20}, [ui = eng::Ref<UI_Handler>(m.ui)] {
        if (UI_Handler* h = ui.get()) h->OnPlayClicked(true);
    }, play);
    ui::focusScope(s, {playButton});

    // One line of the button row: object name, caption, icon, colour and action. The loop below
    // turns each into a button, so adding one also means widening the array and changing the 1.5
    // that centres the row.
    struct Entry {
        const char* name;
        const char* text;
        Icon ic;
        Color color;
        std::function<void()> fn;
    };
    eng::Ref<UI_Handler> ui(m.ui);
    const std::array<Entry, 4> row = {{
        {"Store", "STORE", Icon::Cart, palette::good, [ui] { if (auto* h = ui.get()) h->Store_Open(UI_Handler::MainScreen); }},
        {"Settings", "SETTINGS", Icon::Gear, palette::secondary, bind(m.ui, &UI_Handler::OnSettingOpen)},
        {"RateUs", "RATE US", Icon::Star, Color::rgb8(222, 150, 20), bind(m.ui, &UI_Handler::OnRateUs)},
        {"MoreApps", "MORE GAMES", Icon::Grid, Color::rgb8(126, 84, 204), bind(m.ui, &UI_Handler::OnMoreApps)},
    }};
    // Subtracting 1.5 centres four buttons: they land at x = -408, -136, 136 and 408. A step of
    // 272 with a width of 250 leaves gaps of 22.
    for (size_t i = 0; i < row.size(); ++i) {
        ButtonStyle b;
        b.color = row[i].color;
        b.icon = icon(row[i].ic);
        b.fontSize = 27;
        ui::button(s, row[i].name, row[i].text, {0.5f, 0}, {250, 78}, {(float(i) - 1.5f) * 272.0f, 150}, row[i].fn, b);
    }
    ButtonStyle exit;
    exit.color = palette::bad;
    exit.icon = icon(Icon::Power);
    exit.fontSize = 26;
    ui::button(s, "Exit", "EXIT", {0, 1}, {160, 62}, {95, -42}, bind(m.ui, &UI_Handler::OnExitClick), exit);

    // The yard shows the player's chosen truck and train, parked.
    // Truck left and train right of the buttons, both below the title.
    auto* yard = eng::createObject("Showcase", s)->addComponent<Showcase>();
    // Stored in the Showcase and run by it with a roster index and a parent, not run here. The
    // position is relative to that parent, and y = 0.1 matches the top of the concrete slab from
    // buildShowroom.
    yard->buildTruck = [](int i, Object* parent) {
        return place(vehicles::buildTruck(i, parent), {-7.5f, 0.1f, 14.0f}, {0, 128, 0});
    };
    yard->buildTrain = [](int i, Object* parent) {
        return place(vehicles::buildTrain(i, parent), {21.0f, 0.1f, 5.0f}, {0, -150, 0});
    };

    ButtonStyle vip;
    vip.color = Color::rgb8(222, 150, 20);
    vip.icon = icon(Icon::Star);
    vip.fontSize = 22;
    vip.pill = true;
    // The pop-up is copied into the callback while the button is being built, so m.everything must
    // be set before this screen is made; set later, the button would hold an empty reference and
    // do nothing.
    Object* everything = ui::button(s, "UnlockEverything", "UNLOCK EVERYTHING", {1, 1}, {340, 54}, {-190, -120},
                [p = eng::ObjRef(m.everything)] { if (Object* o = p.get()) o->setActive(true); }, vip);
    // Names the two saved entries that count as this offer being taken. The number 4 is also what
    // the store's Everything card hands to GiveReward.
    everything->addComponent<OfferButton>()->takenKeys = {game::saved::everythingUnlocked.key, game::saved::item.key(4)};
    return s;
}

// ---- level selection ---------------------------------------------------------------------------

Object* buildLevelScreen(Menu& m) {
    // Fills several lists that share the zero-based level index: the preview cards, the
    // highlights, the row texts, the locks and the video buttons. The loops must push exactly one
    // entry per level and in level order, or a click on one row would act on the parts of another.
    Object* s = ui::fill(m.screens, "LevelSelection");
    screenTitle(s, "SELECT LEVEL");
    backButton(s, bind(m.ui, &UI_Handler::OnBackLevelClicked));

    // The chosen level's preview, mission and pay.
    Object* preview = ui::node(s, "Preview", {0.5f, 0.5f}, {660, 500}, {-200, -20});
    ui::background(preview, palette::panel, 1.4f, true);
    // The cards are fetched once and kept, because both the preview loop and the row loop below
    // read them.
    std::vector<LevelCard> cards;
    for (int i = 0; i < kMenuLevels; ++i) cards.push_back(levelCard(i));
    for (int i = 0; i < kMenuLevels; ++i) {
        // Each card fills the same preview area, so the cards lie on top of one another and one at
        // a time is meant to be visible. UI_Handler receives them in LevelImages for that.
        Object* card = ui::fill(preview, "Level" + two(i + 1));
        // The picture is 349 high with its centre 194.5 below the panel's top edge, so it starts
        // 20 below the edge and ends at 369. The name and mission fit in the remaining part of the
        // 500 high panel.
        Object* pic = ui::node(card, "Picture", {0.5f, 1}, {620, 349}, {0, -194.5f});
        ui::image(pic, levelPreview(i), Color::white());
        Object* pay = ui::node(pic, "Reward", {1, 0}, {190, 46}, {-105, 33});
        ui::background(pay, Color::rgb8(8, 12, 22, 210), 2.0f, false);
        ui::image(ui::node(pay, "Coin", {0, 0.5f}, {34, 34}, {26, 0}), coinSprite(), Color::white());
        ui::fillLabel(pay, "Amount", std::string("+").append(two(cards[size_t(i)].coins)), style(28, palette::gold, true), {46, 2, 12, 2});
        // The best stars won in this level so far.
        Object* starPill = ui::node(pic, "Stars", {0, 1}, {150, 46}, {87, -33});
        ui::background(starPill, Color::rgb8(8, 12, 22, 210), 2.0f, false);
        // BestStars gets the zero-based level and its three star images. They start in its
        // "missed" colour, and the positions (k - 1) * 42 give -42, 0 and 42 around the pill's
        // centre.
        auto* best = starPill->addComponent<BestStars>();
        best->level = i;
        best->won = palette::gold;
        for (int k = 0; k < 3; ++k)
            best->stars.push_back(eng::Ref<eng::Image>(
                ui::image(ui::node(starPill, "Star" + std::to_string(k + 1), {0.5f, 0.5f}, {36, 36}, {float(k - 1) * 42, 0}),
                          icon(Icon::Star), best->missed)));
        ui::label(card, "Name", "LEVEL " + two(i + 1) + "  " + cards[size_t(i)].title, {0.5f, 0}, {620, 44},
                   {0, 100}, style(32, palette::text, true, eng::TextAlign::MiddleLeft));
        ui::label(card, "Mission", cards[size_t(i)].mission, {0.5f, 0}, {620, 60}, {0, 44},
                   style(24, palette::textDim, false, eng::TextAlign::UpperLeft));
        m.ui->LevelImages.push_back(eng::ObjRef(card));
    }
    // Made after the cards, so the arrows draw on top of whichever picture is showing. Both go
    // through Level_Next with -1 or +1, so a step from the arrows and one from the keys take the
    // same path.
    Object* prev = ui::iconButton(preview, "Prev", icon(Icon::ArrowLeft), {0, 1}, 64, {48, -180}, [ui = eng::Ref<UI_Handler>(m.ui)] {
        if (auto* h = ui.get()) h->Level_Next(-1);
    }, Color::rgb8(20, 30, 48, 210));
    Object* next = ui::iconButton(preview, "Next", icon(Icon::ArrowRight), {1, 1}, 64, {-48, -180}, [ui = eng::Ref<UI_Handler>(m.ui)] {
        if (auto* h = ui.get()) h->Level_Next(+1);
    }, Color::rgb8(20, 30, 48, 210));

    // The five level buttons with their highlights, lock marks and video buttons.
    Object* list = ui::node(s, "Levels", {0.5f, 0.5f}, {400, 366}, {390, 44});
    // LockHandler is used twice in this menu: here for levels and again for the train carousel.
    // The type tells it which job it has and so how its lists are to be read.
    auto* marks = list->addComponent<LockHandler>();
    marks->type = LockHandler::UI_Type::Level_Selection;
    auto* videos = list->addComponent<RewardedVideoManger>();
    for (int i = 0; i < kMenuLevels; ++i) {
        // Rows are 64 high and 75 apart, which leaves 11 between them. The first centre is at -32
        // and the fifth at -332, so the last row ends at -364, just inside the 366 high list; a
        // sixth would run out of it.
        Object* row = ui::node(list, "Level" + two(i + 1), {0.5f, 1}, {400, 64}, {0, -32.0f - float(i) * 75.0f});
        auto* bg = ui::background(row, palette::panelLight, 1.0f, true);
        auto* b = row->addComponent<eng::Button>();
        b->targetGraphic = eng::Ref<eng::Component>(bg);
        // The level index is captured by value, so each row keeps its own number after the loop
        // has moved on.
        b->onClick.add([ui = eng::Ref<UI_Handler>(m.ui), i] {
            if (auto* h = ui.get()) h->Onlevel_click(i);
        });
        // Negative insets let the outline reach 4 beyond the row on each side, so it frames the
        // row instead of covering its edge.
        Object* hl = ui::fill(row, "Highlight", {-4, -4, -4, -4});
        ui::image(hl, outlineSprite(), palette::primary)->type = eng::ImageType::Sliced;
        // Every highlight is left on here; UI_Handler holds them in level order to show the one
        // for the chosen level.
        m.ui->pressedImages.push_back(eng::ObjRef(hl));
        Object* num = ui::node(row, "Number", {0, 0.5f}, {48, 48}, {36, 0});
        ui::image(num, ui::circleSprite(), palette::primary);
        ui::fillLabel(num, "Digit", two(i + 1), style(28, palette::text, true));
        Object* text = ui::fill(row, "Label", {72, 0, 12, 0});
        ui::fillLabel(text, "Text", cards[size_t(i)].title, style(26, palette::text, true, eng::TextAlign::MiddleLeft));
        marks->LevelsText.push_back(eng::ObjRef(text));
        // The cover is made after the number and the label so that it draws over them, and the
        // video button comes after the cover so that it stays visible on a locked row. Keep this
        // order when adding parts to a row.
        Object* lock = ui::fill(row, "Lock");
        ui::background(lock, Color::rgb8(10, 14, 24, 200), 1.0f, true);
        ui::image(ui::node(lock, "Icon", {0, 0.5f}, {34, 34}, {36, 0}), icon(Icon::Lock), palette::textDim);
        ui::fillLabel(lock, "Text", "LOCKED", style(24, palette::textDim, true, eng::TextAlign::MiddleLeft), {72, 0, 12, 0});
        marks->Locks.push_back(eng::ObjRef(lock));
        ButtonStyle v;
        v.color = palette::good;
        v.icon = icon(Icon::Video);
        v.fontSize = 22;
        v.pill = true;
        // The callback carries no level number: each row's button calls the same
        // ShowRewardedVideo. The button objects are handed over in level order, so their position
        // in RewardedVideoObject is the one link to a level.
        Object* video = ui::button(row, "Video", "UNLOCK", {1, 0.5f}, {168, 46}, {-93, 0},
                                    bind(videos, &RewardedVideoManger::ShowRewardedVideo), v);
        videos->RewardedVideoObject.push_back(eng::ObjRef(video));
    }
    ButtonStyle sel;
    sel.color = palette::good;
    sel.icon = icon(Icon::Check);
    sel.fontSize = 34;
    Object* select = ui::button(s, "Select", "SELECT", {0.5f, 0.5f}, {400, 82}, {390, -202}, bind(m.ui, &UI_Handler::Onlevel_select), sel);
    ui::focusScope(s, {select});
    ui::focusSteps(s, prev, next, false); // Left and Right walk the level list
    return s;
}

// ---- the two carousels -----------------------------------------------------------------------

struct CarouselParts {
    // What buildCarousel hands back for later wiring. The lock handlers are added after both
    // carousels exist, so wireLock needs the Buy and Select buttons, the price text and the parts
    // that mark a model as locked.
    Object* screen = nullptr;
    Object* stage = nullptr;
    Object* stats = nullptr;
    Object* buy = nullptr;
    Object* select = nullptr;
    eng::Text* price = nullptr;
    Object* priceRow = nullptr;
    Object* badge = nullptr;
    std::array<eng::Slider*, 4> bars{};
};

CarouselParts buildCarousel(Menu& m, const char* name, const char* title, bool trucks) {
    // Builds the train or the truck screen from one layout; the flag picks the texts, the roster,
    // the pop-up and the handler methods. For trains the handler's names differ from the subject:
    // the list is Cars and the methods speak of Ship and Character, while the truck side uses
    // names with Truck.
    CarouselParts c;
    c.screen = ui::fill(m.screens, name);
    // The locked mark: the showroom dims behind the model and a badge says so. It is the screen's
    // first child, so the panel and buttons stay bright.
    c.badge = ui::fill(c.screen, "LockedMark");
    // A translucent tint over the whole screen. It must not take the pointer, or it would catch
    // clicks meant for what lies under it.
    c.badge->addComponent<eng::Image>(nullptr, Color::rgb8(6, 10, 20, 90))->raycastTarget = false;
    Object* badge = ui::node(c.badge, "Badge", {0, 1}, {240, 60}, {400, -130});
    ui::background(badge, palette::bad, 2.0f, false);
    ui::image(ui::node(badge, "Icon", {0, 0.5f}, {34, 34}, {36, 0}), icon(Icon::Lock), palette::text);
    ui::fillLabel(badge, "Text", "LOCKED", style(30, palette::text, true), {54, 2, 14, 2});

    screenTitle(c.screen, title);
    UI_Handler* ui = m.ui;
    backButton(c.screen, trucks ? bind(ui, &UI_Handler::OnBack_Truck_Clicked) : bind(ui, &UI_Handler::OnBack_Character_Clicked));

    // Its top stays clear of the unlock-all button above it.
    c.stats = ui::node(c.screen, "Stats", {1, 0.5f}, {440, 476}, {-28, -32}, {1, 0.5f});
    ui::background(c.stats, palette::panel, 1.4f, true);
    // The position in this array is the bar's index, both in c.bars and in the details of
    // WeaponSelection further down. Reordering the names without the values they show would put
    // figures under the wrong heading.
    static const std::array<const char*, 4> statNames = {"DURABILITY", "ARMOUR", "SPEED", "HANDLING"};
    static const std::array<Color, 4> statColors = {Color::rgb8(92, 200, 96), Color::rgb8(80, 160, 240),
                                                    Color::rgb8(246, 146, 30), Color::rgb8(236, 84, 180)};
    for (size_t i = 0; i < 4; ++i) {
        // Rows sit at -118, -172, -226 and -280 from the panel's top. Caption and bar use the same
        // y but opposite edges of the panel.
        const float y = -118.0f - float(i) * 54.0f;
        ui::label(c.stats, std::string("Stat") + statNames[i], statNames[i], {0, 1}, {160, 32}, {100, y},
                   style(22, palette::textDim, true, eng::TextAlign::MiddleLeft));
        c.bars[i] = ui::bar(c.stats, std::string("Bar") + statNames[i], {1, 1}, {240, 20}, {-146, y}, 0, 100, statColors[i]);
    }
    // Price and lock state: the "owned" line shows once the price row is hidden.
    ui::label(c.stats, "Owned", "OWNED", {0.5f, 0}, {400, 50}, {0, 150}, style(30, palette::good, true));
    // Same centre as the "OWNED" label, but 56 high against 50 and made after it, so it covers the
    // label completely. Nothing has to switch the label itself: hiding this row is enough to
    // reveal it.
    c.priceRow = ui::node(c.stats, "PriceRow", {0.5f, 0}, {400, 56}, {0, 150});
    ui::background(c.priceRow, Color::rgb8(34, 50, 74), 1.0f, false); // opaque: it hides the "owned" line
    ui::image(ui::node(c.priceRow, "Lock", {0, 0.5f}, {36, 36}, {34, 0}), icon(Icon::Lock), palette::textDim);
    ui::label(c.priceRow, "Caption", "PRICE", {0, 0.5f}, {120, 40}, {120, 0}, style(24, palette::textDim, true));
    ui::image(ui::node(c.priceRow, "Coin", {1, 0.5f}, {36, 36}, {-170, 0}), coinSprite(), Color::white());
    c.price = ui::label(c.priceRow, "Price", "", {1, 0.5f}, {140, 44}, {-84, 0},
                         style(32, palette::gold, true, eng::TextAlign::MiddleLeft));
    ButtonStyle buy;
    buy.color = palette::primary;
    buy.icon = coinSprite();
    buy.fontSize = 30;
    // Has no action yet, because the lock handler that does the buying does not exist at this
    // point. wireLock adds the click later.
    c.buy = ui::button(c.stats, "Buy", "BUY", {0, 0}, {188, 74}, {110, 72}, nullptr, buy);
    ButtonStyle sel;
    sel.color = palette::good;
    sel.icon = icon(Icon::Check);
    sel.fontSize = 30;
    c.select = ui::button(c.stats, "Select", "SELECT", {1, 0}, {188, 74}, {-110, 72},
                           trucks ? bind(ui, &UI_Handler::OnTruckSelect) : bind(ui, &UI_Handler::OnShipSelect), sel);
    quietWhileBuyShows(c.select, c.buy);
    ButtonStyle all;
    all.color = Color::rgb8(222, 150, 20);
    all.icon = icon(Icon::Video);
    all.fontSize = 20;
    all.pill = true;
    // Opens one of the unlock-all pop-ups, which buildMainMenu makes before the carousels so that
    // the reference captured here is not empty. The OfferButton below gets the saved keys for this
    // offer and for the one that unlocks everything, since either makes the button pointless.
    Object* unlockAll = ui::button(c.screen, "UnlockAll", trucks ? "UNLOCK ALL TRUCKS" : "UNLOCK ALL TRAINS", {1, 1},
                                   {330, 50}, {-193, -112}, [p = eng::ObjRef(trucks ? m.allTrucks : m.allTrains)] {
                                       if (Object* o = p.get()) o->setActive(true);
                                   }, all);
    unlockAll->addComponent<OfferButton>()->takenKeys = {
        game::saved::item.key(trucks ? Store::AllTrucks : Store::AllTrains), game::saved::everythingUnlocked.key};

    // The stage: the models stand on the turntable; each carries its own name plate.
    c.stage = eng::createObject("Stage", c.screen);
    buildDisc(c.stage);
    const auto& models = trucks ? game::roster().trucks : game::roster().trains;
    std::vector<WeaponDetails> stats;
    // One entry per model in roster order. Slots, name plates, prices and WeaponSelection rely on
    // this order, so index i means the same vehicle in each of them.
    for (const game::RosterVehicle& v : models) stats.push_back(vehicles::detailsOf(v));
    for (int i = 0; i < int(models.size()); ++i) {
        Object* slot = eng::createObject((trucks ? "Truck" : "Train") + two(i + 1), c.stage);
        slot->setActive(false); // the handler shows one slot at a time
        // The model is not made here: the slot keeps this function and gets the model when the
        // function is run. It captures the flag and index by value because it outlives this loop.
        slot->addComponent<CarouselSlot>()->build = [trucks, i](Object* at) {
            Object* model = trucks ? vehicles::buildTruck(i, at) : vehicles::buildTrain(i, at);
            // 0.3 is the top of the deck from buildDisc, so the model stands on the disc and not
            // inside it.
            model->transform.setLocalPosition({0, 0.3f, 0});
            model->transform.setLocalEulerAngles({0, -35, 0});
            // Same speed as the disc, so vehicle and stripes turn as one.
            model->addComponent<Turntable>()->degreesPerSecond = 18.0f;
        };
        Object* plate = ui::node(slot, "Plate", {1, 0.5f}, {400, 90}, {-248, 160});
        ui::label(plate, "Name", stats[size_t(i)].name, {0.5f, 1}, {400, 48}, {0, -24}, style(36, palette::text, true));
        ui::label(plate, "Tag", stats[size_t(i)].specialisedName, {0.5f, 0}, {400, 34}, {0, 17}, style(24, palette::textDim));
        (trucks ? ui->trucks : ui->Cars).push_back(eng::ObjRef(slot));
    }

    Object* prev = ui::iconButton(c.screen, "Prev", icon(Icon::ArrowLeft), {0, 0.5f}, 84, {80, -10},
                                  trucks ? bind(ui, &UI_Handler::PrevTruck) : bind(ui, &UI_Handler::PrevShip));
    Object* next = ui::iconButton(c.screen, "Next", icon(Icon::ArrowRight), {1, 0.5f}, 84, {-540, -10},
                                  trucks ? bind(ui, &UI_Handler::NextTruck) : bind(ui, &UI_Handler::NextShip));
    ui::focusScope(c.screen, {c.select});
    ui::focusSteps(c.screen, prev, next, true);

    // Position indicator under the model (an indicator only: it takes no input).
    Object* ind = ui::node(c.screen, "Indicator", {0, 0}, {300, 16}, {400, 96}, {0.5f, 0.5f});
    ui::background(ind, palette::barBack, 0.4f, false);
    Object* area = ui::fill(ind, "SlidingArea", {2, 2, 2, 2});
    Object* handle = ui::fill(area, "Handle");
    ui::background(handle, palette::gold, 0.3f, false);
    // The scrollbar is used purely to show a position. With interaction off and no transition,
    // neither the pointer nor a change of state alters its look; UI_Handler gets it to move the
    // handle.
    auto* sb = ind->addComponent<eng::Scrollbar>();
    // The handle takes one model's share of the bar: with 4 models it is a quarter of the length.
    // The lower bound of 1 avoids dividing by zero when the roster is empty.
    sb->size = 1.0f / float(std::max<size_t>(models.size(), 1));
    sb->interactable = false;
    sb->transition = eng::SelectionTransition::None;
    sb->handleRect = eng::Ref<eng::RectTransform>(handle->getComponent<eng::RectTransform>());
    (trucks ? ui->_scrollBarT : ui->_scrollBar) = eng::Ref<eng::Scrollbar>(sb);

    // Must come after the slot loop, because it copies the slot references as they are now; a slot
    // added later would be missing here. Slots and details go in with the same order, so the bars
    // show the figures of the model on the stage.
    auto* ws = c.stats->addComponent<WeaponSelection>();
    ws->isTruck = trucks;
    for (size_t i = 0; i < 4; ++i) ws->details[i] = eng::Ref<eng::Slider>(c.bars[i]);
    ws->weaponDetails.assign(stats.begin(), stats.end());
    for (auto& slot : trucks ? ui->trucks : ui->Cars) ws->weapons.push_back(slot);
    return c;
}

// Connects a lock handler to the parts of a carousel. It is a template because LockHandler and
// LockHandlerTrucks are separate types that offer the same member names; a member renamed in one
// of them stops this from compiling.
template <class Lock>
void wireLock(Lock* lock, const CarouselParts& c, const std::vector<int>& prices) {
    lock->type = Lock::UI_Type::Character_Selection;
    // Prices are matched to models by index, so the price list must follow the same order as the
    // roster the carousel was built from.
    lock->value.assign(prices.begin(), prices.end());
    lock->Buy = eng::ObjRef(c.buy);
    lock->Select = eng::ObjRef(c.select);
    lock->price = eng::Ref<eng::Text>(c.price);
    // In a carousel these two are the marks of one locked state, the price row and the dimming
    // badge, and they go on and off together. On the level screen the same kind of list holds one
    // lock per level instead.
    lock->Locks = {eng::ObjRef(c.priceRow), eng::ObjRef(c.badge)};
    // Gives Buy the action that buildCarousel left out. Call this once per carousel: a second call
    // would add a second listener, and one click would then buy twice.
    if (auto* b = c.buy->getComponent<eng::Button>())
        b->onClick.add([l = eng::Ref<Lock>(lock)] {
            if (Lock* h = l.get()) h->BuyItem();
        });
}

// ---- the other screens -------------------------------------------------------------------------

Object* buildUpgradeScreen(Menu& m) {
    // A single card with a message in place of upgrades. Its picture is handed to UI_Handler as
    // soldierWeapon and its buttons go to the handler's Weapon methods.
    Object* s = ui::fill(m.screens, "Upgrades");
    screenTitle(s, "UPGRADES");
    backButton(s, bind(m.ui, &UI_Handler::OnBack_Weapon_Clicked));
    Object* cardObj = ui::node(s, "Card", {0.5f, 0.5f}, {640, 340}, {0, 0});
    ui::background(cardObj, palette::panel, 1.4f, true);
    Object* preview = ui::node(cardObj, "Preview", {0.5f, 1}, {120, 120}, {0, -90});
    ui::image(preview, icon(Icon::Truck), palette::gold);
    m.ui->soldierWeapon = eng::ObjRef(preview);
    ui::label(cardObj, "Text", "Tanker upgrades are on their way.", {0.5f, 0.5f}, {560, 50}, {0, -10}, style(28));
    ButtonStyle sel;
    sel.color = palette::good;
    ui::focusScope(s, {ui::button(cardObj, "Select", "SELECT", {0.5f, 0}, {260, 74}, {0, 64},
                                  bind(m.ui, &UI_Handler::OnWeaponSelect), sel)});
    return s;
}

Object* buildStoreScreen(Menu& m) {
    Object* s = ui::fill(m.screens, "Store");
    screenTitle(s, "STORE");
    backButton(s, bind(m.ui, &UI_Handler::Store_Close));
    // Sets m.store, which is null until now. The steps in buildMainMenu that link the store to the
    // lock handlers and to its pop-up therefore have to come after this screen is built.
    m.store = s->addComponent<Store>();
    // The list is indexed by reward number, which starts at 1. This empty entry keeps the two in
    // step: AllTrucks is at i = 1, gives reward 2, and its card ends up as buttons[2].
    m.store->buttons.push_back(eng::ObjRef()); // item 0 has no offer of its own
    struct Offer {
        const char* name;
        const char* title;
        const char* text;
        Icon ic;
        Color color;
    };
    const std::array<Offer, 4> offers = {{
        {"AllLevels", "ALL LEVELS", "Open every level at once.", Icon::Road, palette::secondary},
        {"AllTrucks", "ALL TRUCKS", "Every truck in the garage is yours.", Icon::Truck, palette::primary},
        {"AllTrains", "ALL TRAINS", "Every locomotive on the turntable.", Icon::Train, palette::bad},
        {"Everything", "EVERYTHING", "All levels, trucks and trains.", Icon::Star, Color::rgb8(222, 150, 20)},
    }};
    Object* row = ui::node(s, "Offers", {0.5f, 0.5f}, {1160, 400}, {0, -10});
    // Four cards, 272 wide and 292 apart, have their centres at -438, -146, 146 and 438. With gaps
    // of 20 they take 1148 of the 1160 wide row.
    for (size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        Object* card = ui::node(row, o.name, {0.5f, 0.5f}, {272, 400}, {(float(i) - 1.5f) * 292.0f, 0});
        ui::background(card, palette::panel, 1.4f, true);
        Object* badge = ui::node(card, "Badge", {0.5f, 1}, {130, 130}, {0, -90});
        ui::image(badge, ui::circleSprite(), o.color);
        ui::image(ui::fill(badge, "Icon", {26, 26, 26, 26}), icon(o.ic), palette::text);
        ui::label(card, "Title", o.title, {0.5f, 1}, {250, 44}, {0, -190}, style(30, palette::text, true));
        ui::label(card, "Text", o.text, {0.5f, 1}, {232, 70}, {0, -250}, style(21, palette::textDim));
        ButtonStyle w;
        w.color = palette::good;
        w.icon = icon(Icon::Video);
        w.fontSize = 24;
        // The offer's place in the array decides which reward it grants, so the array must not be
        // reordered or have an entry put in the middle.
        const int reward = int(i) + 1;
        // Watching does two things in order: the store first disables the card, then the handler
        // grants the reward. Each is looked up separately, so one being gone does not stop the
        // other.
        Object* watch = ui::button(card, "Watch", "WATCH VIDEO", {0.5f, 0}, {252, 66}, {0, 54},
                    [st = eng::Ref<Store>(m.store), ui = eng::Ref<UI_Handler>(m.ui), c = eng::ObjRef(card), reward] {
                        if (Store* x = st.get()) x->DisableButton(c);
                        if (UI_Handler* h = ui.get()) h->GiveReward(reward);
                    }, w);
        ui::focusScope(s, {watch}); // the first offer still open
        m.store->buttons.push_back(eng::ObjRef(card));
    }
    ui::label(s, "Note", "Offers you take stay unlocked for good.", {0.5f, 0}, {800, 40}, {0, 104}, style(26, palette::textDim));

    // Every offer taken: the store says so, and the back button still leads out.
    Object* done = ui::node(s, "AllUnlocked", {0.5f, 0.5f}, {760, 300}, {0, -10});
    ui::background(done, palette::panel, 1.4f, true);
    Object* badge = ui::node(done, "Badge", {0.5f, 1}, {110, 110}, {0, -80});
    ui::image(badge, ui::circleSprite(), palette::good);
    ui::image(ui::fill(badge, "Icon", {24, 24, 24, 24}), icon(Icon::Star), palette::text);
    ui::label(done, "Title", "EVERYTHING IS UNLOCKED", {0.5f, 1}, {700, 50}, {0, -175}, style(36, palette::gold, true));
    ui::label(done, "Text", "Every level, truck and train is yours. Enjoy the drive!", {0.5f, 1}, {700, 40},
              {0, -230}, style(24, palette::textDim));
    done->setActive(false);
    m.store->allTakenNotice = eng::ObjRef(done);
    return s;
}

// An on/off switch with its OFF and ON words either side, at `pos` from the right of `row`.
eng::Slider* onOffRow(Object* row, const char* name, vec2 pos, std::function<void()> onClick) {
    // The words are placed relative to the switch, 110 to its left and 106 to its right. At pos.x
    // = -125 they are centred 235 and 19 from the row's right edge. The slider is returned so the
    // caller can give it to the component that keeps it up to date.
    eng::Slider* sw = ui::onOffSwitch(row, name, {1, 0.5f}, pos, std::move(onClick));
    ui::label(row, "OffLabel", "OFF", {1, 0.5f}, {60, 30}, {pos.x - 110, pos.y}, style(20, palette::textDim, true));
    ui::label(row, "OnLabel", "ON", {1, 0.5f}, {60, 30}, {pos.x + 106, pos.y}, style(20, palette::textDim, true));
    return sw;
}

// The desktop's own settings beside the card of the phone's: the music and effects volumes,
// full screen, and the camera the levels start with.
void buildDesktopCard(Object* screen) {
    // 440 wide around x = 382, the card spans 162 to 602. The other settings card spans -604 to
    // 156, so the pair fits side by side with 6 between them; widening either one makes them
    // overlap.
    Object* c = ui::node(screen, "Desktop", {0.5f, 0.5f}, {440, 540}, {382, 0});
    ui::background(c, palette::panel, 1.4f, true);
    auto* ds = c->addComponent<DesktopSettings>();
    const auto caption = [&](Object* row, const char* text) {
        ui::label(row, "Caption", text, {0, 0.5f}, {320, 44}, {170, 0}, style(28, palette::text, true, eng::TextAlign::MiddleLeft));
    };
    // Builds one volume row and takes the setter as a member pointer, so music and effects share
    // the same code. The setter is copied into the listener, which calls it on the DesktopSettings
    // if that still exists.
    const auto volume = [&](const char* name, const char* text, float y, void (DesktopSettings::*set)(float)) {
        Object* row = ui::node(c, name, {0.5f, 1}, {400, 100}, {0, y});
        caption(ui::node(row, "Top", {0.5f, 1}, {400, 44}, {0, -22}), text);
        eng::Slider* sl = ui::slider(row, "Slider", {0.5f, 0}, {380, 44}, {0, 26}, palette::primary);
        sl->onValueChanged.add([d = eng::Ref<DesktopSettings>(ds), set](float v) {
            if (DesktopSettings* x = d.get()) (x->*set)(v);
        });
        return eng::Ref<eng::Slider>(sl);
    };
    ds->musicSlider = volume("Music", "MUSIC", -72, &DesktopSettings::SetMusicVolume);
    ds->effectsSlider = volume("Effects", "EFFECTS", -182, &DesktopSettings::SetEffectsVolume);

    Object* full = ui::node(c, "FullScreen", {0.5f, 1}, {400, 100}, {0, -292});
    caption(ui::node(full, "Top", {0.5f, 1}, {400, 44}, {0, -22}), "FULL SCREEN");
    Object* line = ui::node(full, "Line", {0.5f, 0}, {400, 64}, {0, 32});
    ds->fullScreenSwitch = eng::Ref<eng::Slider>(onOffRow(line, "Switch", {-125, 0}, [d = eng::Ref<DesktopSettings>(ds)] {
        if (DesktopSettings* x = d.get()) x->ToggleFullScreen();
    }));

    Object* camera = ui::node(c, "Camera", {0.5f, 0}, {400, 130}, {0, 90});
    caption(ui::node(camera, "Top", {0.5f, 1}, {400, 44}, {0, -22}), "CAMERA");
    ds->chosenColor = palette::secondary;
    ds->otherColor = palette::barBack;
    const std::pair<const char*, const char*> choices[] = {{"Chase", "CHASE"}, {"Orbit", "ORBIT"}};
    // The index is the camera number passed to ChooseCamera: 0 for chase, 1 for orbit. The buttons
    // are centred at x = -98 and 98. Both start in the "other" colour, and DesktopSettings has
    // their images and the two colours to mark the chosen one.
    for (int i = 0; i < 2; ++i) {
        ButtonStyle b;
        b.color = palette::barBack;
        b.fontSize = 24;
        Object* btn = ui::button(camera, choices[i].first, choices[i].second, {0.5f, 0}, {188, 60},
                                 {float(i) * 196 - 98, 34}, [d = eng::Ref<DesktopSettings>(ds), i] {
                                     if (DesktopSettings* x = d.get()) x->ChooseCamera(i);
                                 }, b);
        // Relies on ui::button giving its button a child named "Face" with an Image on it. The
        // order of this array must match the numbers given to ChooseCamera.
        ds->cameraButtons[size_t(i)] = eng::Ref<eng::Image>(btn->find("Face")->getComponent<eng::Image>());
    }
}

Object* buildSettingsScreen(Menu& m) {
    Object* s = ui::fill(m.screens, "Settings");
    screenTitle(s, "SETTINGS");
    backButton(s, bind(m.ui, &UI_Handler::OnSettingBack));
    // Keys and gamepad: the controls card, a pop-up of its own, opened from below the cards.
    ButtonStyle controls;
    controls.color = palette::secondary;
    controls.icon = icon(Icon::Grid);
    controls.fontSize = 24;
    // The controls pop-up is created right here, with the pop-up layer as its parent. That layer
    // must already exist, and the closing loop of buildMainMenu has to run afterwards, since it is
    // what closes the pop-up at the start.
    ui::button(s, "Controls", "CONTROLS", {1, 0}, {210, 70}, {-127, 47},
               [p = eng::ObjRef(buildControlsPopup(m.popups))] { if (Object* o = p.get()) o->setActive(true); }, controls);
    Object* cardObj = ui::node(s, "Card", {0.5f, 0.5f}, {760, 540}, {-224, 0});
    ui::background(cardObj, palette::panel, 1.4f, true);

    Object* sound = ui::node(cardObj, "Sound", {0.5f, 1}, {700, 130}, {0, -85});
    ui::label(sound, "Caption", "SOUND", {0, 0.5f}, {200, 50}, {110, 0}, style(32, palette::text, true, eng::TextAlign::MiddleLeft));
    // The button and the switch beside it both call ToggleSound. Neither keeps a state of its own:
    // UI_Handler holds the two icons and the slider and brings them in line after a toggle from
    // either side.
    Object* btn = ui::iconButton(sound, "Button", icon(Icon::Speaker), {0.5f, 0.5f}, 110, {10, 0},
                                  bind(m.ui, &UI_Handler::ToggleSound), palette::secondary);
    // The button shows one of two icons: replace the generic one with the on and off states.
    if (Object* generic = btn->find("Icon")) generic->setActive(false);
    ui::focusScope(s, {btn});
    Object* on = ui::fill(btn, "On", {26, 26, 26, 26});
    ui::image(on, icon(Icon::Speaker), palette::text);
    Object* off = ui::fill(btn, "Off", {26, 26, 26, 26});
    ui::image(off, icon(Icon::SpeakerMuted), palette::text);
    m.ui->soundOn = eng::ObjRef(on);
    m.ui->soundOff = eng::ObjRef(off);

    // A switch beside the button: tapping it toggles the sound; its slider shows the state.
    eng::Slider* slider = onOffRow(sound, "Switch", {-120, 0}, bind(m.ui, &UI_Handler::ToggleSound));
    // Puts the switch to "on" without telling its listeners, so building the screen does not count
    // as the player changing the setting.
    slider->setValueWithoutNotify(1);
    m.ui->soundSlider = eng::Ref<eng::Slider>(slider);

    Object* steer = ui::node(cardObj, "Steering", {0.5f, 0.5f}, {700, 230}, {0, -5});
    ui::label(steer, "Caption", "STEERING", {0, 0.5f}, {220, 50}, {120, 20}, style(32, palette::text, true, eng::TextAlign::MiddleLeft));
    // The buttons open with the mode saved last time.
    const bool tilt = game::Progress::get(game::saved::controlUsed) == 1;
    // Makes one steering button with its caption and returns its image for UI_Handler to change
    // later. It captures by reference, which is fine as it is called within this function alone
    // and never stored.
    auto mode = [&](const char* name, const char* text, bool isTilt, float x, void (UI_Handler::*fn)()) {
        Object* b = ui::node(steer, name, {0.5f, 0.5f}, {150, 150}, {x, 20});
        // A button is drawn as chosen when its own mode equals the saved one. With 1 saved, tilt
        // is true: Drag compares false with true and opens unlit, while Tilt compares true with
        // true and opens lit.
        auto* img = b->addComponent<eng::Image>(steeringSprite(isTilt, isTilt == tilt), Color::white());
        auto* button = b->addComponent<eng::Button>();
        button->targetGraphic = eng::Ref<eng::Component>(img);
        button->onClick.add(bind(m.ui, fn));
        ui::label(steer, std::string(name) + "Label", text, {0.5f, 0.5f}, {150, 34}, {x, -80}, style(24, palette::textDim, true));
        return img;
    };
    m.ui->Drag = eng::Ref<eng::Image>(mode("Drag", "DRAG", false, 10, &UI_Handler::ToggleDrag));
    // Which device tilts on this machine: a gamepad's motion sensor or the mouse. Room for two
    // lines: on a phone the line is held at its smallest readable size and wraps.
    auto* device = steer->addComponent<TiltDeviceText>();
    device->text = eng::Ref<eng::Text>(ui::label(steer, "TiltDevice", TiltDeviceText::describeDevice(), {0.5f, 0},
                                                 {690, 56}, {0, -10}, style(22, palette::textDim)));

    // The consent answer can be changed here at any time; the panel opens over everything.
    Object* privacy = ui::node(cardObj, "Privacy", {0.5f, 0}, {700, 80}, {0, 60});
    ui::label(privacy, "Caption", "PRIVACY", {0, 0.5f}, {220, 50}, {120, 0},
              style(32, palette::text, true, eng::TextAlign::MiddleLeft));
    privacyButton(m.consent, privacy, {0.5f, 0.5f}, {240, 64}, {100, 0});
    m.ui->Tilt = eng::Ref<eng::Image>(mode("Tilt", "TILT", true, 200, &UI_Handler::ToggleTilt));
    // The handler gets both looks of both buttons so it can swap the pictures when the mode
    // changes. They come from the same function as the opening pictures, so the two cannot differ
    // in style.
    m.ui->DragOn = steeringSprite(false, true);
    m.ui->DragOff = steeringSprite(false, false);
    m.ui->TiltOn = steeringSprite(true, true);
    m.ui->TiltOff = steeringSprite(true, false);
    buildDesktopCard(s);
    return s;
}

// ---- top bar, pop-ups and loading ------------------------------------------------------------

void buildTopBar(Menu& m, Object* canvas) {
    // Made with a width of 0 because the anchors set below stretch it from the left to the right
    // edge of the canvas; the width then counts as extra on top of that. The pivot at the top edge
    // makes it hang down 84.
    Object* bar = ui::node(canvas, "TopBar", {0.5f, 1}, {0, 84}, {0, 0}, {0.5f, 1});
    auto* rt = bar->getComponent<eng::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    Object* coins = ui::node(bar, "Coins", {1, 0.5f}, {230, 58}, {-140, 0});
    ui::background(coins, palette::panel, 2.0f, false);
    ui::image(ui::node(coins, "Coin", {0, 0.5f}, {46, 46}, {32, 0}), coinSprite(), Color::white());
    // The zeros are a filler until the handler writes the balance. Labels showing the coins are
    // collected in moneyText, where the two "not enough coins" pop-ups add theirs too.
    auto* amount = ui::fillLabel(coins, "Amount", "0000", style(34, palette::gold, true, eng::TextAlign::MiddleRight), {60, 2, 22, 2});
    m.ui->moneyText.push_back(eng::Ref<eng::Text>(amount));
}

// The text is 60 narrower than its card, so a 640 wide card gives 580. This reads sizeDelta, which
// equals the width just for a card of fixed size; for one stretched by its anchors it would be the
// difference to its parent.
eng::Text* bodyText(Object* card, const std::string& text, float y, float height = 90) {
    return ui::label(card, "Text", text, {0.5f, 1}, {card->getComponent<eng::RectTransform>()->sizeDelta.x - 60, height},
                      {0, y}, style(24, palette::textDim));
}

// Takes the pop-up, not its card, and finds the card itself, unlike the button helpers below,
// which are given the card.
Object* closeX(Object* popup, std::function<void()> fn) {
    Object* c = ui::card(popup);
    return ui::iconButton(c, "Close", icon(Icon::Close), {1, 1}, 54, {-38, -37}, std::move(fn), palette::bad);
}

Object* watchButton(Object* card, vec2 anchor, vec2 pos, std::function<void()> fn, float width = 250) {
    ButtonStyle w;
    w.color = palette::good;
    w.icon = icon(Icon::Video);
    w.fontSize = 24;
    return ui::button(card, "Watch", "WATCH VIDEO", anchor, {width, 70}, pos, std::move(fn), w);
}

Object* okButton(Object* card, std::function<void()> fn) {
    ButtonStyle b;
    b.color = palette::secondary;
    return ui::button(card, "Ok", "OK", {0.5f, 0}, {220, 68}, {0, 58}, std::move(fn), b);
}

// Builds the pop-up for a locked vehicle, with two ways out of the lock: coins through the
// handler's BuyItem, or videos through GiveReward. It is a template for the same reason as
// wireLock. The lock handler must exist already, since it receives the counter text and is
// captured by the Buy button.
template <class Lock>
Object* vehicleLockPopup(Menu& m, const char* name, const char* title, int reward, Lock* lock, bool train) {
    Object* p = ui::popup(m.popups, name, {640, 380}, title);
    Object* c = ui::card(p);
    bodyText(c, "Buy it with coins, or watch 3 videos to unlock it for free.", -118, 70);
    ui::label(c, "Caption", "FREE UNLOCK", {0.5f, 1}, {220, 36}, {-160, -198}, style(24, palette::text, true));
    // Starts at a count of zero; the lock handler keeps the text so it can show the progress.
    lock->videoCountText = eng::Ref<eng::Text>(ui::label(c, "Count", game::videoCounterText(0), {0.5f, 1}, {300, 50},
                                                          {110, -198}, style(30, palette::gold, true)));
    ui::focusScope(p, {watchButton(c, {0.5f, 0}, {-150, 64}, [ui = eng::Ref<UI_Handler>(m.ui), reward] {
        if (auto* h = ui.get()) h->GiveReward(reward);
    })});
    ButtonStyle buy;
    buy.color = palette::primary;
    buy.icon = coinSprite();
    buy.fontSize = 26;
    // BuyItem reports nothing back, so success is read from the saved progress: if the handler's
    // current key is set and now unlocked, the pop-up closes. Otherwise it stays open, and the
    // "not enough coins" pop-up, which is made later, can lie above it.
    ui::button(c, "Buy", "BUY", {0.5f, 0}, {250, 70}, {150, 64}, [l = eng::Ref<Lock>(lock), pr = eng::ObjRef(p)] {
        Lock* h = l.get();
        if (!h) return;
        h->BuyItem();
        // Bought: the pop-up has done its job.
        if (!h->Prefvalue.empty() && game::Progress::unlocked(h->Prefvalue))
            if (Object* o = pr.get()) o->setActive(false);
    }, buy);
    // The pop-up passes itself to the handler on closing, so one handler method can close any
    // number of pop-ups. Trains go through OnOk_Click and trucks through OnOk_Click_Car.
    eng::ObjRef self(p);
    if (train) closeX(p, [ui = eng::Ref<UI_Handler>(m.ui), self] { if (auto* h = ui.get()) h->OnOk_Click(self); });
    else closeX(p, [ui = eng::Ref<UI_Handler>(m.ui), self] { if (auto* h = ui.get()) h->OnOk_Click_Car(self); });
    return p;
}

// Shown when a purchase fails for lack of coins, so it offers videos but no Buy button. Besides
// making the pop-up it registers three things: the balance label with UI_Handler, and the video
// counter and the pop-up itself with the lock handler.
template <class Lock>
Object* noCoinsPopup(Menu& m, const char* name, int reward, Lock* lock, bool train) {
    Object* p = ui::popup(m.popups, name, {640, 440}, "NOT ENOUGH COINS");
    Object* c = ui::card(p);
    bodyText(c, "Finish levels to earn more coins, or watch 3 videos to unlock it for free.", -118, 70);
    Object* have = ui::node(c, "Have", {0.5f, 1}, {300, 48}, {0, -192});
    ui::label(have, "Caption", "YOU HAVE", {0, 0.5f}, {150, 40}, {75, 0}, style(24, palette::text, true));
    ui::image(ui::node(have, "Coin", {0.5f, 0.5f}, {36, 36}, {20, 0}), coinSprite(), Color::white());
    // Joins the list that the coin bar's label is in, so the amount here and the one in the bar
    // are kept the same by the same code.
    m.ui->moneyText.push_back(eng::Ref<eng::Text>(
        ui::label(have, "Amount", "0000", {1, 0.5f}, {110, 44}, {-55, 0}, style(30, palette::gold, true))));
    ui::label(c, "Caption", "FREE UNLOCK", {0.5f, 1}, {220, 36}, {-160, -248}, style(24, palette::text, true));
    lock->videoCountNotEnoughCash = eng::Ref<eng::Text>(
        ui::label(c, "Count", game::videoCounterText(0), {0.5f, 1}, {300, 50}, {110, -248}, style(30, palette::gold, true)));
    ui::focusScope(p, {watchButton(c, {0.5f, 0}, {0, 64}, [ui = eng::Ref<UI_Handler>(m.ui), reward] {
        if (auto* h = ui.get()) h->GiveReward(reward);
    }, 300)});
    eng::ObjRef self(p);
    if (train) closeX(p, [ui = eng::Ref<UI_Handler>(m.ui), self] { if (auto* h = ui.get()) h->OnOk_Click(self); });
    else closeX(p, [ui = eng::Ref<UI_Handler>(m.ui), self] { if (auto* h = ui.get()) h->OnOk_Click_Car(self); });
    lock->NotEnoughMoney = eng::ObjRef(p);
    return p;
}

// Offers one reward for one video. The reward number is the sole difference in behaviour between
// the three pop-ups made with it, and the screens' buttons open them through the pointers kept in
// Menu.
Object* unlockAllPopup(Menu& m, const char* name, const char* title, const char* text, int reward) {
    Object* p = ui::popup(m.popups, name, {640, 360}, title);
    Object* c = ui::card(p);
    bodyText(c, text, -100, 70);
    ui::focusScope(p, {watchButton(c, {0.5f, 0}, {0, 66}, [ui = eng::Ref<UI_Handler>(m.ui), reward] {
        if (auto* h = ui.get()) h->GiveReward(reward);
    }, 300)});
    // Closes through OnOk_Click_Car for trains as well; the split between the two closing methods
    // is made in the lock and coin pop-ups alone.
    closeX(p, [ui = eng::Ref<UI_Handler>(m.ui), self = eng::ObjRef(p)] { if (auto* h = ui.get()) h->OnOk_Click_Car(self); });
    return p;
}

// A title, a text and an OK button. Callers store the result in the handler or store field that
// opens it, and may add to its card, as the link pop-up does with its address line.
Object* messagePopup(Menu& m, const char* name, const char* title, const char* text) {
    Object* p = ui::popup(m.popups, name, {600, 330}, title);
    Object* c = ui::card(p);
    bodyText(c, text, -112, 90);
    ui::focusScope(p, {okButton(c, [ui = eng::Ref<UI_Handler>(m.ui), self = eng::ObjRef(p)] {
        if (auto* h = ui.get()) h->OnOk_Click_Car(self);
    })});
    return p;
}

// Put together by hand and not with ui::popup, so its backdrop is the separate Mask object from
// buildMainMenu. There is no close button: the player answers with No or Yes, and both answers go
// to UI_Handler.
void buildExitDialog(Menu& m) {
    Object* dialog = ui::node(m.popups, "ExitDialog", {0.5f, 0.5f}, {600, 330}, {0, 0});
    ui::background(dialog, palette::card, 1.4f, true);
    Object* head = ui::node(dialog, "Header", {0.5f, 1}, {600, 74}, {0, -37});
    ui::background(head, palette::panelLight, 1.4f, false);
    ui::fillLabel(head, "Title", "EXIT GAME", style(36, palette::gold, true), {24, 6, 24, 6});
    ui::label(dialog, "Text", "Do you really want to leave? Your progress is saved.", {0.5f, 1}, {540, 90}, {0, -140},
               style(26, palette::textDim));
    ButtonStyle no;
    no.color = palette::secondary;
    // Focus starts on the answer that keeps the player in the game.
    ui::focusScope(dialog, {ui::button(dialog, "No", "NO", {0.5f, 0}, {220, 70}, {-130, 60}, bind(m.ui, &UI_Handler::OnNo), no)});
    ButtonStyle yes;
    yes.color = palette::bad;
    ui::button(dialog, "Yes", "YES", {0.5f, 0}, {220, 70}, {130, 60}, bind(m.ui, &UI_Handler::OnYes), yes);
    m.ui->exitDialog = eng::ObjRef(dialog);
}

void buildLoading(Menu& m, Object* canvas) {
    Object* l = ui::fill(canvas, "Loading");
    // The background takes the pointer, so clicks cannot reach the screens underneath while a
    // level loads.
    l->addComponent<eng::Image>(eng::sprites::verticalGradient("LoadingBack", 256, Color::rgb8(16, 34, 66), Color::rgb8(6, 10, 22)),
                                Color::white())
        ->raycastTarget = true;
    ui::image(ui::node(l, "Icon", {0.5f, 0.5f}, {150, 150}, {0, 150}), icon(Icon::Truck), palette::gold);
    ui::label(l, "Title", "LOADING", {0.5f, 0.5f}, {600, 80}, {0, 30}, style(60, palette::text, true));
    eng::Slider* bar = ui::bar(l, "Bar", {0.5f, 0.5f}, {760, 34}, {0, -60}, 0, 100, palette::primary);
    auto* pct = ui::label(l, "Percent", "0%", {0.5f, 0.5f}, {200, 44}, {0, -112}, style(30, palette::gold, true));
    // The text follows the bar by itself: whoever moves the slider need not touch the label. The
    // cast cuts off the fraction, so 99.6 shows as "99%" and "100%" appears once the bar is really
    // full.
    bar->onValueChanged.add([t = eng::Ref<eng::Text>(pct)](float v) {
        if (eng::Text* x = t.get()) x->text = std::to_string(int(v)) + "%";
    });
    ui::label(l, "Tip", "Tip: keep under the speed limit and stop fully at stations.", {0.5f, 0}, {900, 40}, {0, 90},
               style(24, palette::textDim));
    ui::focusScope(l); // nothing to press while loading, and nothing under it either
    m.ui->loadingImage = eng::ObjRef(l);
    // The handler expects a list of sliders, and this menu gives it one.
    m.ui->loadingSlider = {eng::Ref<eng::Slider>(bar)};
}

} // namespace

// Builds the scene in an order that later steps depend on: handler, canvas layers, consent panel,
// unlock-all pop-ups, screens, lock handlers, then the pop-ups that need those locks, and at the
// very end the hiding. When adding a step, check which Menu fields it reads and place it after the
// step that sets them.
void buildMainMenu(eng::Scene& scene) {
    buildShowroom();

    Menu m;
    Object* manager = eng::createObject("MenuManager");
    // Added before anything else is built, because nearly every builder pushes into its lists or
    // binds a button to it.
    m.ui = manager->addComponent<UI_Handler>();
    manager->addComponent<BannerListner>();
    manager->addComponent<mainscript>();
    auto* tex = manager->addComponent<TruckTextureSelection>();
    tex->materials = {vehicles::playerTruckLivery()};
    tex->textures = vehicles::truckLiveries();
    m.ui->truckTextureSelection = eng::Ref<TruckTextureSelection>(tex);

    Object* canvas = ui::canvas(scene, "MenuCanvas");
    // Children draw in order: the strip behind the titles, the screens, the loading screen, the
    // coin bar (always in sight), the exit dialog's backdrop and the pop-ups.
    Object* strip = ui::node(canvas, "TitleStrip", {0.5f, 1}, {0, 84}, {0, 0}, {0.5f, 1});
    // As with the coin bar, these anchors stretch the strip over the full width, which is why its
    // own width is 0. It does not take the pointer.
    strip->getComponent<eng::RectTransform>()->anchorMin = {0, 1};
    strip->getComponent<eng::RectTransform>()->anchorMax = {1, 1};
    strip->addComponent<eng::Image>(eng::sprites::verticalGradient("TitleStrip", 64, Color::rgb8(8, 14, 26, 210),
                                                                  Color::rgb8(8, 14, 26, 120)),
                                    Color::white())
        ->raycastTarget = false;
    m.screens = ui::fill(canvas, "Screens");
    buildLoading(m, canvas);
    buildTopBar(m, canvas);
    // The exit dialog's backdrop lies under the pop-ups, not among them: there it would count as
    // a pop-up of its own, hidden (and letting the pointer through) under the dialog.
    Object* mask = ui::fill(canvas, "Mask");
    mask->addComponent<eng::Image>(nullptr, palette::dim)->raycastTarget = true;
    mask->setActive(false);
    m.ui->mask = eng::ObjRef(mask);
    m.popups = ui::fill(canvas, "Popups");
    m.popups->addComponent<eng::ModalStack>();
    // Given the scene and not the pop-up layer, so the closing loop below does not switch it off.
    // The settings screen needs the result for its privacy button.
    m.consent = buildConsent(scene);
    // These three come before the screens because the main screen and the carousels copy
    // references to them into their buttons.
    m.allTrucks = unlockAllPopup(m, "UnlockAllTrucks", "UNLOCK ALL TRUCKS", "Watch one video to unlock every truck.", Store::AllTrucks);
    m.allTrains = unlockAllPopup(m, "UnlockAllTrains", "UNLOCK ALL TRAINS", "Watch one video to unlock every train.", Store::AllTrains);
    m.everything = unlockAllPopup(m, "UnlockEverything", "UNLOCK EVERYTHING",
                                  "Watch one video to open all levels, trucks and trains.", Store::Everything);

    // Indexed by the handler's screen numbers, so the screens can be built in any order that suits
    // their needs. The array has one place per screen; a new screen needs a larger array and its
    // own assignment here.
    std::array<Object*, 7> screens{};
    screens[UI_Handler::MainScreen] = buildMainScreen(m);
    screens[UI_Handler::LevelScreen] = buildLevelScreen(m);
    CarouselParts trains = buildCarousel(m, "TrainSelection", "SELECT TRAIN", false);
    screens[UI_Handler::TrainScreen] = trains.screen;
    screens[UI_Handler::WeaponScreen] = buildUpgradeScreen(m);
    screens[UI_Handler::StoreScreen] = buildStoreScreen(m);
    screens[UI_Handler::SettingsScreen] = buildSettingsScreen(m);
    CarouselParts trucks = buildCarousel(m, "TruckSelection", "SELECT TRUCK", true);
    screens[UI_Handler::TruckScreen] = trucks.screen;

    // The lock handlers sit on the carousel screens and can be wired just now, since they need the
    // finished buttons. Trains use LockHandler with trainSelection set, which tells it apart from
    // the one on the level list; trucks have a class of their own.
    auto* trainLock = trains.screen->addComponent<LockHandler>();
    trainLock->trainSelection = true;
    wireLock(trainLock, trains, game::roster().trainPrices);
    auto* truckLock = trucks.screen->addComponent<LockHandlerTrucks>();
    wireLock(truckLock, trucks, game::roster().truckPrices);
    m.ui->lockHandler = eng::Ref<LockHandler>(trainLock);
    m.ui->lockHandlerTrucks = eng::Ref<LockHandlerTrucks>(truckLock);
    m.ui->soldierCharacter = eng::ObjRef(trains.stage);
    // The store gets the same two lock handlers as UI_Handler, so an offer taken there acts on the
    // locks shown in the carousels and not on copies.
    m.store->lockHandler = eng::Ref<LockHandler>(trainLock);
    m.store->lockHandlerTrucks = eng::Ref<LockHandlerTrucks>(truckLock);
    m.ui->store = eng::Ref<Store>(m.store);

    // Pop-ups, lowest first (the unlock-all panels were made first); those a pop-up can open lie above it.
    m.ui->lockPanel = eng::ObjRef(messagePopup(m, "LevelLocked", "LEVEL LOCKED",
                                               "Finish the level before it to open this one, or watch a video on the first locked level."));
    // The reward number and the lock handler must belong to the same kind of vehicle, and the last
    // argument picks the matching closing method. The same pairs return in the two "not enough
    // coins" pop-ups below.
    m.truckLocked = vehicleLockPopup(m, "TruckLocked", "TRUCK LOCKED", Store::TruckVideo, truckLock, false);
    m.trainLocked = vehicleLockPopup(m, "TrainLocked", "TRAIN LOCKED", Store::TrainVideo, trainLock, true);
    m.ui->truckLockPanel = eng::ObjRef(m.truckLocked);
    m.ui->characterLockPanel = eng::ObjRef(m.trainLocked);
    m.ui->weaponlockPanel = eng::ObjRef(messagePopup(m, "UpgradeLocked", "COMING SOON", "This upgrade is not available yet."));
    {
        // Where no browser opens (none installed, or headless) the store page's address is shown.
        Object* p = messagePopup(m, "Link", "VISIT THE PAGE", "No web browser could be opened here. The address is:");
        m.ui->linkCard = eng::ObjRef(p);
        // The address line is empty until the handler fills it in, so the pop-up can show
        // whichever page failed to open.
        m.ui->linkAddress = eng::Ref<eng::Text>(ui::label(ui::card(p), "Address", "", {0.5f, 1}, {560, 40}, {0, -196},
                                                          style(24, palette::gold, true)));
    }
    // Made after the vehicle lock pop-ups, because a Buy there can bring one of these up and it
    // has to draw above the pop-up that opened it.
    m.truckNoCoins = noCoinsPopup(m, "TruckNoCoins", Store::TruckVideo, truckLock, false);
    m.trainNoCoins = noCoinsPopup(m, "TrainNoCoins", Store::TrainVideo, trainLock, true);
    m.store->videoNotAvailablePanel = eng::ObjRef(messagePopup(
        m, "VideoNotAvailable", "VIDEO NOT AVAILABLE", "No video is ready right now. Your reward has been granted anyway."));
    buildExitDialog(m);
    m.ui->unlockAllGamePanel = eng::ObjRef(m.everything);
    m.ui->unlockAllTrucksPanel = eng::ObjRef(m.allTrucks);
    m.ui->unlockAllTrainsPanel = eng::ObjRef(m.allTrains);

    // Rebuilds the handler's list in the order of the screen numbers, so a screen constant can be
    // used directly as an index into it.
    m.ui->UI.clear();
    for (Object* s : screens) m.ui->UI.push_back(eng::ObjRef(s));

    // The scene opens on the main screen with every pop-up closed.
    for (size_t i = 0; i < screens.size(); ++i) show(screens[i], i == UI_Handler::MainScreen);
    // Everything was created active, so this has to follow the last pop-up; one made after this
    // loop would be open when the scene starts. It also closes the exit dialog and the controls
    // pop-up, which were made by other builders.
    for (Object* p : m.popups->children()) show(p, false);
    // The loading screen lies outside both the screens and the pop-ups, so neither loop reaches it
    // and it is hidden by itself.
    show(m.ui->loadingImage.get(), false);
}

} // namespace content::menu
