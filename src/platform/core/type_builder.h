/*
 * Turns a component class's members into type-erased entries of its ComponentType, so that code
 * knowing just a Component& can read, write and call them by name. Each field becomes a pair of
 * closures around an accessor, plus a third when it can hold references; each handler becomes one
 * closure with a common signature and a tag for its argument kind. Every call returns the builder,
 * so descriptions can be chained.
 */
#pragma once

// TypeBuilder: how a component type names its fields and handlers.

#include <string>
#include <type_traits>

#include "platform/core/component_type.h"
#include "platform/core/field_codec.h"
#include "platform/core/routine.h"

namespace trackpaws {

// Describes one component type's public fields and handlers, in declaration order:
//   registry.add<PathMover>("PathMover").field("speed", &PathMover::speed).handler("Pause", ...);
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class M, class C>
  TypeBuilder& field(std::string name, M C::*member) {
    // The member may come from a base class of T.
    static_assert(std::is_base_of_v<C, T>);
    return field(std::move(name), [member](T& t) -> M& { return t.*member; });
  }

  // A field kept somewhere other than a member, reached through `access(T&) -> M&`.
  template <class Access>
  TypeBuilder& field(std::string name, Access access) {
    using M = std::remove_reference_t<decltype(access(std::declval<T&>()))>;
    Field made{std::move(name),
               [access](const Component& c) {
                 // The accessor takes a mutable T&, so the const is cast away to reach the field.
                 return FieldCodec<M>::write(access(const_cast<T&>(static_cast<const T&>(c))));
               },
               [access](Component& c, JsonValue j, ReferenceResolver& r) {
                 // The downcast is unchecked: the component passed in must really be a T. The same
                 // holds for the other closures made here.
                 read_field_value(access(static_cast<T&>(c)), j, r);
               },
               {}};
    // Fields of other types leave forget empty, as they have nothing to clear when objects are
    // removed.
    if constexpr (HoldsReferences<M>) {
      made.forget = [access](Component& c, const Removal& removal) {
        FieldCodec<M>::forget(access(static_cast<T&>(c)), removal);
      };
    }
    type_.add_field(std::move(made));
    return *this;
  }

  template <class C>
  TypeBuilder& handler(std::string name, void (C::*fn)()) {
    return add(std::move(name), ArgKind::None, [fn](T& t, const HandlerArg&) { (t.*fn)(); });
  }
  template <class C>
  TypeBuilder& handler(std::string name, void (C::*fn)(std::string)) {
    // std::get throws if the argument holds another type, so callers must go by the ArgKind stored
    // with the handler.
    return add(std::move(name), ArgKind::String,
               [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  TypeBuilder& handler(std::string name, void (C::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::String,
               [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  TypeBuilder& handler(std::string name, void (C::*fn)(int)) {
    return add(std::move(name), ArgKind::Int,
               [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  template <class C>
  TypeBuilder& handler(std::string name, void (C::*fn)(float)) {
    return add(std::move(name), ArgKind::Float,
               [fn](T& t, const HandlerArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  // A routine that can be started by its name.
  template <class C>
  TypeBuilder& routine(std::string name, Routine (C::*fn)()) {
    add(std::move(name), ArgKind::None,
        [fn](T& t, const HandlerArg&) { t.start_routine((t.*fn)()); });
    // Marks the entry that add has just appended, so nothing may be added in between. The closure
    // calls the member to make the Routine and hands it to start_routine.
    type_.handlers_back().starts_routine = true;
    return *this;
  }

 private:
  template <class Call>
  TypeBuilder& add(std::string name, ArgKind arg, Call call) {
    static_assert(std::is_base_of_v<Component, T>);
    // The false is starts_routine, which routine() switches on afterwards.
    type_.add_handler({std::move(name), arg, false,
                       [call](Component& c, const HandlerArg& a) { call(static_cast<T&>(c), a); }});
    return *this;
  }

  ComponentType& type_;
};

}  // namespace trackpaws
