#pragma once
// The notices about saved progress. At start: what was damaged and restored, and where the damaged
// files were kept; shown over whichever screen comes next, until the player closes it. While the
// game runs: a strip saying that progress is not being saved and why, and that it is saved again
// once it is; shown over the menu and the levels alike.
#include "engine/storage/settings.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Engine;
class Object;
class Scene;
} // namespace eng

namespace content {

struct SaveNoticeText {
    std::string title, body;
};

/// What to tell the player after the store opened as `report` says; nothing when all was well.
std::optional<SaveNoticeText> saveNoticeText(const eng::Settings::OpenReport& report);

/// Adds the notice on a canvas of its own over `scene`; its OK button closes it and runs `onClose`.
void addSaveNotice(eng::Scene& scene, const SaveNoticeText& text, std::function<void()> onClose);

/// Shows `text` over every scene `engine` loads from now on, until the player closes it; nothing
/// when there is no text.
void showSaveNotice(eng::Engine& engine, std::optional<SaveNoticeText> text);

/// What to tell the player when saving went from `before` to `now`; nothing when that is no news.
std::optional<SaveNoticeText> savingNoticeText(eng::Settings::Trouble before, eng::Settings::Trouble now);

/// Adds the strip for `text` on a canvas of its own over `scene`.
eng::Object* addSavingStrip(eng::Scene& scene, const SaveNoticeText& text);

/// Follows the store's trouble() from frame to frame: each change shows its strip (and logs it)
/// for a few seconds, and a trouble that lasts shows again over each scene loaded meanwhile.
void watchSaving(eng::Engine& engine);

} // namespace content
