// One second of what a driving scene sounds like, mixed a frame at a time at 44.1 kHz: the
// engine at speed and under load, the wind, tyres squealing, and a blinker click and a chime
// mixed over them. Real time is one second per second; the mixer should need a small part of it.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

using namespace mw;

void BM_MixOneSecondOfDriving(benchmark::State& state) {
  World world;
  auto& car = world.create_object("Car");
  auto engine = std::make_shared<synth::EngineSynth>(4);
  auto wind = std::make_shared<synth::WindSynth>();
  auto tyres = std::make_shared<synth::TyreSynth>();
  for (std::shared_ptr<SoundGenerator> g : {std::shared_ptr<SoundGenerator>(engine), std::shared_ptr<SoundGenerator>(wind),
                                            std::shared_ptr<SoundGenerator>(tyres)}) {
    auto& s = car.add_component<AudioSource>();
    s.generator = g;
    s.play();
  }
  auto& fx = car.add_component<AudioSource>();
  AudioSystem& a = audio(world);
  float rpm = 2500;
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) {
      rpm = rpm > 6000 ? 2500 : rpm + 40;
      engine->set(rpm, 0.8f, true);
      wind->set(90);
      tyres->set(0.7f, 90);
      if (frame % 24 == 0) fx.play_one_shot(synth::relay_click(true));
      benchmark::DoNotOptimize(a.mixer().mix_for(a, 1.0 / 60, Mixer::kRate).data());
    }
  }
  state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecondOfDriving)->Unit(benchmark::kMillisecond);

}  // namespace
