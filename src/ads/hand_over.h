#pragma once

// Handing the network's events over to the main thread.

#include <functional>
#include <memory>

#include "platform/adservice/ad_service.h"

namespace Velmor {

// An event handler for the unit's current ad: raised on the network's thread, it hands `handler`
// to the main thread, where it runs only while that ad is still the unit's. A late event of an
// ad the unit has since replaced or dropped changes nothing.
template <class Unit, class Holder, class A, class Base, class... Args>
std::function<void(const Args&...)> handed_over(trackpaws::AdService& service, Unit& unit,
                                                std::shared_ptr<A> Holder::*slot,
                                                void (Base::*handler)(Args...)) {
  std::weak_ptr<A> ad = unit.*slot;
  return [&service, &unit, slot, handler, ad](const Args&... args) {
    service.run_on_main_thread([&unit, slot, handler, ad, args...] {
      const std::shared_ptr<A> still = ad.lock();
      if (still && still == unit.*slot) (unit.*handler)(args...);
    });
  };
}

}  // namespace Velmor
