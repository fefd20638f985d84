#include "platform/core/component_type.h"

#include <algorithm>

#include "platform/core/component.h"

namespace trackpaws {

namespace {
template <class T>
const T* find_named(const std::vector<T>& items, std::string_view name) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& t) { return t.name == name; });
  return it == items.end() ? nullptr : &*it;
}

ArgKind kind_of(const HandlerArg& arg) {
  return static_cast<ArgKind>(arg.index());
}
}  // namespace

std::unique_ptr<Component> ComponentType::make() const {
  return make_();
}

const Field* ComponentType::find_field(std::string_view name) const {
  return find_named(fields_, name);
}

const Handler* ComponentType::find_handler(std::string_view name) const {
  return find_named(handlers_, name);
}

bool call_handler(const Handler& handler, Component& target, const HandlerArg& arg) {
  if (handler.arg == ArgKind::Float && kind_of(arg) == ArgKind::Int) {
    handler.call(target, static_cast<float>(std::get<int>(arg)));
    return true;
  }
  if (handler.arg != kind_of(arg)) return false;
  handler.call(target, arg);
  return true;
}

bool HandlerBinding::invoke() const {
  if (!target || !target->type()) return false;
  const Handler* h = target->type()->find_handler(handler);
  return h && call_handler(*h, *target, arg);
}

}  // namespace trackpaws
