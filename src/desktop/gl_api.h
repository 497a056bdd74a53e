#pragma once
// The OpenGL the desktop code draws with: desktop OpenGL 3.3 core through libepoxy, or OpenGL
// ES 3.0 (WebGL 2) in the browser, whose headers stand in for libepoxy's there. The renderer
// keeps to the calls and formats both have, so one renderer serves both.
#include <epoxy/gl.h>

namespace mw::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool kEs = true;
// Precision lines too: an ES fragment shader has no default float precision.
inline constexpr const char* kShaderVersion =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
inline constexpr const char* kUiShaderVersion = "#version 300 es";
#else
inline constexpr bool kEs = false;
inline constexpr const char* kShaderVersion = "#version 330 core\n";
inline constexpr const char* kUiShaderVersion = "#version 330 core";
#endif

}  // namespace mw::gl
