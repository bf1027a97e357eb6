#include "tarnveld/img.hpp"

#include <algorithm>

#include "tarnveld/glfw.hpp"
#include "tarnveld/paths.hpp"

namespace tarnveld {

namespace freeimage {

#define TARNVELD_DEFINE_FREEIMAGE(name) decltype(&::name) name = nullptr;
TARNVELD_FREEIMAGE_ENTRY_POINTS(TARNVELD_DEFINE_FREEIMAGE)
#undef TARNVELD_DEFINE_FREEIMAGE

bool missingSymFunc(std::string_view name) {
#define TARNVELD_FREEIMAGE_NAME(name) #name,
    static constexpr std::string_view requiredNames[] = {TARNVELD_FREEIMAGE_ENTRY_POINTS(TARNVELD_FREEIMAGE_NAME)};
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

}  // namespace tarnveld
