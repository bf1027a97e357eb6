// What the X server shows of a window, for checking that frames reach it.
#pragma once

#include "tarnveld/glfw.hpp"

namespace gltest {

// The colour (0xRRGGBB) of the window's pixel at (x, y), counted from its top
// left, read over a connection of our own. The server may still be taking in
// the last swap, so it is asked again until the pixel is `expected` or a second
// has passed; ~0 when the display cannot be opened.
unsigned long screenPixel(GLFWwindow* window, int x, int y, unsigned long expected);

}  // namespace gltest
