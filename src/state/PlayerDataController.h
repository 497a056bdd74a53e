#pragma once
// The player data store: owns the one player record, loads it when created, seeds a first
// record from the designer data when there is no save file, and saves it on request.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "state/designer_data.h"
#include "state/records.h"
#include "state/save_file.h"
#include "state/world_instance.h"

class PlayerDataController : public mw::Component {
 public:
  // The world's one PlayerDataController (null while there is none).
  static PlayerDataController* of(const mw::World& w) { return game::the_one<PlayerDataController>(w); }

  PlayerDataSerializeable playerData;
  mw::GameObject* defaultPlayerDataObject = nullptr;  // carries the PlayerData component
  std::string fileName = "/GameState.Gd";
  // Empty: the application's private data directory.
  std::string dataDirectory;

  void on_create() override;
  void on_destroy() override;

  void Load();
  void LoadSaveDeafultData();
  void Save();

  static std::string ColorToHex(mw::Color c);
  static mw::Color HexToColor(std::string_view hex);
  static mw::Color HexToColor(const NString& hex) { return HexToColor(hex ? std::string_view(*hex) : std::string_view()); }

  std::string path() const;
  // The reason the last save failed, empty after a good one.
  const std::string& last_save_error() const { return file_.last_save_error(); }
  // Why this run keeps no progress (the save could not be read), empty when it does.
  const std::string& saves_held() const { return file_.saves_held(); }

 private:
  const PlayerData* designer() const;
  void fill_environments();
  save_file::RecordFile<PlayerDataSerializeable> file_{"save file"};
};
