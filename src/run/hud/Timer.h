#pragma once
// The run's clock: counts a timed career level down and fails it at zero, counts up in every
// other case; advances in physics steps from the start of the run until it is decided (the
// finish, time over or too many mistakes).
#include <string>

#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class Text;
}

class Timer : public mw::Component {
 public:
  // The world's one Timer (null while there is none).
  static Timer* of(const mw::World& w) { return game::the_one<Timer>(w); }

  mw::Text* timerLabel = nullptr;
  float time = 0;      // elapsed
  float tempTime = 0;  // shown

  void on_create() override { game::claim(world(), *this); }
  void on_destroy() override;
  void start() override;
  void fixed_update() override;

  int getStars() const;
  void resetTime();

  // "{0:00} : {1:00}": 121.4 s is "02 : 01".
  static std::string Format(float seconds);

 private:
  void Display();
};
