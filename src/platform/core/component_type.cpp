#include "platform/core/component_type.h"

#include "platform/core/component.h"
#include "platform/core/json_text.h"

namespace trackpaws {

namespace {
template <class T>
const T* find_named(const std::vector<T>& items, const NameIndex& index, std::string_view name) {
  const std::size_t at = index.find(name, items.size());
  return at == items.size() ? nullptr : &items[at];
}

template <class T>
void add_named(std::vector<T>& items, NameIndex& index, T item) {
  index.add(item.name, items.size());
  items.push_back(std::move(item));
}

ArgKind kind_of(const HandlerArg& arg) {
  return static_cast<ArgKind>(arg.index());
}
}  // namespace

void NameIndex::add(const std::string& name, std::size_t at) {
  if (at_.empty()) {
    if (find(name, kAbsent) != kAbsent) return;
    if (first_names_.size() < kShortList) {
      first_names_.emplace_back(name, at);
      return;
    }
    at_.reserve(2 * kShortList);
    for (auto& [known, known_at] : first_names_)
      at_.emplace(std::move(known), known_at);
    first_names_.clear();
  }
  at_.emplace(name, at);
}

std::size_t NameIndex::find(std::string_view name, std::size_t absent) const {
  if (at_.empty()) {
    for (const auto& [known, at] : first_names_) {
      if (same_name(known, name)) return at;
    }
    return absent;
  }
  auto it = at_.find(name);
  return it == at_.end() ? absent : it->second;
}

std::unique_ptr<Component> ComponentType::make() const {
  return make_();
}

const Field* ComponentType::find_field(std::string_view name) const {
  return find_named(fields_, field_index_, name);
}

const Handler* ComponentType::find_handler(std::string_view name) const {
  return find_named(handlers_, handler_index_, name);
}

void ComponentType::add_field(Field field) {
  add_named(fields_, field_index_, std::move(field));
}

void ComponentType::add_handler(Handler handler) {
  add_named(handlers_, handler_index_, std::move(handler));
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
