#pragma once
// The promotion data: which of the maker's other games the menu icon advertises, and which the
// player has tapped. Kept in its own file beside the save file.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "state/designer_data.h"
#include "state/records.h"
#include "state/save_file.h"
#include "state/world_instance.h"

class PromoDataController : public mw::Component {
 public:
  // The world's one PromoDataController (null while there is none).
  static PromoDataController* of(const mw::World& w) { return game::the_one<PromoDataController>(w); }

  PromoDataSrialized playerData;
  mw::GameObject* defaultPlayerDataObject = nullptr;  // carries the PromoData component
  std::string fileName = "/Promodata.Gd";
  std::string dataDirectory;  // empty: the application's private data directory

  void on_create() override;
  void on_destroy() override;

  void Load();
  void LoadSaveDeafultData();
  void Save();

  std::string path() const;
  const std::string& last_save_error() const { return file_.last_save_error(); }
  const std::string& saves_held() const { return file_.saves_held(); }

 private:
  save_file::RecordFile<PromoDataSrialized> file_{"promotion file"};
};
