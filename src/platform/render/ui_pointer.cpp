/*
 * Keeps one record per finger from press to release and looks up its widget afresh in the current
 * layout at each event. Sliders change during press and move, while buttons and toggles wait for
 * release. A move or release with no press before it is ignored.
 */
#include "platform/render/ui_pointer.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace trackpaws {

void UiPointer::press(int finger, glm::vec2 at, glm::vec2 screen) {
  // A repeated press without a release replaces the old record, so find never meets two for one
  // finger.
  std::erase_if(presses_, [&](const Press& p) { return p.finger == finger; });
  presses_.push_back({finger, at, at});
  slide(presses_.back(), screen);
}

void UiPointer::move(int finger, glm::vec2 at, glm::vec2 screen) {
  Press* press = find(finger);
  if (!press) return;
  press->at = at;
  slide(*press, screen);
}

void UiPointer::release(int finger, glm::vec2 at, glm::vec2 screen) {
  Press* press = find(finger);
  if (!press) return;
  // Copied out first, since the erase below invalidates the pointer.
  const glm::vec2 start = press->start;
  std::erase_if(presses_, [&](const Press& p) { return p.finger == finger; });
  const std::vector<ShownWidget> shown = shown_widgets(runtime_, screen);
  UiElement* target = touch_target(shown, start);
  if (!target || touch_target(shown, at) != target) return;
  if (auto* button = dynamic_cast<UiButton*>(target)) {
    button->click();
  } else if (auto* toggle = dynamic_cast<UiToggle*>(target)) {
    toggle->click();
  }
}

const UiElement* UiPointer::pressed(const std::vector<ShownWidget>& shown) const {
  // With several fingers down, the earliest press still on its widget wins.
  for (const Press& press : presses_) {
    const UiElement* target = touch_target(shown, press.start);
    if (target && touch_target(shown, press.at) == target) return target;
  }
  return nullptr;
}

UiPointer::Press* UiPointer::find(int finger) {
  auto found = std::find_if(presses_.begin(), presses_.end(),
                            [&](const Press& p) { return p.finger == finger; });
  return found == presses_.end() ? nullptr : &*found;
}

void UiPointer::slide(const Press& press, glm::vec2 screen) {
  const std::vector<ShownWidget> shown = shown_widgets(runtime_, screen);
  auto* slider = dynamic_cast<UiSlider*>(touch_target(shown, press.start));
  if (!slider || is_gauge(*slider)) return;
  for (const ShownWidget& item : shown) {
    // A zero width would divide by zero below.
    if (item.widget != slider || item.rect.size().x <= 0.0f) continue;
    // With the rectangle starting at 100 and 200 wide, a press at 150 gives 0.25, so a 0 to 10
    // slider is set to 2.5.
    const float along = std::clamp((press.at.x - item.rect.min.x) / item.rect.size().x, 0.0f, 1.0f);
    slider->set_value(slider->minValue + along * (slider->maxValue - slider->minValue));
    return;
  }
}

}  // namespace trackpaws
