/*
 * Ages and moves the puffs, removes those past their life, then adds new ones at a steady rate.
 * Puffs from emit() share the same list and the same limit as those update() makes.
 */
#include "platform/render/render.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace mw {

bool ParticleSystem::emit(const Particle& p) {
  if (particles_.size() >= max_particles) return false;
  particles_.push_back(p);
  return true;
}

void ParticleSystem::update() {
  const float dt = time().delta_time;
  for (auto& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    // The loss is capped at the whole velocity: damping 1.5 with a 1 second step would otherwise
    // give a factor of -0.5 and send the puff backwards.
    p.velocity = p.velocity * (1.0f - std::min(1.0f, damping * dt));
    p.size = lerp(p.start_size, p.end_size, std::min(1.0f, p.age / p.life));
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!emitting) {
    carry_ = 0;
    return;
  }
  // Fractions carry over: rate 30 and a 0.05 second step add 1.5, so one puff appears and half
  // waits.
  carry_ += rate * dt;
  // The world's one random source, so a seeded run repeats its smoke too.
  auto jitter = [this] { return world().random().range(-0.5f, 0.5f); };
  const Vec3 origin = game_object().position();
  while (carry_ >= 1 && particles_.size() < max_particles) {
    carry_ -= 1;
    Particle p;
    p.position = origin + Vec3{jitter() * 0.3f, 0, jitter() * 0.3f};
    p.velocity = initial_velocity + Vec3{jitter(), jitter() * 0.3f, jitter()};
    p.life = lifetime * (0.8f + 0.4f * (jitter() + 0.5f));
    p.size = p.start_size = start_size;
    p.end_size = end_size;
    p.color = color;
    particles_.push_back(p);
  }
  // While the system is full the debt stays at one puff, so there is no burst once room returns.
  if (carry_ > 1) carry_ = 1;
}

}  // namespace mw
