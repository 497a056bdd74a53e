#include "run/hud/LimitSign.h"

#include <cctype>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

std::string LimitSign::NumberOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    else if (!digits.empty()) break;
  }
  return digits;
}

void LimitSign::start() {
  // The line stays for whoever reads it; the sign draws the number instead.
  if (source) source->game_object().set_active(false);
  update();
}

void LimitSign::update() {
  if (!source || !number) return;
  const std::string n = NumberOf(source->text);
  if (number->text != n) number->text = n;
}
