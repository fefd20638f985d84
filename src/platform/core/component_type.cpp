/*
 * Holds a component type's fields and handlers in the order they were added, finds them by name
 * and calls handlers with a checked argument. Each addition goes to the vector first and then to
 * its NameIndex, which scans short lists and hashes longer ones. When a name occurs twice, the
 * first one added is found either way.
 */
#include "platform/core/component_type.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/json_text.h"
#include "platform/core/component.h"

namespace trackpaws {

namespace {
std::uint32_t name_hash(std::string_view name) {
  // find() compares this with the hash stored by insert(), so both must shorten it alike. Names
  // are compared as well, so two names sharing a hash are still told apart.
  return static_cast<std::uint32_t>(NameHash{}(name));
}
}  // namespace

template <class Items>
std::size_t NameIndex::find(const Items& items, std::string_view name) const {
  if (slots_.empty()) {
    for (std::size_t at = 0; at < items.size(); ++at) {
      if (same_name(items[at].name, name)) return at;
    }
    return items.size();
  }
  const std::uint32_t hash = name_hash(name);
  // The mask wraps the index because the table size is a power of two. At most half the slots are
  // used, so the walk meets an empty one and ends.
  for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[i];
    if (slot.place_plus_one == 0) return items.size();
    const std::size_t at = slot.place_plus_one - 1;
    if (slot.hash == hash && items[at].name == name) return at;
  }
}

template <class Items>
void NameIndex::added(const Items& items) {
  const std::size_t last = items.size() - 1;
  if (items.size() <= kShortList) return;
  // The ninth item makes a table of 32 slots. It takes 16 distinct names; the next one finds 2 *
  // 17 > 32 and doubles it to 64.
  if (slots_.empty() || 2 * (used_ + 1) > slots_.size()) {
    // Made afresh, twice as large: the first place of every name, in order.
    slots_.assign(std::max<std::size_t>(4 * kShortList, 2 * slots_.size()), Slot{});
    used_ = 0;
    for (std::size_t at = 0; at < last; ++at)
      insert(items, at);
  }
  insert(items, last);
}

template <class Items>
void NameIndex::insert(const Items& items, std::size_t at) {
  const std::uint32_t hash = name_hash(items[at].name);
  for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.place_plus_one == 0) {
      slot = {static_cast<std::uint32_t>(at + 1), hash};
      ++used_;
      return;
    }
    // A repeated name adds no slot, which leaves the first place in force.
    if (slot.hash == hash && items[slot.place_plus_one - 1].name == items[at].name) return;
  }
}

namespace {
template <class T>
const T* find_named(const std::vector<T>& items, const NameIndex& index, std::string_view name) {
  const std::size_t at = index.find(items, name);
  // The pointer leads into the vector, so it holds only until the next item is added.
  return at == items.size() ? nullptr : &items[at];
}

template <class T>
void add_named(std::vector<T>& items, NameIndex& index, T item) {
  items.push_back(std::move(item));
  index.added(items);
}

ArgKind kind_of(const HandlerArg& arg) {
  // Relies on ArgKind listing its values in the order of HandlerArg's alternatives: an int has
  // index 2, which is ArgKind::Int.
  return static_cast<ArgKind>(arg.index());
}
}  // namespace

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
  // An int 3 reaches a float handler as 3.0f; a float given to an int handler is refused below.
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
