// Image decoding through FreeImage, opened at run time from the library
// directory: the start-up step with the library's required entry points, and
// loadTexture, which decodes an image file into a new 2D texture.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "tarnveld/source.hpp"
#include "tarnveld/texture.hpp"

// The FreeImage entry points the module calls, listed once: X(name) per entry
// point. loadTexture cannot do without the required ones. The optional ones
// bring pixel types that have no direct 32-bit conversion (16-bit grey, float
// and other non-standard types) to a standard bitmap first; a library without
// them leaves such images undecodable.
#define TARNVELD_FREEIMAGE_REQUIRED_ENTRY_POINTS(X)                                                           \
    X(FreeImage_OpenMemory) X(FreeImage_CloseMemory) X(FreeImage_GetFileTypeFromMemory)                      \
    X(FreeImage_LoadFromMemory) X(FreeImage_Unload) X(FreeImage_ConvertTo32Bits) X(FreeImage_GetWidth)       \
    X(FreeImage_GetHeight) X(FreeImage_GetPitch) X(FreeImage_ConvertToRawBits)
#define TARNVELD_FREEIMAGE_OPTIONAL_ENTRY_POINTS(X) \
    X(FreeImage_GetImageType) X(FreeImage_ConvertTo8Bits) X(FreeImage_ConvertToStandardType) X(FreeImage_ToneMapping)
#define TARNVELD_FREEIMAGE_ENTRY_POINTS(X) \
    TARNVELD_FREEIMAGE_REQUIRED_ENTRY_POINTS(X) TARNVELD_FREEIMAGE_OPTIONAL_ENTRY_POINTS(X)

namespace tarnveld {

// The FreeImage entry points, resolved by the start-up step; an optional one
// that the library lacks stays null and is never called.
namespace freeimage {
#define TARNVELD_DECLARE_FREEIMAGE(name) extern decltype(&::name) name;
TARNVELD_FREEIMAGE_ENTRY_POINTS(TARNVELD_DECLARE_FREEIMAGE)
#undef TARNVELD_DECLARE_FREEIMAGE

// True for exactly the ten required entry points above.
bool missingSymFunc(std::string_view name);
}  // namespace freeimage

// Start-up step: opens libraryDirectory() + "libfreeimage.so.3" and resolves
// the entry points above, failing with the shared-library messages of the glfw
// module.
void startUpImageLibrary();

// ---- textures from image files -------------------------------------------------

// Reads the whole file through the source, decodes it to 32-bit pixels, top row
// first, and uploads them as a new GL_RGBA8 texture (repeat-wrapped, linearly
// filtered, no mipmaps), left bound to GL_TEXTURE_2D on texture unit 0, which is
// left active. Every pixel type FreeImage decodes is converted by FreeImage:
// 16-bit channels, grey or colour, keep their high byte; float colour is
// tone-mapped; other grey types are scaled from their lowest to their highest
// value. Bytes FreeImage cannot identify, decode or convert raise a failure
// naming the source. Every FreeImage object is released on every path.
Texture loadTexture(Source<std::vector<std::uint8_t>>& source);

}  // namespace tarnveld
