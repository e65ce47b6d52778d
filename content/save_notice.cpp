/*
 * Turns the outcome of opening the settings store into a message for the player and keeps it on
 * screen across scene loads until it is closed. saveNoticeText words the message, and
 * showSaveNotice hands it to a scene-change hook that calls addSaveNotice on the scene then
 * active. Hook and OK button share one optional text: closing the notice empties it, and from then
 * on the hook adds nothing.
 */
#include "content/save_notice.h"

#include "content/ui_kit.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

#include <memory>

#include <ctime>

namespace content {
namespace {

using Status = eng::Settings::OpenStatus;

std::string localDate(std::int64_t unixSeconds) {
    const std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d %B %Y, %H:%M", &local);
    return text;
}

} // namespace

std::optional<SaveNoticeText> saveNoticeText(const eng::Settings::OpenReport& r) {
    // Begins with a space because it is appended to a finished sentence; empty when no backup was
    // set aside.
    const std::string backupKept =
        r.backupMovedTo.empty() ? "" : " The damaged backup was kept as " + r.backupMovedTo + ".";
    if (!r.movedTo.empty()) {
        std::string body = "Your saved progress could not be read";
        if (r.status == Status::Restored && r.restoredFrom)
            body += ". The backup of " + localDate(r.restoredFrom) + " was restored.";
        else
            body += " and no backup could be used, so the game starts fresh.";
        body += " The damaged file was kept as " + r.movedTo + "." + backupKept;
        return SaveNoticeText{"SAVED PROGRESS DAMAGED", body};
    }
    // Reached only when no damaged main file was set aside, hence "missing". A restoredFrom of
    // zero fails this test, so the epoch is never shown as a backup's date.
    if (r.status == Status::Restored && r.restoredFrom)
        return SaveNoticeText{"SAVED PROGRESS RESTORED", "Your saved progress was missing. The backup of " +
                                                             localDate(r.restoredFrom) + " was restored."};
    if (!r.backupMovedTo.empty())
        return SaveNoticeText{"BACKUP DAMAGED",
                              "Your saved progress is fine, but its backup could not be read; a new one will be "
                              "made." + backupKept};
    return std::nullopt;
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
    label(c, "Text", text.body, {0.5f, 1}, {700, 220}, {0, -200}, body);
    ButtonStyle ok;
    ok.color = palette::secondary;
    button(c, "Ok", "OK", {0.5f, 0}, {220, 68}, {0, 58},
           [r = eng::ObjRef(root), onClose = std::move(onClose)] {
               // Goes through a reference that is checked at the click, not a raw pointer to the
               // root.
               if (eng::Object* o = r.get()) o->setActive(false);
               if (onClose) onClose();
           },
           ok);
}

void showSaveNotice(eng::Engine& engine, std::optional<SaveNoticeText> text) {
    // Shared ownership lets the text outlive this call, and lets a reset from the button be seen
    // by the hook; separate copies would bring the notice back in the next scene.
    auto pending = std::make_shared<std::optional<SaveNoticeText>>(std::move(text));
    if (!*pending) return;
    engine.addSceneChangeHook([pending] {
        eng::Scene* scene = eng::activeScene();
        if (*pending && scene) addSaveNotice(*scene, **pending, [pending] { pending->reset(); });
    });
}

} // namespace content
