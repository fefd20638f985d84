#include "platform/platform.h"

#include "platform/core/runtime.h"

namespace trackpaws {

void install_platform(Runtime& runtime) {
  (void)runtime;
}

}  // namespace trackpaws
