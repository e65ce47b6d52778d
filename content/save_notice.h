#pragma once
// The notice that tells the player their saved progress was damaged (or its backup was): what was
// restored and where the damaged files were kept. Shown over whichever screen comes next, until
// the player closes it.
#include "engine/storage/settings.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Engine;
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

} // namespace content
