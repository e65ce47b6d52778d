#pragma once
// A level's best stars as saved, shown on the level selection: lit up to the best of every run
// each time the screen is shown.
#include "engine/core/object.h"
#include "engine/render/color.h"
#include "engine/ui/graphic.h"

#include <vector>

class BestStars : public eng::Behaviour<BestStars> {
public:
    int level = 0; ///< zero-based level index
    std::vector<eng::Ref<eng::Image>> stars;
    eng::Color won = eng::Color::rgb8(255, 204, 48), missed = eng::Color::rgb8(255, 255, 255, 50);

    void onEnable() override;
    void Refresh();

    static void describe(eng::Ops<BestStars>& ops);
};
