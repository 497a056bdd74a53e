#pragma once
// The web build's <epoxy/gl.h>: WebGL 2 is OpenGL ES 3.0, whose entry points emscripten links
// directly, so no loader is needed.
#include <GLES3/gl3.h>
