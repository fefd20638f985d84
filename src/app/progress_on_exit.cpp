/*
 * Unloads the scenes before closing the preferences, and lets a nonzero status stand over a failed
 * save.
 */
#include "app/progress_on_exit.h"

#include "platform/core/runtime.h"
#include "platform/store/preferences.h"

namespace trackpaws {

int status_after_saving(Runtime& runtime, int status) {
  runtime.scenes().unload_all();
  const bool saved = runtime.preferences().close();
  return saved || status != 0 ? status : kProgressLost;
}

}  // namespace trackpaws
