/*
 * Hands the one runtime to each engine part's own installer in turn; nothing is kept or returned
 * here, so what a part registers is decided wholly in its installer.
 */
#include "platform/platform.h"

#include "platform/adservice/ad_network_settings.h"
#include "platform/loading/loading.h"
#include "platform/looks/looks.h"
#include "platform/media/media.h"
#include "platform/paths/paths.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "platform/view/view.h"

namespace trackpaws {

void install_platform(Runtime& runtime) {
  install_paths(runtime);
  install_physics(runtime);
  install_media(runtime);
  install_ui(runtime);
  install_view(runtime);
  install_loading(runtime);
  install_adservice(runtime);
  install_looks(runtime);
}

}  // namespace trackpaws
