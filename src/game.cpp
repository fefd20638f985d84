#include "game.h"

#include "platform/core/runtime.h"
#include "platform/platform.h"

namespace trackpaws {

void install_game(Runtime& runtime) {
  install_platform(runtime);
}

}  // namespace trackpaws
