#pragma once
// The nine category buttons of the customization screen: each shows its highlighted picture
// and its store while that store is open; at most one store is open.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/MConstants.h"

namespace mw {
class GameObject;
class Image;
}  // namespace mw

class CustomizeCategoryButtons : public mw::Component {
 public:
  // Per category: the store panel, the button's image and its pictures (0 normal, 1 highlighted).
  mw::GameObject* wheelsStore = nullptr;
  mw::Image* wheelsButton = nullptr;
  std::vector<std::string> wheelsSprites;
  mw::GameObject* suspensionStore = nullptr;
  mw::Image* suspensionButton = nullptr;
  std::vector<std::string> suspensionSprites;
  mw::GameObject* camberStore = nullptr;
  mw::Image* camberButton = nullptr;
  std::vector<std::string> camberSprites;
  mw::GameObject* speedStore = nullptr;
  mw::Image* speedButton = nullptr;
  std::vector<std::string> speedSprites;
  mw::GameObject* paintStore = nullptr;
  mw::Image* paintButton = nullptr;
  std::vector<std::string> paintSprites;
  mw::GameObject* brakesStore = nullptr;
  mw::Image* brakesButton = nullptr;
  std::vector<std::string> brakesSprites;
  mw::GameObject* engineTorqueStore = nullptr;
  mw::Image* engineTorqueButton = nullptr;
  std::vector<std::string> engineTorqueSprites;
  mw::GameObject* headlightColorStore = nullptr;
  mw::Image* headlightColorButton = nullptr;
  std::vector<std::string> headlightColorSprites;
  mw::GameObject* wheelSmokeColorStore = nullptr;
  mw::Image* wheelSmokeColorButton = nullptr;
  std::vector<std::string> wheelSmokeColorSprites;

  void ResetSprites();
  void HideAllStores();
  void SelectCustomizationType();

  void OnClick_Wheels() { Open(CustomizeCategoryType::Wheels); }
  void OnClick_Suspension() { Open(CustomizeCategoryType::Suspension); }
  void OnClick_Camber() { Open(CustomizeCategoryType::Camber); }
  void OnClick_Speed() { Open(CustomizeCategoryType::Speed); }
  void OnClick_Paint() { Open(CustomizeCategoryType::Paint); }
  void OnClick_Brake() { Open(CustomizeCategoryType::Brakes); }
  void OnClick_EngineTorque() { Open(CustomizeCategoryType::EngineTorque); }
  void OnClick_HeadlightColor() { Open(CustomizeCategoryType::HeadlightColor); }
  void OnClick_SmokeColor() { Open(CustomizeCategoryType::WheelSmokeColor); }

  // The opening steps of one category; a value outside the nine does nothing.
  void Open(CustomizeCategoryType type);

 private:
  struct Row {
    mw::GameObject* store;
    mw::Image* button;
    const std::vector<std::string>* sprites;
  };
  // In the order of CustomizeCategoryType; null for a value outside it.
  bool row(CustomizeCategoryType type, Row& out) const;
};
