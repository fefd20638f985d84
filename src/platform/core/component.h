#pragma once

// Component: the base of every behaviour on a scene object, and its hooks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/component_type.h"
#include "platform/core/routine.h"
#include "platform/core/written_seconds.h"

namespace trackpaws {

class Runtime;
class SceneObject;

// A behaviour attached to a scene object. The engine calls the hooks below in its fixed order:
// created and activated when the object first becomes active in the scene (created once,
// activated every time), first-frame initialisation before the component's first tick, the
// frame tick while it is active and enabled, trigger entered from the physics step, and
// deactivated whenever it stops being active and enabled.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Runtime& runtime() const;
  const ComponentType* type() const { return type_; }
  // The registered name, or "Component" for a type that was never registered.
  std::string type_name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object active in the scene, and past its created hook.
  bool is_active_and_enabled() const { return active_; }

  // Routines belong to this component: they end when its object is deactivated or destroyed,
  // but go on while only the component is disabled. They start only while the object is active
  // in the scene; otherwise a log line says why and no routine (id 0) is started.
  RoutineId start_routine(Routine routine);
  // Starts a routine registered under `name`; false (and a log line) when there is none.
  bool start_routine(std::string_view name);
  void stop_routine(RoutineId id);
  void stop_all_routines();

  // Calls one of this component's handlers by name after `delay` seconds of scaled time, reached
  // in the precision the delay was written in (as a routine's wait is).
  template <class Seconds>
  void invoke(std::string_view handler, Seconds delay) {
    schedule_call(handler, as_written(delay), {});
  }
  // The same, then again every `interval` seconds; intervals under 0.00001 s are refused.
  template <class Delay, class Interval>
  void invoke_repeating(std::string_view handler, Delay delay, Interval interval) {
    schedule_repeating_call(handler, as_written(delay), as_written(interval));
  }
  void cancel_invokes();
  // Calls a handler of this component by name; false when it has no such handler.
  bool call(std::string_view handler, const HandlerArg& arg = {});

  template <class T>
  T* get_component() const;

 protected:
  virtual void on_created() {}
  virtual void on_activated() {}
  virtual void on_start() {}
  // A type without per-frame work leaves this as it is: its first call takes the component off
  // the frame's tick list, so the frame visits only components that work.
  virtual void on_tick();
  virtual void on_deactivated() {}
  // For a type whose per-frame work comes and goes: while it has none it leaves the frame's
  // tick list and costs nothing, and it comes back when something gives it work again.
  void stop_ticking() { set_ticking(false); }
  void resume_ticking() { set_ticking(true); }

 public:
  // The other side of a trigger overlap that just began: a collider on another object.
  virtual void on_trigger_entered(Component& /*other*/) {}
  // Engine side: whether on_trigger_entered acts on overlaps with every object, or only with
  // those tagged `heard_tag()`. Types that keep the plain on_trigger_entered hear nothing.
  bool hears_every_trigger() const { return hearing_ == Hearing::Everything; }
  const std::string* heard_tag() const { return hearing_ == Hearing::Tag ? &heard_tag_ : nullptr; }

 protected:
  // For a type whose on_trigger_entered ignores every object without this tag: the physics
  // step then leaves out the pairs in which neither side would act. Called from the constructor.
  void hear_triggers_only_from(std::string tag) {
    hearing_ = Hearing::Tag;
    heard_tag_ = std::move(tag);
  }

 private:
  friend class SceneObject;
  friend class Scene;
  template <class T, class... Args>
  friend std::unique_ptr<T> make_component(Args&&... args);
  enum class Hearing : std::uint8_t { Nothing, Tag, Everything };

  void run_created();
  void run_activated();
  void run_start();
  void run_tick() { on_tick(); }
  void set_ticking(bool ticking);
  void run_deactivated();
  bool can_start_routines() const;
  void schedule_call(std::string_view handler, WrittenSeconds delay, WrittenSeconds interval);
  void schedule_repeating_call(std::string_view handler, WrittenSeconds delay,
                               WrittenSeconds interval);

  SceneObject* object_ = nullptr;
  Runtime* runtime_ = nullptr;  // its object's
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool active_ = false;   // between activated and deactivated
  bool ticks_ = true;     // while it has per-frame work
  bool listed_ = false;   // on its scene's tick list
  bool leaving_ = false;  // its object is to be destroyed when the frame ends
  Hearing hearing_ = Hearing::Everything;
  std::size_t scene_place_ = 0;  // in its scene's components, as of the last gathering
  std::string heard_tag_;
};

// Makes a component, noting whether its type hears trigger overlaps at all.
template <class T, class... Args>
std::unique_ptr<T> make_component(Args&&... args) {
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  constexpr bool plain =
      std::is_same_v<decltype(&T::on_trigger_entered), void (Component::*)(Component&)>;
  if (plain) made->hearing_ = Component::Hearing::Nothing;
  return made;
}

}  // namespace trackpaws

#include "platform/core/scene_object.h"

namespace trackpaws {

inline Runtime& Component::runtime() const {
  return *runtime_;
}

template <class T>
T* Component::get_component() const {
  return object_->get_component<T>();
}

}  // namespace trackpaws
