// Distance to a polyline with a bound: exact under the bound, never under it beyond, so the
// ground and the woods built from it do not change.
#include "content/places/polyline.h"

#include <gtest/gtest.h>

namespace {

TEST(PolylineDistance, ABoundKeepsNearDistancesExactAndFarOnesFar) {
    using content::places::distanceXZ;
    const content::places::Polyline road = {{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {-20, 5, 60}};
    for (float within : {0.5f, 8.0f, 60.0f})
        for (int i = -30; i <= 30; ++i)
            for (int k = -30; k <= 30; ++k) {
                const glm::vec3 p{float(i) * 3.1f, 0.0f, float(k) * 2.7f};
                const float exact = distanceXZ(road, p), bounded = distanceXZ(road, p, within);
                if (exact < within) ASSERT_EQ(bounded, exact) << p.x << "," << p.z << " within " << within;
                else ASSERT_GE(bounded, within) << p.x << "," << p.z << " within " << within;
            }
    EXPECT_EQ(distanceXZ({{3, 0, 4}}, {0, 0, 0}, 10.0f), 5.0f); // a single point
}

} // namespace
