// Baked pictures and sounds: the bake writes what the code makes, and loading gives back exactly
// that, so a baked game looks and sounds as one that paints and synthesises for itself.
#include "content/baked.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

struct BakeFolder {
    testing_support::TempFolder dir;
    std::string previous = content::baked::folder();
    ~BakeFolder() {
        content::baked::bakeInto("");
        content::baked::setFolder(previous);
    }
};

TEST(Baked, LoadsExactlyWhatTheBakeWroteAndMakesWhatIsMissing) {
    BakeFolder f;
    eng::Bitmap pic(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) pic.setPixel(x, y, eng::Color::rgb8(uint8_t(x * 37), uint8_t(y * 51), 9, uint8_t(x * y * 6)));
    std::vector<float> samples;
    for (int i = 0; i < 301; ++i) samples.push_back(0.9f * std::sin(float(i) * 0.37f) + 1e-7f * float(i)); // not 16-bit exact
    auto clip = [&] { return eng::AudioClip::create("Chime", samples, 1, 22050); };

    int painted = 0, made = 0;
    content::baked::bakeInto(f.dir.path());
    content::baked::picture("pic", "pic", [&] { ++painted; return pic; });
    content::baked::sound("Chime", [&] { ++made; return clip(); });
    content::baked::bakeInto("");
    content::baked::setFolder(f.dir.path());

    auto back = content::baked::picture("pic", "pic", [&] { ++painted; return eng::Bitmap(1, 1); });
    EXPECT_EQ(back->name, "pic");
    EXPECT_EQ(back->image().width, 7);
    EXPECT_EQ(back->image().pixels, pic.pixels);
    eng::AudioClipPtr heard = content::baked::sound("Chime", [&] { ++made; return clip(); });
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->name(), "Chime");
    EXPECT_EQ(heard->sampleRate(), 22050);
    EXPECT_TRUE(std::equal(heard->samples().begin(), heard->samples().end(), samples.begin(), samples.end()));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(made, 1);

    // Nothing baked under a name: it is made.
    EXPECT_EQ(content::baked::picture("new", "new", [&] { ++painted; return pic; })->image().pixels, pic.pixels);
    EXPECT_EQ(painted, 2);
}

// A baked picture is opened at its size and decoded on first use; a file spoiled in between is
// painted instead of showing nothing.
TEST(Baked, APictureIsReadOnFirstUseAndPaintedWhenItsFileIsSpoiledByThen) {
    BakeFolder f;
    const eng::Bitmap pic(6, 4, eng::Color::rgb8(200, 40, 10)), painting(6, 4, eng::Color::rgb8(1, 2, 3));
    content::baked::bakeInto(f.dir.path());
    content::baked::picture("pic", "pic", [&] { return pic; });
    content::baked::bakeInto("");
    content::baked::setFolder(f.dir.path());

    int painted = 0;
    auto kept = content::baked::picture("pic", "pic", [&] { ++painted; return painting; });
    auto spoiled = content::baked::picture("pic", "pic", [&] { ++painted; return painting; });
    EXPECT_EQ(spoiled->width(), 6);
    EXPECT_EQ(spoiled->height(), 4);
    EXPECT_EQ(kept->image().pixels, pic.pixels);
    std::ofstream(f.dir.path() + "/pic.png", std::ios::trunc) << "not a picture";
    EXPECT_EQ(spoiled->image().pixels, painting.pixels);
    EXPECT_EQ(painted, 1);
}

} // namespace
