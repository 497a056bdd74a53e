#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"

namespace {
mw::ClipRef clip(const char* name, float seconds) {
  auto c = std::make_shared<mw::AudioClip>();
  c->name = name;
  c->length_seconds = seconds;
  return c;
}
}  // namespace

TEST(Audio, OneShotsMixOverThePlayingClipAndEndOnTheirOwn) {
  mw::World world;
  auto& src = world.create_object("horn").add_component<mw::AudioSource>();
  src.clip = clip("engine", 1.0f);
  src.loop = true;
  src.play();
  src.play_one_shot(clip("beep", 0.2f));
  src.play_one_shot(clip("beep", 0.2f));
  EXPECT_EQ(src.voices().size(), 3u);
  mw::HeadlessRunner run(world, 0.1f);
  world.set_time_scale(0);  // sound runs in real time, not game time
  // Three frames of 0.1 seconds make 0.3, past the 0.2 second beeps but inside the 1 second engine
  // clip.
  run.frames(3);
  ASSERT_EQ(src.voices().size(), 1u);
  EXPECT_EQ(src.voices()[0].clip->name, "engine");
  // Two more seconds take the engine past its length twice.
  run.frames(20);
  EXPECT_TRUE(src.is_playing()) << "a looping clip keeps playing";
  src.stop();
  EXPECT_TRUE(src.voices().empty());
  // The log has one entry per start, in order, so the engine's repeats add nothing.
  EXPECT_EQ(mw::audio(world).played(), (std::vector<std::string>{"engine", "beep", "beep"}));
}

TEST(Audio, GlobalVolumeIsClampedAndHiddenSourcesFallSilent) {
  mw::World world;
  mw::audio(world).set_global_volume(3);
  EXPECT_FLOAT_EQ(mw::audio(world).global_volume(), 1.0f);
  mw::audio(world).set_global_volume(-1);
  EXPECT_FLOAT_EQ(mw::audio(world).global_volume(), 0.0f);
  auto& o = world.create_object("radio");
  auto& src = o.add_component<mw::AudioSource>();
  src.clip = clip("tune", 5);
  src.play();
  EXPECT_EQ(mw::audio(world).sources().size(), 1u);
  // Hiding the object drops its source from the list and stops playback at once, with no frame in
  // between.
  o.set_active(false);
  EXPECT_TRUE(mw::audio(world).sources().empty());
  EXPECT_FALSE(src.is_playing());
}

// Each source registers with the world its object belongs to, whichever world was made last.
TEST(Audio, TwoWorldsKeepTheirOwnSources) {
  mw::World first;
  mw::World second;
  auto& a = first.create_object("a").add_component<mw::AudioSource>();
  a.clip = clip("first", 1);
  a.play();
  auto& b = second.create_object("b").add_component<mw::AudioSource>();
  b.clip = clip("second", 1);
  b.play();
  mw::audio(second).set_global_volume(0.25f);
  EXPECT_EQ(mw::audio(first).sources(), (std::vector<mw::AudioSource*>{&a}));
  EXPECT_EQ(mw::audio(second).sources(), (std::vector<mw::AudioSource*>{&b}));
  EXPECT_EQ(mw::audio(first).played(), (std::vector<std::string>{"first"}));
  EXPECT_FLOAT_EQ(mw::audio(first).global_volume(), 1.0f);
}

// A source set to play on awake plays the clip it is given after it was added (the scene
// builder and the game's own code set the clip once the component exists), and again each
// time it is enabled.
TEST(Audio, PlayOnAwakeTakesTheClipSetAfterTheSourceWasAdded) {
  mw::World world;
  mw::HeadlessRunner run(world, 1.0f / 60);
  auto& o = world.create_object("engine");
  auto& src = o.add_component<mw::AudioSource>();
  src.play_on_awake = true;
  src.loop = true;
  src.clip = clip("hum", 1);
  run.frames(1);
  EXPECT_TRUE(src.is_playing());
  o.set_active(false);
  o.set_active(true);
  EXPECT_TRUE(src.is_playing());
  EXPECT_EQ(mw::audio(world).played(), (std::vector<std::string>{"hum", "hum"}));
}
