// The farm yard's scripted tour runs headless through the game binary: mount the seeder, sow a
// row, refill at the supply point, drop the seeder; every step is checked by the script.
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

TEST(FarmYard, TourMountsWorksFillsAndDrops) {
    testing_support::TempFolder t;
    const std::string err = t / "stderr.txt";
    const std::string cmd = std::string(TANKLINE_BIN) + " --headless --scene farm-yard --data-dir " + (t / "data") +
                            " --script " + TANKLINE_CONTENT_DIR + "/farm_yard/farm_yard_tour.script 2>" + err +
                            " >/dev/null";
    const int st = std::system(cmd.c_str());
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << ss.str().substr(ss.str().size() > 2000 ? ss.str().size() - 2000 : 0);
}

} // namespace
