#pragma once
// The system clipboard through SDL, for the share call (platform/core/share.h).
#include <SDL.h>

#include <string>

#include "platform/core/share.h"

namespace mw {

class SdlClipboard : public Clipboard {
 public:
  Status set_text(const std::string& text) override {
    if (SDL_SetClipboardText(text.c_str()) != 0) return Error{std::string("SDL: ") + SDL_GetError()};
    return {};
  }
};

}  // namespace mw
