// Checks the images imagegen writes: all ten decode at their sizes, the same
// bytes come out of every run, the sampled-with-repeat images have no seam
// where they wrap, and the moon maps hold two different moons whose slopes fit
// the range they are stored in.
// The path of imagegen is the program's first argument.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string imagegenPath;

namespace fs = std::filesystem;

struct Expected {
    const char* name;
    unsigned width, height;
    bool wrapsVertically;  // the moon maps wrap in longitude only
};

const Expected images[] = {
    {"terrain_mix.png", 128, 128, true},
    {"terrain_mix2.png", 512, 512, true},
    {"desert.png", 512, 512, true},
    {"desertRock.png", 4, 4, true},
    {"mountainTop.png", 4, 4, true},
    {"green.png", 4, 4, true},
    {"snow.png", 4, 4, true},
    {"coast.png", 4, 4, true},
    {"moonfull.png", 512, 256, false},
    {"normal.png", 512, 256, false},
};

// Pixels as bytes B, G, R, A, the top row first.
struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> bytes;

    const unsigned char* at(unsigned x, unsigned y) const { return &bytes[(std::size_t(y) * width + x) * 4]; }
};

Pixels decode(const fs::path& file)
{
    Pixels pixels;
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> loaded(FreeImage_Load(FIF_PNG, file.c_str(), 0), FreeImage_Unload);
    if (!loaded)
        return pixels;
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> converted(FreeImage_ConvertTo32Bits(loaded.get()), FreeImage_Unload);
    pixels.width = FreeImage_GetWidth(converted.get());
    pixels.height = FreeImage_GetHeight(converted.get());
    pixels.bytes.resize(std::size_t(pixels.width) * pixels.height * 4);
    FreeImage_ConvertToRawBits(pixels.bytes.data(), converted.get(), int(pixels.width * 4), 32,
                               FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    return pixels;
}

int difference(const unsigned char* a, const unsigned char* b)
{
    int sum = 0;
    for (int channel = 0; channel < 4; ++channel)
        sum += std::abs(int(a[channel]) - int(b[channel]));
    return sum;
}

// Mean difference between neighbouring columns (or rows): across the wrap,
// from the last to the first, and the largest between two inside the image.
struct Steps {
    double acrossWrap, largestInside;
};

template <typename Neighbours>
Steps steps(unsigned lines, unsigned length, Neighbours neighbours)
{
    auto meanStep = [&](unsigned from, unsigned to) {
        double sum = 0.0;
        for (unsigned i = 0; i < length; ++i)
            sum += neighbours(from, to, i);
        return sum / length;
    };
    Steps s{meanStep(lines - 1, 0), 0.0};
    for (unsigned line = 0; line + 1 < lines; ++line)
        s.largestInside = std::max(s.largestInside, meanStep(line, line + 1));
    return s;
}

Steps horizontalSteps(const Pixels& p)
{
    return steps(p.width, p.height, [&](unsigned a, unsigned b, unsigned y) { return difference(p.at(a, y), p.at(b, y)); });
}

Steps verticalSteps(const Pixels& p)
{
    return steps(p.height, p.width, [&](unsigned a, unsigned b, unsigned x) { return difference(p.at(x, a), p.at(x, b)); });
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImagegenTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = fs::temp_directory_path() / ("imagegen_test_" + std::to_string(::getpid()));
        for (const char* run : {"first", "second"}) {
            fs::create_directories(base / run);
            std::string command = "\"" + imagegenPath + "\" \"" + (base / run).string() + "\"";
            status = std::system(command.c_str());
            if (status != 0)
                return;
        }
    }

    static void TearDownTestSuite() { fs::remove_all(base); }

    static fs::path image(const Expected& e) { return base / "first" / e.name; }

    static inline fs::path base;
    static inline int status = -1;
};

TEST_F(ImagegenTest, WritesEveryImageAtItsSize)
{
    ASSERT_EQ(status, 0);
    for (const Expected& e : images) {
        Pixels p = decode(image(e));
        EXPECT_EQ(p.width, e.width) << e.name;
        EXPECT_EQ(p.height, e.height) << e.name;
    }
}

TEST_F(ImagegenTest, EveryRunWritesTheSameBytes)
{
    ASSERT_EQ(status, 0);
    for (const Expected& e : images)
        EXPECT_EQ(contents(base / "first" / e.name), contents(base / "second" / e.name)) << e.name;
}

// A wrapped edge must look like any other pair of neighbouring columns or
// rows: a step there above the inside's largest is a seam that shows on every
// repeat.
TEST_F(ImagegenTest, ImagesWrapWithoutSeams)
{
    ASSERT_EQ(status, 0);
    constexpr double seamTolerance = 1.25;
    for (const Expected& e : images) {
        Pixels p = decode(image(e));
        ASSERT_FALSE(p.bytes.empty()) << e.name;
        Steps across = horizontalSteps(p);
        EXPECT_LE(across.acrossWrap, seamTolerance * across.largestInside) << e.name << " left to right";
        if (e.wrapsVertically) {
            Steps down = verticalSteps(p);
            EXPECT_LE(down.acrossWrap, seamTolerance * down.largestInside) << e.name << " top to bottom";
        }
    }
}

// The moon maps hold two moons side by side: the first in the red (and, for
// the slopes, green) channel, the second in the green (blue and alpha). Each
// pair must differ over much of the sphere, or both moons look the same.
TEST_F(ImagegenTest, TheTwoMoonsHaveSurfacesOfTheirOwn)
{
    ASSERT_EQ(status, 0);
    constexpr int levelsApart = 12;      // a difference anyone sees
    constexpr double leastShare = 0.25;  // of the pixels
    auto shareApart = [](const Pixels& p, int firstChannel, int secondChannel) {
        std::size_t apart = 0;
        for (unsigned y = 0; y < p.height; ++y)
            for (unsigned x = 0; x < p.width; ++x)
                apart += std::abs(int(p.at(x, y)[firstChannel]) - int(p.at(x, y)[secondChannel])) > levelsApart;
        return double(apart) / (double(p.width) * p.height);
    };
    Pixels brightness = decode(base / "first" / "moonfull.png");
    Pixels slopes = decode(base / "first" / "normal.png");
    ASSERT_FALSE(brightness.bytes.empty());
    ASSERT_FALSE(slopes.bytes.empty());
    EXPECT_GT(shareApart(brightness, FI_RGBA_RED, FI_RGBA_GREEN), leastShare) << "brightness";
    EXPECT_GT(shareApart(slopes, FI_RGBA_RED, FI_RGBA_BLUE), leastShare) << "slopes east";
    EXPECT_GT(shareApart(slopes, FI_RGBA_GREEN, FI_RGBA_ALPHA), leastShare) << "slopes north";
}

// "normal.png" stores slopes over a fixed range, a channel at 0 or 255 being
// a slope clipped at its end. Too narrow a range flattens the crater walls;
// too wide a one leaves the slopes few levels. Each moon's slopes must clip
// rarely, and the steepest hundredth of the steeper moon's must still reach
// past half the range.
TEST_F(ImagegenTest, MoonSlopesFillTheirRangeWithoutClipping)
{
    ASSERT_EQ(status, 0);
    constexpr double clippedShareAllowed = 0.01;
    constexpr double steepShare = 0.01;
    constexpr double halfRange = 64.0;  // levels from the middle, 127.5
    Pixels slopes = decode(base / "first" / "normal.png");
    ASSERT_FALSE(slopes.bytes.empty());
    const struct {
        const char* name;
        int channel;
    } channels[] = {{"first moon, east", FI_RGBA_RED}, {"first moon, north", FI_RGBA_GREEN},
                    {"second moon, east", FI_RGBA_BLUE}, {"second moon, north", FI_RGBA_ALPHA}};
    double steepest = 0.0;
    for (const auto& [name, channel] : channels) {
        std::vector<double> fromMiddle;
        for (unsigned y = 0; y < slopes.height; ++y)
            for (unsigned x = 0; x < slopes.width; ++x)
                fromMiddle.push_back(std::abs(slopes.at(x, y)[channel] - 127.5));
        std::sort(fromMiddle.begin(), fromMiddle.end());
        auto clipped = fromMiddle.end() - std::lower_bound(fromMiddle.begin(), fromMiddle.end(), 127.5);
        EXPECT_LT(double(clipped) / double(fromMiddle.size()), clippedShareAllowed) << name;
        steepest = std::max(steepest, fromMiddle[std::size_t(double(fromMiddle.size()) * (1.0 - steepShare))]);
    }
    EXPECT_GT(steepest, halfRange) << "levels from the middle of the steepest hundredth of slopes";
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen_test IMAGEGEN\n");
        return 2;
    }
    imagegenPath = argv[1];
    return RUN_ALL_TESTS();
}
