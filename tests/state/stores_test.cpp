// The player and promotion stores: seeding, colour strings, atomic saves, recovery of an
// unreadable file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "platform/core/world.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"
#include "state/nrbf/codec.h"

namespace fs = std::filesystem;

namespace {

// Keeps a test from hanging on a read that waits for a pipe's writer: when its patience ends
// with the test still running, it opens the pipe's writing end once, which wakes such a read.
class PipeWatch {
 public:
  // The watch begins at construction, so create it before the call that might block on the pipe.
  explicit PipeWatch(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
  ~PipeWatch() { stop(); }
  // Ends the watch; true if it had to wake a reader.
  bool stop() {
    {
      std::lock_guard lock(m_);
      // Set under the mutex so that the watcher cannot test the flag, miss the notification and
      // then sleep out its full time.
      done_ = true;
    }
    cv_.notify_all();
    // The join comes before woke_ is read, so that read needs no lock. The joinable test lets the
    // destructor call stop() again after a test has done so.
    if (thread_.joinable()) thread_.join();
    return woke_;
  }

 private:
  void watch() {
    std::unique_lock lock(m_);
    // Returns the predicate's value: true when stop() asked for the end, false once ten seconds
    // have passed. A spurious wake-up does not end the wait.
    if (cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
    // Without O_NONBLOCK this open would itself wait for a reader, and stop() would then hang in
    // its join.
    int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);  // fails when nobody reads it
    if (fd >= 0) {
      // The open releases a reader stuck in its own open; the close that follows gives it end of
      // file, so a read returns too.
      woke_ = true;
      ::close(fd);
    }
  }
  std::string fifo_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool woke_ = false;
  // Must stay the last member: members are built in declaration order, and the thread uses the
  // mutex, condition and flags as soon as it starts.
  std::thread thread_;
};

// Gives each test its own folder and world, with designer records filled from the project's real
// data. Tests may edit those records before they create a store, and the stores read and write
// only in the test's folder.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("state-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    mw::log::set_stderr(false);
    // The sink holds a pointer to this fixture, so TearDown must unset it before the fixture is
    // destroyed.
    mw::log::set_sink([this](mw::log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
    auto& d = world.create_object("defaults").add_component<PlayerData>();
    // A fatal failure here makes GoogleTest skip the test body, so tests can use the designer
    // pointers without a null check.
    ASSERT_TRUE(fill_player_data(d, std::string(MARROWIND_SOURCE_DIR) + "/data").ok());
    designer = &d;
    auto& p = world.create_object("promo-defaults").add_component<PromoData>();
    ASSERT_TRUE(fill_promo_data(p, std::string(MARROWIND_SOURCE_DIR) + "/data").ok());
    promo_designer = &p;
  }
  void TearDown() override {
    mw::log::set_sink(nullptr);
    fs::remove_all(dir);
  }
  // A store created the way a scene creates it: fields set, then the object becomes live.
  PlayerDataController& player_store() {
    auto& o = world.create_object("store");
    o.set_active(false);
    auto& s = o.add_component<PlayerDataController>();
    s.defaultPlayerDataObject = &designer->game_object();
    s.dataDirectory = dir.string();
    // Activation comes last because the store has loaded or seeded its record by the time this
    // returns, and it needs the defaults and the folder for that.
    o.set_active(true);
    return s;
  }
  PromoDataController& promo_store() {
    auto& o = world.create_object("promo-store");
    o.set_active(false);
    auto& s = o.add_component<PromoDataController>();
    // Despite the field's name, the object given here carries the promotion defaults.
    s.defaultPlayerDataObject = &promo_designer->game_object();
    s.dataDirectory = dir.string();
    o.set_active(true);
    return s;
  }
  bool logged(std::string_view part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  mw::World world;
  PlayerData* designer = nullptr;
  PromoData* promo_designer = nullptr;
  // Message texts logged since SetUp, or since a test last cleared the list; logged() searches
  // them for a substring.
  std::vector<std::string> lines;
};

TEST_F(StoreTest, FirstRunSeedsFromTheDesignerDataAndSaves) {
  designer->PlayerCash = 100;
  auto& s = player_store();
  EXPECT_EQ(PlayerDataController::of(world), &s);
  const auto& r = s.playerData;
  EXPECT_EQ(r.PlayerCash, 100);  // the designer's, not the record's 100000
  ASSERT_EQ(r.CarsList.size(), designer->CarsList.size());
  // Pins the count as well, since two empty lists would pass the comparison above and skip the
  // loop.
  ASSERT_EQ(r.CarsList.size(), 6u);
  for (std::size_t i = 0; i < r.CarsList.size(); ++i) {
    const auto& c = r.CarsList[i];
    const auto& d = designer->CarsList[i];
    EXPECT_EQ(c.ID, d.ID);
    EXPECT_EQ(c.wheels.size(), d.wheels.size());
    EXPECT_EQ(c.currentFrontCamber, d.defaultFrontCamber);
    EXPECT_EQ(c.currentRearSuspension, d.defaultRearSuspension);
    // A table has one entry per level: a vehicle with maxSpeedLevel 5 gets five prices.
    EXPECT_EQ(c.speedUpgradePrice->size(), static_cast<std::size_t>(d.maxSpeedLevel));
    EXPECT_EQ(c.brakeUpgradeValues->size(), static_cast<std::size_t>(d.maxBrakeLevel));
  }
  // Three environments: first career and free roam open, the second career for cash.
  ASSERT_EQ(r.envioronmentList.size(), 3u);
  EXPECT_FALSE(r.envioronmentList[0].isLocked);
  EXPECT_TRUE(r.envioronmentList[1].isLocked);
  EXPECT_GT(r.envioronmentList[1].UnlockPrice, 0);
  EXPECT_FALSE(r.envioronmentList[2].isLocked);
  // No Save() has been called, so the file read here was written by the seeding itself.
  auto back = nrbf::decode_player(mw::files::read(s.path()).value());
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.value() == r);
}

TEST_F(StoreTest, TablesRiseByTheConstantPlusADrawAndValuesDoNotAccumulate) {
  ASSERT_FALSE(designer->CarsList.empty());
  DataContainerCar c = designer->CarsList[0];
  c.maxSpeedLevel = UpgradeLevel::Level3;
  c.speedStartLevelPrice = 500;
  c.speedUpgradePriceConstant = 100;
  c.speedUpgradeConstant = 5;
  c.maxHpLevel = UpgradeLevel::Level0;
  // One vehicle with known constants replaces the list, so the ranges below can be worked out by
  // hand.
  designer->CarsList = {c};
  // The draws are random, so fifty seeds are tried to give values outside the ranges a good chance
  // to show.
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    world.random().seed(seed);
    auto& s = player_store();
    ASSERT_EQ(s.playerData.CarsList.size(), 1u);
    const auto& car = s.playerData.CarsList[0];
    const auto& p = *car.speedUpgradePrice;
    const auto& v = *car.speedUpgradeValues;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], 500);
    // Each price is the one before plus 100 plus a draw of 1 to 9. From 500, the second lies in
    // 601 to 609 and the third in 702 to 718.
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_GE(p[i] - p[i - 1], 101);
      EXPECT_LE(p[i] - p[i - 1], 109);
    }
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], 5);
    // Each later value is the constant 5 plus a draw of 1 to 3, so 6 to 8. Were the values added
    // up like the prices, the third could reach 11.
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_GE(v[i], 6);
      EXPECT_LE(v[i], 8);
    }
    EXPECT_TRUE(car.hpUpgradePrice->empty());  // Level0: empty tables
    // With the file left in place the next pass would load this table instead of drawing a new one
    // from its seed.
    fs::remove(s.path());
    s.game_object().destroy();
  }
}

TEST_F(StoreTest, SecondLaunchReadsTheFileAndDoesNotSeedAgain) {
  auto& first = player_store();
  first.playerData.PlayerCash = 4321;
  first.playerData.BestTime = 12.5f;
  first.Save();
  auto saved = first.playerData;
  // The first store still exists here, so the check below also shows that the newest store becomes
  // the world's.
  auto& second = player_store();
  EXPECT_EQ(PlayerDataController::of(world), &second);
  EXPECT_TRUE(second.playerData == saved);
  EXPECT_TRUE(logged("Path " + second.path()));
}

TEST_F(StoreTest, AnUnreadableSaveIsKeptAsideAndTheGameStartsFresh) {
  std::string path = dir.string() + "/GameState.Gd";
  std::ofstream(path) << "not a save file";
  auto& s = player_store();
  EXPECT_EQ(s.playerData.CarsList.size(), 6u);
  EXPECT_TRUE(fs::exists(path + ".unreadable"));
  std::ifstream kept(path + ".unreadable");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a save file");
  EXPECT_TRUE(logged("could not be read"));
  // The original path holds a valid record again, so the next launch does not meet the broken
  // file.
  EXPECT_TRUE(nrbf::decode_player(mw::files::read(path).value()).ok());
  // A second broken file does not overwrite the first one kept.
  std::ofstream(path, std::ios::trunc) << "again";
  player_store();
  EXPECT_TRUE(fs::exists(path + ".unreadable-2"));
}

TEST_F(StoreTest, ARecordWithoutEnvironmentsGetsTheDesignerOnes) {
  // This file has three vehicles where the designer data has six, so the counts tell a loaded
  // record from a newly seeded one.
  auto bytes = mw::files::read(std::string(MARROWIND_TEST_DATA) + "/nrbf/fresh.bin").value();
  ASSERT_TRUE(mw::files::write_atomic(dir.string() + "/GameState.Gd", bytes).ok());
  auto& s = player_store();
  EXPECT_EQ(s.playerData.CarsList.size(), 3u);  // the file's own vehicles stay
  EXPECT_EQ(s.playerData.envioronmentList.size(), 3u);
}

TEST_F(StoreTest, ASaveThatFailsKeepsTheOldFileAndSaysWhy) {
  auto& s = player_store();
  std::string path = s.path();
  auto before = mw::files::read(path).value();
  // A file-size limit below the record's size: the write fails, the old file stays.
  s.playerData.PlayerCash = 1;
  // The limit is lowered in a child process, so the parent can go on to save without it.
  pid_t pid = ::fork();
  if (pid == 0) {
    // Otherwise the signal sent for a write past the limit would kill the child before Save()
    // could report the error.
    mw::files::ignore_file_size_signal();
    rlimit lim{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // The child reports through its exit code and leaves by _exit, which skips exit handlers and
    // static destructors that belong to the parent.
    s.Save();
    ::_exit(s.last_save_error().find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(mw::files::read(path).value(), before);
  // The child's failed save changed only its own copy of the store. The parent now saves the same
  // changed record with no limit in the way.
  s.Save();
  EXPECT_TRUE(s.last_save_error().empty());
  EXPECT_EQ(nrbf::decode_player(mw::files::read(path).value()).value().PlayerCash, 1);
  // Neither the failed save nor the good one may leave a temporary file behind.
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos);
}

namespace {
// Lowers this process's file-size limit while it lives: the soft limit, which may rise again.
struct FileSizeLimit {
  rlimit was{};
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &was);
    // The hard limit stays as it was: an unprivileged process may lower it but cannot raise it
    // again, and the destructor has to restore the old limits.
    rlimit lower{bytes, was.rlim_max};
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
  }
  // Runs at the end of the block however it is left, so saves after it are not limited.
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &was); }
};
}  // namespace

// A full disk or the file-size limit after start: the player sees at once that progress is not
// being kept, and why; the record stays in memory and the next good save writes it whole.
TEST_F(StoreTest, AFailedSaveIsOnScreenAtOnceUntilASaveOfThatFileSucceeds) {
  // Here the limit applies to the test process itself, so the signal would end the whole test
  // program.
  mw::files::ignore_file_size_signal();
  auto& player = player_store();
  auto& promo = promo_store();
  const auto& notice = mw::Notice::of(world);
  // The world is not stepped in this test, so one reading of the clock serves all the checks.
  const double now = world.time().realtime_since_startup;
  EXPECT_EQ(notice.text(now), "");
  const std::string player_fails = "Progress is not being kept: the save file cannot be written (File too large)";
  const std::string promo_fails = "Progress is not being kept: the promotion file cannot be written (File too large)";
  // Reads the file each time, so it shows what was really written and not the record in memory.
  const auto cash_on_disk = [&] { return nrbf::decode_player(mw::files::read(player.path()).value()).value().PlayerCash; };
  const auto first_cash = cash_on_disk();
  player.playerData.PlayerCash = first_cash + 7;
  {
    FileSizeLimit limit(64);  // below either record's size
    player.Save();
    EXPECT_EQ(notice.text(now), player_fails);
    promo.Save();
    EXPECT_EQ(notice.text(now), promo_fails);
  }
  EXPECT_EQ(cash_on_disk(), first_cash) << "the old file stays";
  // The amount from the failed save is still in memory, so this writes it with no further change.
  // It ends the player file's notice only.
  player.Save();
  EXPECT_EQ(cash_on_disk(), first_cash + 7);
  EXPECT_EQ(notice.text(now), promo_fails) << "the promotion file's trouble is not over";
  promo.Save();
  EXPECT_EQ(notice.text(now), "");
}

TEST_F(StoreTest, ASaveUnreadableForAnIoReasonStaysWhereItIsAndIsNeverSavedOver) {
  if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc here";
  // Reading /proc/self/mem from its start fails with EIO, as a failing disk does.
  std::string path = dir.string() + "/GameState.Gd";
  fs::create_symlink("/proc/self/mem", path);
  auto& s = player_store();
  EXPECT_NE(s.saves_held().find("Input/output error"), std::string::npos) << s.saves_held();
  EXPECT_EQ(s.playerData.CarsList.size(), 6u) << "the run goes on from a first record in memory";
  // Putting a new file in the link's place would leave a regular file here, so a surviving link
  // shows that nothing was moved or replaced.
  EXPECT_TRUE(fs::is_symlink(path)) << "seeding saved over it";
  EXPECT_FALSE(fs::exists(path + ".unreadable"));
  // An explicit save must be refused as well, not just the one made by seeding.
  s.Save();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_NE(s.last_save_error().find("not saved"), std::string::npos);
  EXPECT_TRUE(logged("could not be read"));
}

TEST_F(StoreTest, ADirectoryAHugeFileOrAPipeAtEitherSavePathIsKeptAside) {
  // The values index names and says below, so the three must keep the same order.
  enum class Kind { Directory, Huge, Pipe };
  for (bool promo : {false, true}) {
    for (Kind kind : {Kind::Directory, Kind::Huge, Kind::Pipe}) {
      const char* names[] = {", directory", ", 3 GB file", ", pipe"};
      SCOPED_TRACE(std::string(promo ? "promotion" : "player") + names[static_cast<int>(kind)]);
      std::string path = dir.string() + (promo ? "/Promodata.Gd" : "/GameState.Gd");
      fs::remove_all(path);
      // Were the last pass's kept file still here, this one would be kept under a numbered name
      // and the checks below would look at the wrong file.
      fs::remove_all(path + ".unreadable");
      if (kind == Kind::Huge) {
        std::ofstream(path) << "x";
        fs::resize_file(path, 3ull << 30);  // sparse: no disk, but 3 GB if read whole
      } else if (kind == Kind::Directory) {
        // The inner folder shows later that the directory was moved with its contents.
        fs::create_directories(path + "/inside");
      } else {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      }
      // Drops the messages of earlier passes, so the expected one must come from this store.
      lines.clear();
      std::optional<PipeWatch> watch;
      // Started before the store is created, because opening a pipe that has no writer can block
      // at once.
      if (kind == Kind::Pipe) watch.emplace(path);
      // The two stores have different types, and the conditional needs one common type; only
      // game_object() is used from it.
      auto& s = promo ? static_cast<mw::Component&>(promo_store()) : static_cast<mw::Component&>(player_store());
      if (watch) {
        EXPECT_FALSE(watch->stop()) << "the store waited for someone to write into the pipe";
      }
      const char* says[] = {"is a directory", "bytes (at most", "is a pipe"};
      EXPECT_TRUE(logged(says[static_cast<int>(kind)]));
      if (kind == Kind::Huge) {
        EXPECT_EQ(fs::file_size(path + ".unreadable"), 3ull << 30);
      } else if (kind == Kind::Directory) {
        EXPECT_TRUE(fs::exists(path + ".unreadable/inside"));
      } else {
        EXPECT_TRUE(fs::is_fifo(path + ".unreadable"));
      }
      // The path must now be an ordinary readable file, holding a record of the kind that belongs
      // to this store.
      auto onfile = mw::files::read(path);
      ASSERT_TRUE(onfile.ok()) << onfile.error();
      EXPECT_TRUE(promo ? nrbf::decode_promo(*onfile).ok() : nrbf::decode_player(*onfile).ok()) << "a first record was saved";
      s.game_object().destroy();
    }
  }
}

TEST(ColorStrings, ConvertBothWays) {
  mw::log::set_stderr(false);
  EXPECT_EQ(PlayerDataController::ColorToHex({1.0f, 0.5f, 0.0f, 1.0f}), "FF8000");  // 127.5 -> 128
  // Channels are clamped to 0 and 1 and alpha is dropped: 2 gives FF, -1 gives 00, and 0.2 x 255 =
  // 51 gives 33.
  EXPECT_EQ(PlayerDataController::ColorToHex({2.0f, -1.0f, 0.2f, 0.3f}), "FF0033");
  // Lower-case digits are accepted and alpha becomes 1. Hex 80 is 128, so 0.5 comes back as
  // 128/255, about 0.502: a round trip is not exact.
  auto c = PlayerDataController::HexToColor(std::string_view("ff8000"));
  EXPECT_EQ(c, (mw::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
  // Empty, too short, not hexadecimal and one digit short: each falls back to white.
  for (const char* bad : {"", "FFF", "GG0000", "12345"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(PlayerDataController::HexToColor(std::string_view(bad)), mw::Color::white());
  }
  EXPECT_EQ(PlayerDataController::HexToColor(NString()), mw::Color::white());
}

TEST_F(StoreTest, PromotionFileIsSeededThenKeepsItsFlags) {
  auto& s = promo_store();
  ASSERT_EQ(s.playerData.PromoListList.size(), promo_designer->PromoListList.size());
  // The test changes the entry at index 1, so there must be at least two.
  ASSERT_GT(s.playerData.PromoListList.size(), 1u);
  s.playerData.PromoListList[1].isPromoClicked = true;
  s.Save();
  auto& again = promo_store();
  ASSERT_EQ(again.playerData.PromoListList.size(), s.playerData.PromoListList.size());
  EXPECT_TRUE(again.playerData.PromoListList[1].isPromoClicked);
  EXPECT_TRUE(again.playerData == s.playerData);
}

TEST(DesignerData, BadFilesNameTheFieldAndWhatWasExpected) {
  auto dir = fs::temp_directory_path() / ("state-designer-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* text;
    const char* expect;
  };
  // The cases fail at different depths: the text itself, a rule on the list, a field's type, and a
  // field missing inside a list element, whose index the path must show.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"PlayerCash":1,"CurrentPlayerLevel":1,"CurrentMode":1,"CarsList":[]})", "at least one vehicle"},
      {R"({"PlayerCash":"x","CurrentPlayerLevel":1,"CurrentMode":1,"CarsList":[]})", "PlayerCash: expected a whole number"},
      {R"({"PlayerCash":1,"CurrentPlayerLevel":1,"CurrentMode":1,"CarsList":[{"ID":1}]})", "CarsList[0].UnlockPrice: missing"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream((dir / "player.json").string(), std::ios::trunc) << c.text;
    auto r = load_player_defaults((dir / "player.json").string());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("player.json"), std::string::npos);
  }
  fs::remove_all(dir);
}

// The game's own player.json with one value of the first vehicle changed: tables whose dearest
// price or whose stat after every step would not fit 32 bits are refused at start, naming the
// field; a negative starting balance is refused like a negative price.
TEST(DesignerData, UpgradeTablesThatWouldLeave32BitsAreRefused) {
  auto dir = fs::temp_directory_path() / ("state-designer-tables-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto text = mw::files::read_text(std::string(MARROWIND_SOURCE_DIR) + "/data/player.json");
  ASSERT_TRUE(text.ok()) << text.error();
  const auto game = nlohmann::json::parse(*text);
  // The figures below assume five speed levels, which means four price steps after the starting
  // price.
  ASSERT_EQ(game["CarsList"][0]["maxSpeedLevel"], 5);
  struct Case {
    const char* field;
    std::int64_t value;
    const char* refused;  // the field named, or null when accepted
  };
  // The limit is 2147483647. With 536870000 the dearest price is 700 + 4 x 536870009 = 2147480736,
  // which fits; with 536871000 it is 2147484736, which does not. For speed, 2147483640 leaves room
  // for only 7 more, and the field named is the upgrade constant, not speed itself.
  const Case cases[] = {
      {"speedUpgradePriceConstant", 536870000, nullptr},  // 700 + 4 x (536870000 + 9) still fits
      {"speedUpgradePriceConstant", 536871000, "CarsList[0].speedUpgradePriceConstant"},
      {"speedUpgradePriceConstant", 2147483647, "CarsList[0].speedUpgradePriceConstant"},
      {"speedStartLevelPrice", 2147483600, "CarsList[0].speedStartLevelPrice"},
      {"torqueUpgradePriceConstant", 1000000000, "CarsList[0].torqueUpgradePriceConstant"},
      {"brakeUpgradeConstant", 2147483647, "CarsList[0].brakeUpgradeConstant"},
      {"speed", 2147483640, "CarsList[0].speedUpgradeConstant"},
      {"PlayerCash", -1, "PlayerCash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    auto j = game;
    // The balance is a field of the record itself; the other cases change the first vehicle.
    if (std::string(c.field) == "PlayerCash")
      j["PlayerCash"] = c.value;
    else
      j["CarsList"][0][c.field] = c.value;
    std::ofstream((dir / "player.json").string(), std::ios::trunc) << j.dump();
    auto r = load_player_defaults((dir / "player.json").string());
    if (!c.refused) {
      EXPECT_TRUE(r.ok()) << r.error();
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("player.json"), std::string::npos) << r.error();
    // The colon closes the name, so a field whose name merely begins the same way does not match.
    EXPECT_NE(r.error().find(std::string(c.refused) + ":"), std::string::npos) << r.error();
  }
  fs::remove_all(dir);
}

}  // namespace
