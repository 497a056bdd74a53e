#pragma once
// A solid line: its volume, or the pieces of it that follow a bend, each a child carrying a
// SolidLineTrigger of its own under the line's. The line counts what touches any of its pieces:
// the player's car coming onto it is one fine, however long it stays and over however many
// pieces it runs; once it has left the line wholly, coming onto it again is the next.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace mw {
class Collider;
}

class SolidLineTrigger : public mw::Component {
 public:
  std::int32_t amount = 100;  // XP
  void on_trigger_enter(mw::Collider& other) override;
  void on_trigger_exit(mw::Collider& other) override;

 private:
  // The line a piece belongs to: the outermost SolidLineTrigger above it, or itself.
  SolidLineTrigger& line();
  struct Touch {
    const mw::Collider* collider;
    int pieces;
  };
  std::vector<Touch> touching_;  // on the line's own trigger
};
