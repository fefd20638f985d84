/*
 * On activation, Android gets touchText and any other platform desktopText; an object without a
 * UiText is left alone.
 */
#include "platform/ui/platform_text.h"

#include "platform/core/runtime.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

void PlatformText::on_activated() {
  UiText* label = get_component<UiText>();
  if (!label) return;
  const bool touch = runtime().input().platform() == PlatformKind::Android;
  label->text = touch ? touchText : desktopText;
}

}  // namespace trackpaws
