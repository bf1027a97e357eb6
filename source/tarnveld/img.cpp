#include "tarnveld/img.hpp"

#include <algorithm>
#include <memory>

#include "tarnveld/gl.hpp"
#include "tarnveld/glfw.hpp"
#include "tarnveld/paths.hpp"

namespace tarnveld {

namespace freeimage {

#define TARNVELD_DEFINE_FREEIMAGE(name) decltype(&::name) name = nullptr;
TARNVELD_FREEIMAGE_ENTRY_POINTS(TARNVELD_DEFINE_FREEIMAGE)
#undef TARNVELD_DEFINE_FREEIMAGE

bool missingSymFunc(std::string_view name) {
#define TARNVELD_FREEIMAGE_NAME(name) #name,
    static constexpr std::string_view requiredNames[] = {
        TARNVELD_FREEIMAGE_REQUIRED_ENTRY_POINTS(TARNVELD_FREEIMAGE_NAME)};
#undef TARNVELD_FREEIMAGE_NAME
    return std::ranges::find(requiredNames, name) != std::end(requiredNames);
}

}  // namespace freeimage

namespace {

#define TARNVELD_FREEIMAGE_ENTRY(name) \
    {#name, [](void* p) { freeimage::name = reinterpret_cast<decltype(freeimage::name)>(p); }},
constexpr EntryPoint freeImageEntryPoints[] = {TARNVELD_FREEIMAGE_ENTRY_POINTS(TARNVELD_FREEIMAGE_ENTRY)};
#undef TARNVELD_FREEIMAGE_ENTRY

}  // namespace

void startUpImageLibrary() {
    SharedLibrary::open({libraryDirectory() + "libfreeimage.so.3"})
        .resolve(freeImageEntryPoints, freeimage::missingSymFunc);
}

// ---- textures from image files -------------------------------------------------

namespace {

struct CloseMemory {
    void operator()(FIMEMORY* stream) const { freeimage::FreeImage_CloseMemory(stream); }
};
struct Unload {
    void operator()(FIBITMAP* bitmap) const { freeimage::FreeImage_Unload(bitmap); }
};
using Stream = std::unique_ptr<FIMEMORY, CloseMemory>;
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

[[noreturn]] void undecodable(const Source<std::vector<std::uint8_t>>& source) {
    throw Exception("Image file " + source.description() + " could not be decoded");
}

// The result of an optional entry point, or no bitmap when the library lacks it.
template <auto& entryPoint, typename... Arguments>
Bitmap optionalConversion(Arguments... arguments) {
    return Bitmap(entryPoint ? entryPoint(arguments...) : nullptr);
}

// FreeImage's own route to a standard bitmap for a pixel type without a direct
// 32-bit conversion: 16-bit grey keeps its high byte, as 16-bit colour channels
// do in the 32-bit conversion; float colour is tone-mapped for display by the
// adaptive logarithmic operator FITMO_DRAGO03 at its default gamma 2.2 and
// exposure 0; any other grey type is scaled linearly, its lowest value to 0 and
// its highest to 255.
Bitmap standardBitmap(FIBITMAP* decoded) {
    if (!freeimage::FreeImage_GetImageType) return nullptr;
    switch (freeimage::FreeImage_GetImageType(decoded)) {
    case FIT_UINT16: return optionalConversion<freeimage::FreeImage_ConvertTo8Bits>(decoded);
    case FIT_RGBF:
    case FIT_RGBAF: return optionalConversion<freeimage::FreeImage_ToneMapping>(decoded, FITMO_DRAGO03, 0.0, 0.0);
    default: return optionalConversion<freeimage::FreeImage_ConvertToStandardType>(decoded, TRUE);
    }
}

// The decoded image with 32 bits per pixel: converted directly when FreeImage
// can (bitmaps of 1 to 32 bits, 16-bit colour), otherwise through a standard
// bitmap. Null when FreeImage cannot convert it.
Bitmap convertTo32Bits(FIBITMAP* decoded) {
    if (Bitmap converted{freeimage::FreeImage_ConvertTo32Bits(decoded)}) return converted;
    const Bitmap standard = standardBitmap(decoded);
    return Bitmap(standard ? freeimage::FreeImage_ConvertTo32Bits(standard.get()) : nullptr);
}

const TextureParameters imageParameters = {
    {GL_TEXTURE_WRAP_S, GL_REPEAT},
    {GL_TEXTURE_WRAP_T, GL_REPEAT},
    {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
};

}  // namespace

Texture loadTexture(Source<std::vector<std::uint8_t>>& source) {
    std::vector<std::uint8_t> bytes = source.read();
    // Declared in acquisition order, so they are released last acquired first.
    const Stream stream(freeimage::FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size())));
    const FREE_IMAGE_FORMAT format = freeimage::FreeImage_GetFileTypeFromMemory(stream.get(), 0);
    if (format == FIF_UNKNOWN) undecodable(source);
    const Bitmap decoded(freeimage::FreeImage_LoadFromMemory(format, stream.get(), 0));
    if (!decoded) undecodable(source);
    const Bitmap converted = convertTo32Bits(decoded.get());
    if (!converted) undecodable(source);

    const unsigned width = freeimage::FreeImage_GetWidth(converted.get());
    const unsigned height = freeimage::FreeImage_GetHeight(converted.get());
    const unsigned pitch = freeimage::FreeImage_GetPitch(converted.get());
    std::vector<std::uint8_t> pixels(std::size_t(pitch) * height, 0);
    freeimage::FreeImage_ConvertToRawBits(pixels.data(), converted.get(), int(pitch), 32, 0xFF0000, 0xFF00, 0xFF,
                                          TRUE);

    const Texture texture = Texture::empty(GL_TEXTURE_2D, imageParameters);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return texture;
}

}  // namespace tarnveld
