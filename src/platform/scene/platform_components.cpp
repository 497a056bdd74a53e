// The platform's own components as scene files name them. Field names keep the platform's
// snake_case spelling.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/animation.h"
#include "platform/render/render.h"
#include "platform/scene/registry.h"
#include "platform/traffic/road_sign.h"
#include "platform/traffic/traffic_junction.h"
#include "platform/traffic/traffic_light.h"
#include "platform/traffic/traffic_system.h"
#include "platform/ui/ui_shortcuts.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {

// Every chained call stores one name together with the code that reads a value and puts it on the
// component. The string is what scene files are matched against, so a member can be renamed
// freely, while changing a string makes files that still use the old one fail to match.
void register_ui(ComponentRegistry& r) {
  // Once an enum has names, a number in a file is accepted only if it equals one of the listed
  // values. An enumerator left out of its list is therefore refused by name and by number alike,
  // so extend the list whenever the enum grows.
  r.add_enum<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
  r.add_enum<FillMethod>({{"None", FillMethod::None},
                          {"Horizontal", FillMethod::Horizontal},
                          {"Vertical", FillMethod::Vertical},
                          {"Radial", FillMethod::Radial}});
  // These are plain writes to the members: no code of RectTransform runs when a value is loaded,
  // so a field that needs checking or a follow-up step has to be registered with setter or apply
  // instead.
  r.add<RectTransform>("RectTransform")
      .field("anchor", &RectTransform::anchor)
      .field("offset", &RectTransform::offset)
      .field("size", &RectTransform::size)
      .field("stretch", &RectTransform::stretch)
      .field("stretch_width", &RectTransform::stretch_width)
      .field("margin", &RectTransform::margin);
  r.add<Canvas>("Canvas").field("sort_order", &Canvas::sort_order);
  r.add<Text>("Text")
      .field("text", &Text::text)
      .field("color", &Text::color)
      .field("font_size", &Text::font_size)
      .field("align", &Text::align)
      .field("raycast_target", &Text::raycast_target)
      .field("plate_color", &Text::plate_color)
      .field("plate_padding", &Text::plate_padding)
      .field("outline_color", &Text::outline_color)
      .field("outline_width", &Text::outline_width)
      .field("min_pixel_size", &Text::min_pixel_size);
  // fill_amount is the one value here that passes through the class, so whatever set_fill_amount
  // does to its argument also happens to a value from a file.
  r.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fill_method", &Image::fill_method)
      .field("raycast_target", &Image::raycast_target)
      .setter("fill_amount", &Image::set_fill_amount);
  // Events have their own table. A file can bind operations to on_click but cannot give it a
  // value, as it can for interactable.
  r.add<Button>("Button").field("interactable", &Button::interactable).event("on_click", &Button::on_click);
  r.add<ButtonShortcut>("ButtonShortcut").field("input", &ButtonShortcut::input);
  r.add<UiNavigation>("UiNavigation").field("arrow_keys", &UiNavigation::arrow_keys);
  // Loading a state and changing it from an event take different paths: is_on uses the setter
  // without notification, set_is_on is the operation that a bound event calls. Swapping them would
  // change what listeners hear.
  r.add<Toggle>("Toggle")
      .field("interactable", &Toggle::interactable)
      .setter("is_on", &Toggle::set_is_on_without_notify)
      .event("on_value_changed", &Toggle::on_value_changed)
      .op("set_is_on", &Toggle::set_is_on);
  // set_range takes two numbers and setter handles only one-parameter methods, so apply packs both
  // into a Vec2: x 0 and y 10 become set_range(0, 10). If on_value_changed is bound to an
  // operation taking an int, the float is rounded on the way, so 2.5 arrives as 3.
  r.add<Slider>("Slider")
      .field("interactable", &Slider::interactable)
      .field("whole_numbers", &Slider::whole_numbers)
      .apply<Vec2>("range", [](Slider& sl, const Vec2& range) { sl.set_range(range.x, range.y); })
      .setter("value", &Slider::set_value_without_notify)
      .event("on_value_changed", &Slider::on_value_changed)
      .op("set_value", &Slider::set_value);
  // Unlike the slider, value is loaded through set_value itself. When a scene is built, an
  // object's fields are set before the bindings on its own events are attached, so those listeners
  // do not hear the loaded value.
  r.add<Scrollbar>("Scrollbar")
      .field("size", &Scrollbar::size)
      .field("vertical", &Scrollbar::vertical)
      .setter("value", &Scrollbar::set_value)
      .event("on_value_changed", &Scrollbar::on_value_changed);
  r.add<ScrollRect>("ScrollRect")
      .field("content", &ScrollRect::content)
      .field("vertical_scrollbar", &ScrollRect::vertical_scrollbar)
      .field("horizontal_scrollbar", &ScrollRect::horizontal_scrollbar)
      .field("vertical", &ScrollRect::vertical)
      .field("horizontal", &ScrollRect::horizontal)
      .field("scroll_sensitivity", &ScrollRect::scroll_sensitivity);
  r.add<ColorPicker>("ColorPicker")
      .setter("color", &ColorPicker::set_color)
      .event("on_value_changed", &ColorPicker::on_value_changed);
}

void register_render(ComponentRegistry& r) {
  r.add_enum<MeshShape>({{"Box", MeshShape::Box},
                         {"Sphere", MeshShape::Sphere},
                         {"Cylinder", MeshShape::Cylinder},
                         {"Cone", MeshShape::Cone},
                         {"Plane", MeshShape::Plane},
                         {"Gable", MeshShape::Gable}});
  // Name tables are kept per C++ type, so Spot is looked up among the LightKind values alone and
  // another enum may use the same word.
  r.add_enum<LightKind>({{"Directional", LightKind::Directional}, {"Spot", LightKind::Spot}, {"Point", LightKind::Point}});
  // Material is not a component, so an object cannot carry it as a part. It is described only so
  // that a field of this type can be read from a JSON object; without this entry, reading such a
  // field fails.
  r.add_struct<Material>("Material")
      .field("color", &Material::color)
      .field("emission", &Material::emission)
      .field("roughness", &Material::roughness)
      .field("pattern", &Material::pattern)
      .field("transparent", &Material::transparent);
  r.add<MeshRenderer>("MeshRenderer")
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("material", &MeshRenderer::material)
      .field("cast_shadows", &MeshRenderer::cast_shadows);
  r.add<Camera>("Camera")
      .field("field_of_view", &Camera::field_of_view)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
  // The registry does not tie fields to a kind: range and spot_angle are known names for a
  // Directional light too.
  r.add<Light>("Light")
      .field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spot_angle", &Light::spot_angle);
}

void register_animation(ComponentRegistry& r) {
  r.add_enum<MotionKind>(
      {{"Idle", MotionKind::Idle}, {"Pulse", MotionKind::Pulse}, {"Sway", MotionKind::Sway}, {"Lean", MotionKind::Lean}});
  // Struct descriptions and enum names are looked up when a file is read, not when a field is
  // registered. They may stand before or after the component that uses them, as long as all are
  // registered before the first load.
  r.add_struct<AnimationState>("AnimationState")
      .field("name", &AnimationState::name)
      .field("motion", &AnimationState::motion)
      .field("period", &AnimationState::period)
      .field("amount", &AnimationState::amount)
      .field("angle", &AnimationState::angle);
  r.add_struct<AnimationTransition>("AnimationTransition")
      .field("parameter", &AnimationTransition::parameter)
      .field("state", &AnimationTransition::state);
  r.add<Animator>("Animator")
      .field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("default_state", &Animator::default_state)
      .field("unscaled_time", &Animator::unscaled_time)
      .op("play", &Animator::play);
}

// play and stop are operations, reached through an event binding and not settable as values,
// whereas play_on_awake is an ordinary value loaded with the rest.
void register_audio(ComponentRegistry& r) {
  r.add<AudioSource>("AudioSource")
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("mute", &AudioSource::mute)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop);
}

void register_physics(ComponentRegistry& r) {
  // The cast makes setter see a method of BoxCollider, although set_enabled is declared in
  // Component. Of the two colliders, this is the one that registers enabled.
  r.add<BoxCollider>("BoxCollider")
      .field("is_trigger", &BoxCollider::is_trigger)
      .field("center", &BoxCollider::center)
      .field("ground_material", &BoxCollider::ground_material)
      .field("size", &BoxCollider::size)
      // A volume a script switches on later (the finish waits for its checkpoints).
      .setter("enabled", static_cast<void (BoxCollider::*)(bool)>(&Component::set_enabled));
  // Entries are not inherited between registered types. The three names shared with BoxCollider
  // are listed again here, and a new common collider field has to be added to both.
  r.add<SphereCollider>("SphereCollider")
      .field("is_trigger", &SphereCollider::is_trigger)
      .field("center", &SphereCollider::center)
      .field("ground_material", &SphereCollider::ground_material)
      .field("radius", &SphereCollider::radius);
  // is_kinematic and freeze_rotation go through setters so that the body handles the change
  // itself; the other values are written directly.
  r.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angular_drag", &Rigidbody::angular_drag)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("center_of_mass", &Rigidbody::center_of_mass)
      .setter("is_kinematic", &Rigidbody::set_kinematic)
      .setter("freeze_rotation", &Rigidbody::set_freeze_rotation);
}

// Junction lights and signs the town places; the lights a level judges are the game's own.
void register_traffic(ComponentRegistry& r) {
  r.add_enum<LightMode>({{"Cycle", LightMode::Cycle}, {"Flashing", LightMode::Flashing}});
  r.add_enum<SignKind>({{"Stop", SignKind::Stop},
                        {"SpeedLimit", SignKind::SpeedLimit},
                        {"GiveWay", SignKind::GiveWay},
                        {"Priority", SignKind::Priority},
                        {"Crossing", SignKind::Crossing}});
  r.add<TrafficLight>("TrafficLight").field("mode", &TrafficLight::mode).field("flash_period", &TrafficLight::flash_period);
  r.add<TrafficJunction>("TrafficJunction").field("radius", &TrafficJunction::radius);
  r.add<RoadSign>("RoadSign").field("kind", &RoadSign::kind).field("text", &RoadSign::text).field("height", &RoadSign::height);
  // LaneData and CrossingData are described without a component type, so their fields can be read
  // inside another value but cannot have events or operations.
  r.add_struct<LaneData>("LaneData")
      .field("from", &LaneData::from)
      .field("to", &LaneData::to)
      .field("points", &LaneData::points)
      .field("light", &LaneData::light)
      .field("walkable", &LaneData::walkable);
  r.add_struct<CrossingData>("CrossingData")
      .field("position", &CrossingData::position)
      .field("from", &CrossingData::from)
      .field("to", &CrossingData::to);
  // Names are compared exactly as spelled here, so files must write pavementOffset in this mixed
  // case.
  r.add<TrafficSystem>("TrafficSystem")
      .field("lanes", &TrafficSystem::lanes)
      .field("crossings", &TrafficSystem::crossings)
      .field("pavementOffset", &TrafficSystem::pavementOffset);
  r.add<TrafficDensity>("TrafficDensity")
      .field("cars", &TrafficDensity::cars)
      .field("pedestrians", &TrafficDensity::pedestrians)
      .field("parked", &TrafficDensity::parked)
      .field("speedLimit", &TrafficDensity::speedLimit)
      .field("route", &TrafficDensity::route)
      .field("clearOf", &TrafficDensity::clearOf)
      .field("night", &TrafficDensity::night)
      .field("clearRadius", &TrafficDensity::clearRadius);
}

}  // namespace

// Call this once per registry and before loading scene files. A second call would register the
// same component names again, which add does not allow, and game components share this set of
// names, so none may reuse one from here.
void register_platform_components(ComponentRegistry& r) {
  // The order of these six calls does not matter, since lookups happen only when a file is read.
  register_ui(r);
  register_render(r);
  register_animation(r);
  register_audio(r);
  register_physics(r);
  register_traffic(r);
}

}  // namespace mw
