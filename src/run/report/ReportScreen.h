#pragma once
// The results panel's "Report" button and the screen it opens: the town's roads from above with
// the route driven and the run's events pinned where they happened (numbered, with a legend),
// and the list of events beside it. Built from the run report when opened, so it shows what the file holds.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class Button;
class Text;
class RoadPlan;
}  // namespace mw

class RunReport;
struct RunEvent;

class ReportScreen : public mw::Component {
 public:
  // The world's one ReportScreen (null while there is none).
  static ReportScreen* of(const mw::World& w) { return game::the_one<ReportScreen>(w); }

  mw::Button* reportButton = nullptr;  // "Report" on the results panel
  mw::GameObject* reportPanel = nullptr;
  mw::Text* eventList = nullptr;  // inside the scrolling "eventList"
  mw::RoadPlan* roadPlan = nullptr;  // the map
  float mapSize = 700;  // reference pixels of the square plan

  // Puts the button (and the screen) on the results panel once.
  static ReportScreen& Attach(mw::GameObject& results);

  void on_create() override;
  void on_destroy() override;
  void Open();
  void Close();

 private:
  void BuildPanel();
  void DrawMap(const RunReport& r);
  void PlaceEvent(int n, const RunEvent& e, mw::Vec2 at, std::vector<mw::Vec2>& badges);
  void ShowList(const std::string& text);
  mw::GameObject* map_ = nullptr;
};
