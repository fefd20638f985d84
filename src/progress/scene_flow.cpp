#include "progress/scene_flow.h"

#include "ads/ad_manager.h"
#include "platform/core/runtime.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

void loading::on_start() {
  // A race may have left the game paused or slowed, and the wait counts scaled time.
  runtime().set_time_scale(1.0f);
  start_routine(load_main_menu());
}

Routine loading::load_main_menu() {
  co_await wait_seconds(loadingTime);
  runtime().scenes().load_async("MainMenu");
}

void SplashLoading::on_activated() {
  if (txtLoading) txtLoading->text = loadingText;
  for (std::size_t i = 0; i < loadingDots.size(); ++i)
    show_dot(i, false);
  start_routine(show_for_loading_time());
  start_routine(LoadingDotDisplay());
  if (showMediumBannerWhileLoading) Velmor::AdManager::ShowMediumBanner(runtime());
  if (showSmartBannerWhileLoading) Velmor::AdManager::ShowSmartBanner(runtime());
  if (showInterstitial) invoke("ShowInterstitial", showInterstitialAfter);
}

void SplashLoading::ShowLoadingDots() {
  start_routine(LoadingDotDisplay());
}

void SplashLoading::ShowInterstitial() {
  Velmor::AdManager::ShowInterstitial(runtime());
}

void SplashLoading::show_dot(std::size_t index, bool shown) {
  if (UiText* dot = loadingDots[index]) dot->object().set_active(shown);
}

// One dot lit at a time along the row; the last one hands over to a fresh cycle. Without dots
// there is nothing to light, and a fresh cycle at once would spin within the frame.
Routine SplashLoading::LoadingDotDisplay() {
  if (loadingDots.empty()) co_return;
  for (std::size_t i = 0; i < loadingDots.size(); ++i) {
    show_dot(i, true);
    co_await wait_seconds(dotDisplayTime);
    show_dot(i, false);
  }
  start_routine(LoadingDotDisplay());
}

Routine SplashLoading::show_for_loading_time() {
  co_await wait_seconds(loadingTime);
  if (hideMediumBannerAfterLoading) Velmor::AdManager::HideMediumBanner(runtime());
  if (hideSmartBannerAfterLoading) Velmor::AdManager::HideBanner(runtime());
  if (loadNextScene) {
    runtime().scenes().load(sceneToLoad);
  } else {
    stop_all_routines();
    object().set_active(false);
  }
}

}  // namespace trackpaws
