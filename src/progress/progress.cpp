/*
 * Registers the scene flow components under the names scene data refers to them by. The chain for
 * SplashLoading binds its fields to members, and makes two methods callable as handlers and one
 * known as a routine.
 */
#include "progress/progress.h"

#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/ui/widgets.h"
#include "progress/scene_flow.h"

namespace trackpaws {

void install_progress(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<loading>("loading").field("loadingTime", &loading::loadingTime);
  using S = SplashLoading;
  // SplashLoading passes the string "ShowInterstitial" to invoke when it is activated, so that
  // handler name and the call must change together. The widgets header is included because
  // scene_flow.h only forward declares UiText.
  registry.add<S>("SplashLoading")
      .field("loadingTime", &S::loadingTime)
      .field("dotDisplayTime", &S::dotDisplayTime)
      .field("showInterstitialAfter", &S::showInterstitialAfter)
      .field("loadNextScene", &S::loadNextScene)
      .field("showMediumBannerWhileLoading", &S::showMediumBannerWhileLoading)
      .field("showSmartBannerWhileLoading", &S::showSmartBannerWhileLoading)
      .field("hideSmartBannerAfterLoading", &S::hideSmartBannerAfterLoading)
      .field("hideMediumBannerAfterLoading", &S::hideMediumBannerAfterLoading)
      .field("showInterstitial", &S::showInterstitial)
      .field("loadingText", &S::loadingText)
      .field("sceneToLoad", &S::sceneToLoad)
      .field("txtLoading", &S::txtLoading)
      .field("loadingDots", &S::loadingDots)
      .handler("ShowLoadingDots", &S::ShowLoadingDots)
      .handler("ShowInterstitial", &S::ShowInterstitial)
      .routine("LoadingDotDisplay", &S::LoadingDotDisplay);
  registry.add<menu>("menu");
}

}  // namespace trackpaws
