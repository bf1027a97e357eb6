// imagegen: writes the viewer's ten images into the directory given as its one
// argument. Everything is computed from fixed seeds, so every build produces
// the same files.
//
// The six ground images and the two noise maps tile seamlessly: the viewer
// samples them with repeat wrapping. They are built from gradient noise on a
// lattice that wraps around the image. The moon maps cover
// the sphere in longitude (across) and latitude (down, from the south pole),
// as the viewer's moon shader reads them; they are computed on the sphere
// itself, so they wrap in longitude too.

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// ---- small vector types --------------------------------------------------------

struct Color {
    float r, g, b, a = 1.0f;
};

struct Vec3 {
    float x, y, z;
};

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float x)
{
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// ---- hashing and random numbers -------------------------------------------------

std::uint32_t hash(std::uint32_t key)
{
    key ^= key >> 16;
    key *= 0x7feb352du;
    key ^= key >> 15;
    key *= 0x846ca68bu;
    key ^= key >> 16;
    return key;
}

std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t seed)
{
    return hash(a * 0x8da6b343u + b * 0xd8163841u + c * 0xcb1ab31fu + seed * 0x9e3779b1u);
}

// A unit value in [-1, 1] from hash bits.
float signedUnit(std::uint32_t bits)
{
    return float(bits & 0xffffu) / 32767.5f - 1.0f;
}

// Deterministic uniform numbers in [0, 1) for placing the moon's craters.
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed) {}
    float next()
    {
        state = hash(state + 0x9e3779b9u);
        return float(state >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state;
};

// ---- tileable noise ---------------------------------------------------------------

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Gradient noise at (x, y) on a lattice of `period` cells in each direction that
// wraps around, so the noise of x and x + period is the same. About [-1, 1].
float tileNoise(float x, float y, int period, std::uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float dx = x - fx, dy = y - fy;
    auto corner = [&](int cx, int cy, float ox, float oy) {
        auto wrap = [period](int i) { return std::uint32_t(((i % period) + period) % period); };
        std::uint32_t h = hash(wrap(ix + cx), wrap(iy + cy), 0, seed);
        float angle = float(h) * (2.0f * pi / 4294967296.0f);
        return std::cos(angle) * ox + std::sin(angle) * oy;
    };
    float u = fade(dx), v = fade(dy);
    float bottom = corner(0, 0, dx, dy) + (corner(1, 0, dx - 1.0f, dy) - corner(0, 0, dx, dy)) * u;
    float top = corner(0, 1, dx, dy - 1.0f) + (corner(1, 1, dx - 1.0f, dy - 1.0f) - corner(0, 1, dx, dy - 1.0f)) * u;
    return (bottom + (top - bottom) * v) * std::numbers::sqrt2_v<float>;
}

// Fractal tileable noise of a point (u, v) of the unit square: `cells` lattice
// cells across at the first octave, twice as many at each next one.
float tileFractal(float u, float v, int cells, int octaves, std::uint32_t seed, float gain = 0.5f)
{
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * tileNoise(u * float(cells), v * float(cells), cells, seed + std::uint32_t(octave));
        total += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    return sum / total;
}

// Sharp ridges where the noise crosses zero, as cracks and crests: about [0, 1].
float tileRidges(float u, float v, int cells, int octaves, std::uint32_t seed)
{
    return 1.0f - std::abs(tileFractal(u, v, cells, octaves, seed));
}

// ---- noise on the sphere, for the moon ------------------------------------------------


// Gradient noise in space. About [-1, 1].
float spaceNoise(Vec3 p, std::uint32_t seed)
{
    float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    int ix = int(fx), iy = int(fy), iz = int(fz);
    Vec3 d{p.x - fx, p.y - fy, p.z - fz};
    auto corner = [&](int cx, int cy, int cz) {
        std::uint32_t h = hash(std::uint32_t(ix + cx), std::uint32_t(iy + cy), std::uint32_t(iz + cz), seed);
        Vec3 g{signedUnit(h), signedUnit(h >> 16), signedUnit(hash(h))};
        return dot(g, Vec3{d.x - float(cx), d.y - float(cy), d.z - float(cz)});
    };
    float u = fade(d.x), v = fade(d.y), w = fade(d.z);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), u), x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), u);
    float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), u), x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float spaceFractal(Vec3 p, float frequency, int octaves, std::uint32_t seed)
{
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * spaceNoise(Vec3{p.x * frequency, p.y * frequency, p.z * frequency}, seed + std::uint32_t(octave));
        total += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / total;
}

// ---- images and files ----------------------------------------------------------------

struct Image {
    int width, height;
    std::vector<Color> pixels;  // top row first

    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    Color& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Fills an image from a function of the pixel centre in the unit square.
Image paint(int size, const std::function<Color(float u, float v)>& shade)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.at(x, y) = shade((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
    return image;
}

std::uint8_t toByte(float x)
{
    return std::uint8_t(std::lround(clamp01(x) * 255.0f));
}

bool save(const Image& image, bool withAlpha, const std::string& path)
{
    int bytes = withAlpha ? 4 : 3;
    FIBITMAP* bitmap = FreeImage_Allocate(image.width, image.height, bytes * 8);
    if (!bitmap)
        return false;
    for (int y = 0; y < image.height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* row = FreeImage_GetScanLine(bitmap, image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            Color c = image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            BYTE* px = row + x * bytes;
            px[FI_RGBA_RED] = toByte(c.r);
            px[FI_RGBA_GREEN] = toByte(c.g);
            px[FI_RGBA_BLUE] = toByte(c.b);
            // Alpha carries data here, not coverage, and never reaches 0: image
            // tools may drop the colour of texels that are wholly transparent.
            if (withAlpha)
                px[FI_RGBA_ALPHA] = std::max<std::uint8_t>(toByte(c.a), 1);
        }
    }
    bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), PNG_DEFAULT);
    FreeImage_Unload(bitmap);
    return saved;
}

// ---- the ground images ------------------------------------------------------------------

// The terrain shader reads its six grounds from two images: "desert.png" holds
// the patterns of sand, desert rock, mountain rock and grass in its four
// channels, and the shader gives each its colours (coast and snow reuse the
// sand's and the rock's patterns). One lookup thus serves four grounds. Each
// pattern runs from 0 (the ground's darkest) to 1 (its lightest).
//
// The terrain has no mipmaps, so the packed image repeats slowly enough to
// show about one texel per pixel from the start-up distance: 512 texels over
// 6.25 model units, as the terrain shader's groundRepeat of 0.16 repeats it.
// The patterns' features are sized for that tile.
constexpr int groundSize = 512;

// Sand: dune ripples that wind across the tile, patches and grain.
float sand(float u, float v)
{
    float warp = tileFractal(u, v, 10, 3, 11);
    float ripples = 0.5f + 0.5f * std::sin(2.0f * pi * (15.0f * u + 8.0f * v + 1.5f * warp));
    float patches = tileFractal(u, v, 8, 4, 12);
    float grain = tileFractal(u, v, 80, 2, 13);
    return clamp01(0.5f * clamp01(0.5f + patches) + 0.3f * ripples + 0.2f * (0.5f + 0.5f * grain));
}

// Desert rock: strata, bent by noise, with darker clefts.
float desertRock(float u, float v)
{
    float bend = tileFractal(u, v, 8, 3, 21);
    float strata = 0.5f + 0.5f * std::sin(2.0f * pi * (22.0f * v + 2.0f * bend));
    float clefts = smoothstep(0.75f, 0.95f, tileRidges(u, v, 12, 2, 22));
    float patches = tileFractal(u, v, 10, 4, 23);
    float grain = tileFractal(u, v, 80, 2, 24);
    float shade = clamp01(0.45f * strata + 0.3f + 0.6f * patches);
    return clamp01(shade * (1.0f - 0.35f * clefts) * (0.9f + 0.1f * (0.5f + 0.5f * grain)));
}

// Mountain rock: lighter and darker faces, soft crests and clefts.
float mountainRock(float u, float v)
{
    float faces = tileFractal(u, v, 10, 5, 31, 0.55f);
    float crests = smoothstep(0.6f, 0.95f, tileRidges(u, v, 12, 3, 32));
    float clefts = smoothstep(0.8f, 0.96f, tileRidges(u, v, 18, 2, 33));
    float grain = tileFractal(u, v, 80, 2, 34);
    float shade = clamp01(0.5f + faces + 0.25f * crests);
    return clamp01(shade * (1.0f - 0.3f * clefts) * (0.9f + 0.1f * (0.5f + 0.5f * grain)));
}

// Grass: dark stands of trees (0) in light meadows (1), with grain.
float grass(float u, float v)
{
    float woods = smoothstep(0.05f, 0.3f, tileFractal(u, v, 10, 4, 41));
    float grain = tileFractal(u, v, 60, 2, 43);
    return clamp01((1.0f - 0.8f * woods) * (0.85f + 0.15f * (0.5f + 0.5f * grain)));
}

// The four patterns, in the channels red, green, blue and alpha.
Color groundPatterns(float u, float v)
{
    return {sand(u, v), desertRock(u, v), mountainRock(u, v), grass(u, v)};
}

// The five other ground files are still loaded, though the shader samples none
// of them: each holds a small grey swatch of a pattern, which costs start-up
// little.
constexpr int swatchSize = 4;

std::function<Image()> swatch(float (*pattern)(float, float))
{
    return [pattern] {
        return paint(swatchSize, [pattern](float u, float v) {
            float shade = pattern(u, v);
            return Color{shade, shade, shade};
        });
    };
}

// The broad noise map: four independent channels of smooth fractal noise in
// [0, 1], each with its own scale. It repeats 0.7 times per model unit, so 128
// texels give about one per pixel from the start-up distance.
constexpr int broadSize = 128;

Color broadNoise(float u, float v)
{
    constexpr std::array<int, 4> cells = {2, 3, 4, 6};
    auto channel = [&](int i) { return clamp01(0.5f + 0.9f * tileFractal(u, v, cells[i], 3, 101u + 10u * std::uint32_t(i))); };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// The fine map brings detail to the ground: in red a height of two octaves,
// 20 and 40 cells across the tile (one model unit), which breaks up the
// coastlines and casts small reliefs (its finest cells span about two pixels
// from the start-up distance, where no finer wave could be drawn without
// flickering), its slopes along the tile's two axes in green and blue (mapped
// from [-fineSlopeRange, fineSlopeRange] to [0, 1], in height per tile width),
// and in alpha a finer grain for close views.
constexpr int fineSize = 512;
constexpr float fineSlopeRange = 36.0f;  // the terrain shader's fineSlopeRange
// The fine height stays above -fineLowest (the terrain shader's fineLowest),
// which lets the shader's coastline move only seaward. The noise reaches
// about -0.38, so the bound does not change the map.
constexpr float fineLowest = 0.4f;

float fineHeight(float u, float v)
{
    return std::max(0.5f * tileFractal(u, v, 20, 2, 201), -fineLowest);
}

Color fineDetail(float u, float v)
{
    // Slopes from the height one texel to either side (the noise wraps).
    constexpr float step = 1.0f / fineSize;
    float alongU = (fineHeight(u + step, v) - fineHeight(u - step, v)) / (2.0f * step);
    float alongV = (fineHeight(u, v + step) - fineHeight(u, v - step)) / (2.0f * step);
    auto slope = [](float x) { return clamp01(0.5f + 0.5f * x / fineSlopeRange); };
    float grain = tileFractal(u, v, 40, 2, 251);
    return {clamp01(0.5f + fineHeight(u, v)), slope(alongU), slope(alongV), clamp01(0.5f + 0.8f * grain)};
}

// ---- the moons ------------------------------------------------------------------------------

// The two moons share one mesh and one pair of maps, so the maps hold both:
// "moonfull.png" has the first moon's brightness in red and the second's in
// green, "normal.png" the first moon's slopes in red and green and the
// second's in blue and alpha. The moon shader tells the moons apart by their
// orbits.
constexpr int moonWidth = 512;
constexpr int moonHeight = 256;

// Craters reach out to their rim's foot, this many radii from their centre.
constexpr float craterReach = 1.5f;

struct Crater {
    Vec3 center;    // unit vector
    float radius;   // angular radius, radians
    float depth;
    float reachCosine;  // cosine of the angle the crater reaches out to
};

// What makes one moon unlike the other.
struct MoonStyle {
    std::uint32_t seed;
    int craterCount;
    float smallest, largest;  // angular radii of the craters
    float sizeSkew;           // the higher, the fewer large craters
    float mariaFrequency;     // of the dark plains' noise
    float mariaLevel;         // noise above which the plains lie: the lower, the more plains
    float roughness;          // height of the rolling ground between the craters
};

constexpr MoonStyle moonStyles[2] = {
    // Old and battered: craters everywhere, several large basins, few plains.
    {7, 700, 0.010f, 0.26f, 3.0f, 1.6f, 0.15f, 0.15f},
    // Younger: wide dark plains with fewer, mostly small craters.
    {19, 350, 0.008f, 0.16f, 5.0f, 1.1f, -0.1f, 0.08f},
};

// Many small craters, few large ones.
std::vector<Crater> craters(const MoonStyle& style)
{
    Random random(style.seed);
    std::vector<Crater> result;
    for (int i = 0; i < style.craterCount; ++i) {
        float y = 2.0f * random.next() - 1.0f;
        float around = 2.0f * pi * random.next();
        float ring = std::sqrt(1.0f - y * y);
        float size = random.next();
        float radius = style.smallest * std::pow(style.largest / style.smallest, std::pow(size, style.sizeSkew));
        float depth = 0.6f + 0.4f * random.next();
        result.push_back({{ring * std::cos(around), y, ring * std::sin(around)}, radius, depth, std::cos(craterReach * radius)});
    }
    return result;
}

// The unit direction of the moon map's point (u, v).
Vec3 moonDirection(float u, float v)
{
    float longitude = (u - 0.5f) * 2.0f * pi;
    float latitude = (v - 0.5f) * pi;
    return {-std::cos(longitude) * std::cos(latitude), std::sin(latitude), -std::sin(longitude) * std::cos(latitude)};
}

// A crater's relief at `x` crater radii from its centre: a bowl, a raised rim,
// then nothing. The rim's bell is lowered by its value at craterReach, so the
// relief comes down to 0 there instead of stepping to it: a step is a line of
// steep slopes one texel wide, steepest near the poles, where a texel of
// longitude is shortest.
float craterRelief(float x)
{
    auto bell = [](float at) { return std::exp(-std::pow((at - 1.0f) / 0.25f, 2.0f)); };
    float rim = 0.35f * (bell(x) - bell(craterReach));
    return (x < 1.0f ? x * x - 1.0f : 0.0f) + rim;
}

struct MoonSurface {
    std::vector<float> height;        // per pixel, top row first
    std::vector<float> brightness;    // likewise, 0 to 1
};

MoonSurface moonSurface(const MoonStyle& style)
{
    std::vector<Crater> field = craters(style);
    MoonSurface surface;
    surface.height.resize(std::size_t(moonWidth) * moonHeight);
    surface.brightness.resize(surface.height.size());
    for (int y = 0; y < moonHeight; ++y) {
        for (int x = 0; x < moonWidth; ++x) {
            Vec3 d = moonDirection((float(x) + 0.5f) / moonWidth, (float(y) + 0.5f) / moonHeight);
            float maria = smoothstep(style.mariaLevel + 0.1f, style.mariaLevel - 0.1f,
                                     spaceFractal(d, style.mariaFrequency, 4, style.seed + 1));
            // The plains are lava that flooded the ground: flatter and lower.
            float h = style.roughness * (1.0f - 0.7f * maria) * spaceFractal(d, 6.0f, 5, style.seed + 2) - 0.05f * maria;
            float freshness = 0.0f, rims = 0.0f, floors = 0.0f;
            for (const Crater& c : field) {
                float cosine = dot(d, c.center);
                if (cosine <= c.reachCosine)
                    continue;
                float across = std::acos(std::min(cosine, 1.0f)) / c.radius;
                h += c.depth * c.radius * craterRelief(across);
                // Small craters are young: bright all over. Large ones have
                // bright rims and darker floors.
                freshness = std::max(freshness, (1.0f - across / craterReach) * smoothstep(0.05f, 0.015f, c.radius));
                rims = std::max(rims, std::exp(-std::pow((across - 1.0f) / 0.12f, 2.0f)));
                floors = std::max(floors, smoothstep(0.9f, 0.5f, across));
            }
            std::size_t i = std::size_t(y) * moonWidth + std::size_t(x);
            surface.height[i] = h;
            float mottling = spaceFractal(d, 12.0f, 3, style.seed + 3);
            float shade = (0.62f - 0.28f * maria) * (0.92f + 0.12f * mottling) * (1.0f + 0.2f * rims - 0.12f * floors);
            surface.brightness[i] = clamp01(shade + (0.8f - shade) * 0.5f * freshness);
        }
    }
    return surface;
}

// Slopes of the height, east (across) and north (up the latitudes), in height
// per radian, mapped from [-moonSlopeRange, moonSlopeRange] to [0, 1]. The
// crater walls of the first moon reach about 3.3 at the 99th percentile and
// 6.5 at most: this range clips 0.3 % of its slopes (the second moon's 0.01 %),
// and one level is still 0.03. The moon shader (moonTerrain.frag.glsl) reads
// the map with the same moonSlopeRange.
constexpr float moonSlopeRange = 4.0f;

struct Slopes {
    std::vector<float> east, north;
};

Slopes moonSlopes(const std::vector<float>& height)
{
    Slopes slopes{std::vector<float>(height.size()), std::vector<float>(height.size())};
    auto h = [&](int x, int y) {
        x = (x + moonWidth) % moonWidth;
        y = std::clamp(y, 0, moonHeight - 1);
        return height[std::size_t(y) * moonWidth + std::size_t(x)];
    };
    float step = 2.0f * pi / moonWidth;  // radians per pixel along the equator and the meridians
    for (int y = 0; y < moonHeight; ++y) {
        float latitude = ((float(y) + 0.5f) / moonHeight - 0.5f) * pi;
        float across = step * std::max(std::cos(latitude), 0.05f);
        for (int x = 0; x < moonWidth; ++x) {
            std::size_t i = std::size_t(y) * moonWidth + std::size_t(x);
            // Rows run from the south pole up, so north is the next row.
            slopes.east[i] = (h(x + 1, y) - h(x - 1, y)) / (2.0f * across);
            slopes.north[i] = (h(x, y + 1) - h(x, y - 1)) / (2.0f * step);
        }
    }
    return slopes;
}

float slopeChannel(float slope)
{
    return clamp01(0.5f + 0.5f * slope / moonSlopeRange);
}

struct MoonMaps {
    Image brightness{moonWidth, moonHeight};
    Image slopes{moonWidth, moonHeight};
};

MoonMaps moonMaps()
{
    MoonSurface first = moonSurface(moonStyles[0]), second = moonSurface(moonStyles[1]);
    Slopes firstSlopes = moonSlopes(first.height), secondSlopes = moonSlopes(second.height);
    MoonMaps maps;
    for (std::size_t i = 0; i < maps.brightness.pixels.size(); ++i) {
        maps.brightness.pixels[i] = {first.brightness[i], second.brightness[i], 0.0f};
        maps.slopes.pixels[i] = {slopeChannel(firstSlopes.east[i]), slopeChannel(firstSlopes.north[i]),
                                 slopeChannel(secondSlopes.east[i]), slopeChannel(secondSlopes.north[i])};
    }
    return maps;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string directory = std::string(argv[1]) + "/";

    struct Output {
        const char* name;
        bool withAlpha;
        std::function<Image()> make;
    };
    MoonMaps moon = moonMaps();
    // The file names are the viewer's, though some no longer say what they
    // hold: "desert.png" holds all four ground patterns, "normal.png" the two
    // moons' slopes, and the five swatches after it are bound but not sampled.
    std::vector<Output> outputs = {
        {"terrain_mix.png", true, [] { return paint(broadSize, broadNoise); }},
        {"terrain_mix2.png", true, [] { return paint(fineSize, fineDetail); }},
        {"desert.png", true, [] { return paint(groundSize, groundPatterns); }},
        {"desertRock.png", false, swatch(desertRock)},
        {"mountainTop.png", false, swatch(mountainRock)},
        {"green.png", false, swatch(grass)},
        {"snow.png", false, swatch(mountainRock)},
        {"coast.png", false, swatch(sand)},
        {"moonfull.png", false, [&] { return moon.brightness; }},
        {"normal.png", true, [&] { return moon.slopes; }},
    };
    for (const Output& output : outputs) {
        std::string path = directory + output.name;
        if (!save(output.make(), output.withAlpha, path)) {
            std::fprintf(stderr, "imagegen: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
