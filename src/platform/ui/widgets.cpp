/*
 * Changes the state of buttons, toggles and sliders and runs the bindings attached to them. Clicks
 * pass the active, enabled and interactable checks, while set_is_on and set_value skip them and
 * stay silent when nothing changes. The new state is stored before the bindings run, so a handler
 * reads the new value.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/ui/number_text.h"

namespace trackpaws {

namespace {
std::string describe(const Component& widget) {
  return widget.type_name() + " on \"" + widget.object().path() + "\"";
}

// A copy, so a handler that edits the list doesn't pull it from under the loop.
void run_bindings(const Component& widget, std::string_view list,
                  std::vector<HandlerBinding> bindings) {
  for (const HandlerBinding& binding : bindings) {
    // A failed binding is only logged, so one broken entry doesn't stop those after it.
    if (binding.invoke()) continue;
    widget.runtime().log().write(describe(widget) + ": " + std::string(list) + " couldn't call \"" +
                                 binding.handler +
                                 "\" (no target, no such handler, or another argument kind)");
  }
}
}  // namespace

bool UiButton::click() {
  if (!is_active_and_enabled() || !interactable) return false;
  run_bindings(*this, "onClick", onClick);
  return true;
}

void UiToggle::set_is_on(bool on) {
  if (isOn == on) return;
  isOn = on;
  run_bindings(*this, "onValueChanged", onValueChanged);
}

bool UiToggle::click() {
  if (!is_active_and_enabled() || !interactable) return false;
  set_is_on(!isOn);
  return true;
}

void UiSlider::set_value(float new_value) {
  if (!std::isfinite(new_value)) {
    runtime().log().write(describe(*this) + ": refused a value that is not a finite number");
    return;
  }
  const float next = clamped(new_value);
  // Compared after clamping: at value 1 in a range of 0 to 1, setting 5 gives 1 again and runs
  // nothing.
  if (next == value) return;
  value = next;
  run_bindings(*this, "onValueChanged", onValueChanged);
}

float UiSlider::normalized_value() const {
  const float span = maxValue - minValue;
  return span > 0.0f ? std::clamp((value - minValue) / span, 0.0f, 1.0f) : 0.0f;
}

void UiSlider::on_created() {
  if (minValue > maxValue) {
    runtime().log().write(describe(*this) + ": minValue " + number_text(minValue) +
                          " is above maxValue " + number_text(maxValue) +
                          "; the value stays at minValue");
  }
  // A NaN would pass through std::clamp unchanged, so it is caught first.
  value = std::isfinite(value) ? clamped(value) : minValue;
}

float UiSlider::clamped(float v) const {
  // std::clamp needs its low bound at or below the high one; with an inverted range both become
  // minValue.
  return std::clamp(v, minValue, std::max(minValue, maxValue));
}

}  // namespace trackpaws
