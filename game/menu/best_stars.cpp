/*
 * Colours a level's stars from its saved best.
 */
#include "game/menu/best_stars.h"

#include "game/state/progress.h"

void BestStars::describe(eng::Ops<BestStars>& ops) { ops.op("Refresh", &BestStars::Refresh); }

void BestStars::onEnable() { Refresh(); }

void BestStars::Refresh() {
    // Saved entries count from 1, so level 0 reads entry 1; a best of 2 lights stars 0 and 1.
    const int best = game::Progress::get(game::saved::bestStars, level + 1);
    for (size_t i = 0; i < stars.size(); ++i)
        if (eng::Image* img = stars[i].get()) img->color = int(i) < best ? won : missed;
}
