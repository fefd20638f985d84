#pragma once

// The scene flow: the "loading" scene's driver, the loading overlay and the splash's menu driver.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class UiText;

// The driver of the "loading" scene: puts the time scale back to 1, waits `loadingTime` seconds
// and loads "MainMenu" in the background.
class loading : public Component {
 public:
  float loadingTime = 0.0f;

 protected:
  void on_start() override;

 private:
  Routine load_main_menu();
};

// A timed loading screen: its caption and a running row of dots show while it is active, with
// the banners and interstitial its switches ask for; when the time is up it loads `sceneToLoad`
// or hides itself again (the menus' short overlays).
class SplashLoading : public Component {
 public:
  float loadingTime = 0.0f;
  float dotDisplayTime = 0.0f;
  float showInterstitialAfter = 0.0f;
  bool loadNextScene = false;
  bool showMediumBannerWhileLoading = false;
  bool showSmartBannerWhileLoading = false;
  bool hideSmartBannerAfterLoading = false;
  bool hideMediumBannerAfterLoading = false;
  bool showInterstitial = false;
  std::string loadingText;
  std::string sceneToLoad;
  UiText* txtLoading = nullptr;
  std::vector<UiText*> loadingDots;

  void ShowLoadingDots();
  void ShowInterstitial();
  Routine LoadingDotDisplay();

 protected:
  void on_activated() override;

 private:
  Routine show_for_loading_time();
  void show_dot(std::size_t index, bool shown);
};

// Marks the menu scene's root; it has no behaviour of its own.
class menu : public Component {};

}  // namespace trackpaws
