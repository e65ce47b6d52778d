#pragma once
// Procedural pictures and sounds, baked when the project builds: the build's bake step builds
// every scene once with baking on, which writes each picture (PNG) and sound (WAV of 32-bit
// floats, the samples exactly as made) into the baked folder. The game then loads those files
// instead of painting and synthesising again. A picture or sound without a baked copy (added
// since the last bake, or named for the first time) is made as before.
#include "engine/audio/clip.h"
#include "engine/render/texture.h"

#include <functional>
#include <memory>
#include <string>

namespace content::baked {

/// The picture `name` as a texture called `textureName`: from the baked folder when it has one,
/// read when its pixels are first needed (a file unreadable by then is painted instead), else
/// `paint()` now.
std::shared_ptr<eng::Texture> picture(const std::string& name, std::string textureName,
                                      std::function<eng::Bitmap()> paint);
/// The sound `name` (the clip's own name) from the baked folder, or `make()` when it has none.
eng::AudioClipPtr sound(const std::string& name, const std::function<eng::AudioClipPtr()>& make);

/// From now on every picture and sound is made and written into `folder` (the bake step); "" stops.
void bakeInto(const std::string& folder);
/// Where baked files are read from: the build's folder, or "" to read none (make everything).
void setFolder(const std::string& folder);
const std::string& folder();

} // namespace content::baked
