#pragma once
// The speed-limit sign of the driving screen: a round sign showing the limit's number alone,
// read from the limit's text line (which the rules keep, "Limit \n40KM/H"), so the sign follows
// every change of limit without knowing who sets it.
#include <string>

#include "platform/core/component.h"

namespace mw {
class Text;
}

class LimitSign : public mw::Component {
 public:
  mw::Text* source = nullptr;  // the limit's text line; hidden, it is read only
  mw::Text* number = nullptr;  // drawn on the sign
  void start() override;
  void update() override;

  // The digits of the text ("Limit \n40KM/H" -> "40"); empty when it has none.
  static std::string NumberOf(const std::string& text);
};
