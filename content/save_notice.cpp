/*
 * Turns what the settings store reports into words for the player and puts them on canvases above
 * the game. At start the open report becomes one text, which a scene change hook lays over each
 * new scene until its OK button clears it. While the game runs, an end-of-frame hook compares the
 * store's trouble with the last one seen; a change replaces the strip, which goes again after ten
 * seconds. The hooks' lambdas hold their state through shared pointers, so it outlasts the
 * functions that set them up.
 */
#include "content/save_notice.h"

#include "content/ui_kit.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <memory>

#include <ctime>

namespace content {
namespace {

using Status = eng::Settings::OpenStatus;

// Gives local time in the form "05 March 2024, 14:07". localtime_r fills the struct passed to it,
// where localtime would use a buffer shared by the whole process.
std::string localDate(std::int64_t unixSeconds) {
    const std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d %B %Y, %H:%M", &local);
    return text;
}

// The words carry their own article because they are set straight into "held ... where ...
// belongs".
const char* typeWords(eng::Settings::Type t) {
    switch (t) {
    case eng::Settings::Type::Int: return "a whole number";
    case eng::Settings::Type::Float: return "a number";
    case eng::Settings::Type::String: return "text";
    }
    return "a value";
}

// What the store found at start, before the values it had to keep aside.
std::optional<SaveNoticeText> openNoticeText(const eng::Settings::OpenReport& r) {
    // Either empty or led by a space, so it can be joined to a finished sentence without a check.
    const std::string backupKept =
        r.backupMovedTo.empty() ? "" : " The damaged backup was kept as " + r.backupMovedTo + ".";
    // The damaged main file comes first because its text also tells of the restore and of a
    // damaged backup. The cases below can rely on no main file having been moved.
    if (!r.movedTo.empty()) {
        std::string body = "Your saved progress could not be read";
        if (r.status == Status::Restored && r.restoredFrom)
            body += ". The backup of " + localDate(r.restoredFrom) + " was restored.";
        else
            body += " and no backup could be used, so the game starts fresh.";
        body += " The damaged file was kept as " + r.movedTo + "." + backupKept;
        return SaveNoticeText{"SAVED PROGRESS DAMAGED", body};
    }
    if (r.status == Status::Restored && r.restoredFrom)
        return SaveNoticeText{"SAVED PROGRESS RESTORED", "Your saved progress was missing. The backup of " +
                                                             localDate(r.restoredFrom) + " was restored."};
    // Reached only when no main file was moved and no dated restore took place, so the backup is
    // all there is to report.
    if (!r.backupMovedTo.empty())
        return SaveNoticeText{"BACKUP DAMAGED",
                              "Your saved progress is fine, but its backup could not be read; a new one will be "
                              "made." + backupKept};
    return std::nullopt;
}

} // namespace

std::optional<SaveNoticeText> saveNoticeText(const eng::Settings::OpenReport& r) {
    std::optional<SaveNoticeText> text = openNoticeText(r);
    if (r.keptAside.empty()) return text;
    std::string kept;
    // Each sentence brings its own leading space. A key "coins" of type String where Int was
    // expected gives: "coins" held text where a whole number belongs.
    for (const auto& k : r.keptAside)
        kept += " \"" + k.key + "\" held " + typeWords(k.found) + " where " + typeWords(k.expected) +
                " belongs; it was kept as \"" + k.sideName + "\" and starts again from its default.";
    // Values kept aside extend the notice about the files; only when there is none do they get a
    // title of their own, singular for one value.
    if (text) text->body += kept;
    else text = SaveNoticeText{r.keptAside.size() == 1 ? "SAVED VALUE KEPT ASIDE" : "SAVED VALUES KEPT ASIDE",
                               "Part of your saved progress could not be used." + kept};
    return text;
}

void addSaveNotice(eng::Scene& scene, const SaveNoticeText& text, std::function<void()> onClose) {
    using namespace ui;
    // Above every screen of every scene, so nothing covers it.
    eng::Object* root = canvas(scene, "SaveNotice", 1000);
    eng::Object* p = popup(root, "Notice", {760, 420}, text.title);
    eng::Object* c = card(p);
    TextStyle body;
    body.size = 26;
    body.color = palette::textDim;
    // With centred pivots the text covers 90 to 310 units below the card's top: under the 74-unit
    // header and above the button, which starts at 328. Resizing one means checking the others.
    label(c, "Text", text.body, {0.5f, 1}, {700, 220}, {0, -200}, body);
    ButtonStyle ok;
    ok.color = palette::secondary;
    // The button holds a reference to the canvas, not a bare pointer, and looks it up at the
    // click. onClose runs even when the canvas is gone, so the caller still learns of the answer.
    button(c, "Ok", "OK", {0.5f, 0}, {220, 68}, {0, 58},
           [r = eng::ObjRef(root), onClose = std::move(onClose)] {
               if (eng::Object* o = r.get()) o->setActive(false);
               if (onClose) onClose();
           },
           ok);
}

void showSaveNotice(eng::Engine& engine, std::optional<SaveNoticeText> text) {
    // One optional shared by the hook and every notice it adds: closing any of them empties it,
    // and the hook, which stays registered, then does nothing.
    auto pending = std::make_shared<std::optional<SaveNoticeText>>(std::move(text));
    if (!*pending) return;
    engine.addSceneChangeHook([pending] {
        eng::Scene* scene = eng::activeScene();
        if (*pending && scene) addSaveNotice(*scene, **pending, [pending] { pending->reset(); });
    });
}

std::optional<SaveNoticeText> savingNoticeText(eng::Settings::Trouble before, eng::Settings::Trouble now) {
    using T = eng::Settings::Trouble;
    // Past this line the trouble has changed, so None below means that saving has just recovered,
    // not that it was fine all along.
    if (now == before) return std::nullopt;
    // Each trouble below sets this. A new one needs its own case, as adding a null pointer to a
    // std::string is undefined behaviour.
    const char* why = nullptr;
    const char* body = "Your progress is kept while the game runs and saved as soon as it can be.";
    switch (now) {
    case T::None: return SaveNoticeText{"Saving again", "Your progress is saved."};
    case T::ReadOnly: why = "the data folder is read-only"; break;
    case T::Full: why = "the disk is full"; break;
    case T::Removed: why = "the data folder was removed"; break;
    case T::Unreadable:
        why = "the saved file cannot be read";
        body = "The file is left as it is; once it can be read, nothing saved in it is lost.";
        break;
    case T::InUse:
        why = "another copy of the game is running";
        body = "What you do here is saved once the other copy is closed; nothing it saved is lost.";
        break;
    case T::Failing: why = "the disk reports errors"; break;
    }
    return SaveNoticeText{std::string("Progress is not being saved: ") + why, body};
}

// Returns the canvas, not the strip, so that destroying the result removes everything added here.
// With centred pivots the title takes 5 to 39 of the strip's 78 units from the top and the body 44
// to 72.
eng::Object* addSavingStrip(eng::Scene& scene, const SaveNoticeText& text) {
    using namespace ui;
    // Over the game's screens but under the start-up notice, which asks for an answer.
    eng::Object* root = canvas(scene, "SavingNotice", 999);
    // Between the menu's corner buttons and over the level's banner; it never takes a click.
    eng::Object* strip = node(root, "Strip", {0.5f, 1}, {700, 78}, {0, -46});
    background(strip, palette::panel, 1.0f, false);
    TextStyle title;
    title.size = 24;
    title.bold = true;
    title.color = palette::gold;
    label(strip, "Title", text.title, {0.5f, 1}, {670, 34}, {0, -22}, title);
    TextStyle body;
    body.size = 19;
    body.color = palette::textDim;
    label(strip, "Body", text.body, {0.5f, 0}, {670, 28}, {0, 20}, body);
    return root;
}

void watchSaving(eng::Engine& engine) {
    // Long enough to be read at a glance while driving.
    constexpr double kShownSeconds = 10;
    struct Watch {
        // Starting from None makes a trouble already present at the first check count as a change,
        // while a healthy start stays silent.
        eng::Settings::Trouble seen = eng::Settings::Trouble::None;
        std::optional<SaveNoticeText> text;
        double until = 0;
        eng::ObjRef strip;
    };
    auto w = std::make_shared<Watch>();
    // The old strip goes before the new one is made, so two never overlap. Without an active scene
    // none is added, but the text stays for the next scene change.
    auto show = [w] {
        if (eng::Object* o = w->strip.get()) eng::destroy(o);
        w->strip = {};
        if (eng::Scene* scene = eng::activeScene(); scene && w->text)
            w->strip = eng::ObjRef(addSavingStrip(*scene, *w->text));
        // Unscaled time lets the strip run out even while the game's time is slowed or stopped.
        w->until = eng::Time::unscaledTime() + kShownSeconds;
    };
    engine.addEndOfFrameHook([w, show] {
        const eng::Settings::Trouble now = eng::Settings::trouble();
        if (auto text = savingNoticeText(w->seen, now)) {
            w->seen = now;
            // The local text is moved from here, so the log line below has to read the stored
            // copy.
            w->text = std::move(text);
            eng::log(w->text->title + ". " + w->text->body);
            show();
        } else if (w->strip.get() && eng::Time::unscaledTime() >= w->until) {
            eng::destroy(w->strip.get());
            w->strip = {};
        }
    });
    // A new scene while progress is not saved says it again: the player may have missed it.
    engine.addSceneChangeHook([w, show] {
        // A trouble in seen implies a stored text, as both are set together above. "Saving again"
        // is not repeated in a new scene.
        if (w->seen != eng::Settings::Trouble::None) show();
    });
}

} // namespace content
