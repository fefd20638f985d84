/*
 * Builds, shows, hides and refreshes the game's ad units, which live in one AdLayerState per
 * runtime rather than in the manager component. A manager copies its configured identifiers into
 * that state when created, starts the ad network unless ads are removed, and builds units on the
 * main thread once the network answers. The class-level calls then work on those shared lists:
 * they pick the first loaded or showing unit and, for full-screen kinds, request more units after
 * a show. The RemoveAds preference gates shows and hides and is read afresh at each call. The
 * remaining code is a test panel, a settings switch, and the registration that makes these
 * components available to scenes.
 */
#include "ads/ad_manager.h"

#include <algorithm>

#include "platform/adservice/ad_service.h"
#include "platform/base/recent_record.h"
#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/store/preferences.h"
#include "platform/ui/number_text.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace Velmor {

using trackpaws::Runtime;

namespace {
constexpr const char* kTestAppID = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kTestBannerID = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialID = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
// A refresh period the network can keep up with, for a configured one that is not above 0.
constexpr float kSoundRefreshSeconds = 30.0f;

AdLayerState& layer(Runtime& runtime) {
  return runtime.state<AdLayerState>();
}

void log(Runtime& runtime, const std::string& line) {
  runtime.log().write(line);
}

// Frame and time are read here, so the entry carries the moment of the request, not of any ad that
// follows. keep_recent is handed kMaxKeptCalls as the limit for the list.
void record(Runtime& runtime, const char* operation) {
  trackpaws::keep_recent(layer(runtime).calls,
                         AdCall{operation, runtime.frame_count(), runtime.time()},
                         AdLayerState::kMaxKeptCalls);
}

std::string at(int index) {
  return std::to_string(index);
}

// The index of the first unit that qualifies, or -1.
template <class Units, class Qualifies>
int first(const Units& units, Qualifies qualifies) {
  // build_units appends, so the lowest index is the oldest unit, and an older unit wins over a
  // newer one that also qualifies.
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (qualifies(*units[i])) return static_cast<int>(i);
  }
  return -1;
}

// A show asks for a fresh set of units while its list is short of this many per identifier;
// beyond it, every show would add units for the rest of the run.
constexpr std::size_t kUnitsPerIdentifier = 2;

// One new unit per identifier of the list, each told its identifier and loading, appended. A full
// list gains none: its units that gave up loading are asked to load again instead.
template <class Unit, class Load>
void build_units(Runtime& runtime, const std::vector<std::string>& ids,
                 std::vector<std::unique_ptr<Unit>>& units, Load load, const char* logged) {
  // With 3 identifiers the list is full at 6 units: the first call brings it from 0 to 3, the
  // second to 6, and the third adds none. The empty test keeps a kind without identifiers out of
  // this branch, where 0 >= 0 would hold; it falls through to a loop that runs zero times.
  if (!ids.empty() && units.size() >= kUnitsPerIdentifier * ids.size()) {
    // Decided at compile time, so a unit type without GaveUp still compiles here; a full list of
    // that type is simply left as it is.
    if constexpr (requires(const Unit& u) { u.GaveUp(); }) {
      for (auto& unit : units) {
        if (unit->GaveUp()) load(*unit);
      }
    }
    return;
  }
  // The instance must be set before a unit is built, as each one is constructed with a reference
  // to it. on_created fills the identifier lists and sets the instance in the same call; while the
  // lists are empty the loop never reaches the dereference.
  AdLayerState& state = layer(runtime);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto unit = std::make_unique<Unit>(*state.instance);
    // The identifier goes in before the load, so the request is made on a unit that already has
    // it.
    unit->SetAdvertisementIDTo(ids[i]);
    load(*unit);
    // The list holds pointers, so a unit's address stays the same through this move and through
    // later growth of the list, even while its load is under way.
    units.push_back(std::move(unit));
    // The number logged is the place in the identifier list, not in the unit list: with 2
    // identifiers, the second round appends units 2 and 3 but logs 0 and 1. A null text means the
    // kind logs nothing.
    if (logged) log(runtime, logged + at(static_cast<int>(i)));
  }
}

// Shows the first unit that `qualifies` with `show` and returns its index, or says that none is
// loaded and returns -1.
template <class Unit, class Qualifies, class Show>
int show_first(Runtime& runtime, std::vector<std::unique_ptr<Unit>>& units, Qualifies qualifies,
               Show show, const char* none_loaded) {
  // The show has already been made when the index is returned, so callers use it only for the log
  // and to decide whether to request more units.
  const int i = first(units, qualifies);
  if (i < 0) {
    log(runtime, none_loaded);
  } else {
    show(*units[static_cast<std::size_t>(i)]);
  }
  return i;
}

// Hides the first unit that shows, if any, and says so. The game's hide calls and the shows that
// hide first share it; only the former are recorded.
template <class Unit, class Shows, class Hide>
void hide_first(Runtime& runtime, std::vector<std::unique_ptr<Unit>>& units, Shows shows, Hide hide,
                const char* hiding) {
  if (AdManager::isAdsRemoved(runtime)) return;
  const int i = first(units, shows);
  if (i < 0) return;
  hide(*units[static_cast<std::size_t>(i)]);
  log(runtime, hiding + at(i));
}

// Whether a unit of the full-screen kind is loaded, saying which ("interstial", "Rewarded").
template <class Unit>
bool available(Runtime& runtime, const std::vector<std::unique_ptr<Unit>>& units,
               const char* kind) {
  if (AdManager::isAdsRemoved(runtime)) return false;
  const int i = first(units, [](const Unit& u) { return u.IsLoaded(); });
  // Writes nothing when no unit is loaded, so only a positive answer leaves a line in the log.
  if (i < 0) return false;
  log(runtime, std::string(" Loaded Status of ") + kind + " Ad at " + at(i) + " is " +
                   trackpaws::log_text(units[static_cast<std::size_t>(i)]->IsLoaded()));
  return true;
}

void hide_banner(Runtime& runtime) {
  hide_first(
      runtime, layer(runtime).arrayOfBanners, [](const BannerObject& u) { return u.IsShowing(); },
      [](BannerObject& u) { u.Hide(); }, "Hiding Banner Ad at ");
}

void hide_medium_banner(Runtime& runtime) {
  hide_first(
      runtime, layer(runtime).arrayOfMediumBanners,
      [](const MediumBannerObject& u) { return u.IsMediumBannerShowing(); },
      [](MediumBannerObject& u) { u.HideMediumBanner(); }, "Hiding Medium Banner Ad at ");
}

void replace_all(std::vector<std::string>& ids, const char* with) {
  std::fill(ids.begin(), ids.end(), with);
}
}  // namespace

// Creation and start

void AdManager::on_created() {
  // Must come before the copies below, or the shared state would keep the configured identifiers.
  if (enableTestAds) useTestIdentifiers();
  AdLayerState& state = layer(runtime());
  state.appID = android_AppID;
  state.arrayOfBannerID = Android_arrayOfBannerID;
  state.arrayOfInterstitialID = Android_arrayOfInterstitialID;
  state.arrayOfMediumBannerID = Android_arrayOfMediumBannerID;
  state.arrayOfRewardedInterstitialID = Android_arrayOfRewardedInterstitialID;
  state.arrayOfRewardedVideoID = Android_arrayOfRewardedVideoID;
  // The layer keeps a raw pointer to this manager, and the initialization callbacks capture it, so
  // its object has to outlive the scene that made it.
  object().set_survives_scene_changes(true);
  if (state.instance) {
    // A scene loaded again brings a second manager: the first keeps working, this one goes.
    object().destroy();
    return;
  }
  state.instance = this;
}

void AdManager::useTestIdentifiers() {
  android_AppID = kTestAppID;
  // Only the values change, not the number of entries, so a test run builds as many units per kind
  // as the configured lists call for.
  replace_all(Android_arrayOfBannerID, kTestBannerID);
  replace_all(Android_arrayOfMediumBannerID, kTestBannerID);
  replace_all(Android_arrayOfInterstitialID, kTestInterstitialID);
  replace_all(Android_arrayOfRewardedVideoID, kTestRewardedVideoID);
}

void AdManager::on_start() {
  if (!isAdsRemoved(runtime())) InitializeAds();
  float period = bannerRefreshRate;
  // Written as a negation so that a NaN period is caught too; 0, -5 and NaN all become 30 seconds.
  if (!(period > 0.0f)) {
    log(runtime(), "bannerRefreshRate " + trackpaws::number_text(bannerRefreshRate) +
                       " is not above 0: the banner refreshes every " +
                       std::to_string(static_cast<int>(kSoundRefreshSeconds)) + " seconds");
    period = kSoundRefreshSeconds;
  }
  // The timer is set even while ads are removed: ShowBanner then returns at once, and AllowAds
  // needs no timer of its own later. The text is the handler name registered in install_ads, so
  // the two must be renamed together.
  invoke_repeating("RefreshSmartBanner", 1.0, period);
}

void AdManager::InitializeAds() {
  // Set before the network answers, so AllowAds does not start a second initialization while the
  // first is pending.
  layer(runtime()).initialised = true;
  runtime().state<trackpaws::AdService>().initialize(
      [this](const trackpaws::InitializationStatus& status) { HandleInitCompleteAction(status); });
}

void AdManager::HandleInitCompleteAction(const trackpaws::InitializationStatus& /*status*/) {
  // Called on the network's thread: the units are built on the main thread.
  runtime().state<trackpaws::AdService>().run_on_main_thread([this] {
    Runtime& rt = runtime();
    // These switches govern only this first build. RequestAds and CheckRewardedAds request their
    // kinds without looking at them.
    if (enableSmartBanner) SetupBanners(rt, BannerAdPosition::TOP);
    if (enableMediumBanner) SetupMediumBanners(rt, MediumBannerAdPosition::BOTTOM_LEFT);
    if (enableInterstitial) RequestInterstitialAds(rt);
    if (enableRewardedVideo) RequestRewardBasedVideoAds(rt);
    if (enableRewardedInterstitial) RequestRewardedInterstitialAds(rt);
    log(rt, "Initialization Complete ");
  });
}

// Building units

void AdManager::SetupBanners(Runtime& runtime, BannerAdPosition position) {
  // A banner gets its position with its request, and ShowBanner shows it without passing one. A
  // medium banner is given a position here and again when shown.
  AdLayerState& state = layer(runtime);
  build_units(
      runtime, state.arrayOfBannerID, state.arrayOfBanners,
      [position](BannerObject& unit) { unit.RequestBanner(position); }, "Setting Up Banner Ad at ");
}

void AdManager::SetupMediumBanners(Runtime& runtime, MediumBannerAdPosition position) {
  AdLayerState& state = layer(runtime);
  build_units(
      runtime, state.arrayOfMediumBannerID, state.arrayOfMediumBanners,
      [position](MediumBannerObject& unit) { unit.RequestMediumBanner(position); },
      "Setting Up Medium Banner Ad at ");
}

void AdManager::RequestInterstitialAds(Runtime& runtime) {
  AdLayerState& state = layer(runtime);
  build_units(
      runtime, state.arrayOfInterstitialID, state.arrayOfInititials,
      [](InterstitialObject& unit) { unit.RequestInterstitial(); },
      "Requesting Interstitial Ad of index ");
}

void AdManager::RequestRewardBasedVideoAds(Runtime& runtime) {
  AdLayerState& state = layer(runtime);
  build_units(
      runtime, state.arrayOfRewardedVideoID, state.arrayOfRewardedVideo,
      [](RewardedVideoObject& unit) { unit.RequestRewardBasedVideo(); },
      "Requesting Rewarded Ad of index ");
}

void AdManager::RequestRewardedInterstitialAds(Runtime& runtime) {
  AdLayerState& state = layer(runtime);
  build_units(
      runtime, state.arrayOfRewardedInterstitialID, state.arrayOfRewardedInterstitial,
      [](RewardedInterstitialObject& unit) { unit.RequestAndLoadRewardedInterstitialAd(); },
      nullptr);
}

// Banners are left out. Repeated calls are bounded by build_units: once a list is full, they add
// no units.
void AdManager::RequestAds() {
  RequestInterstitialAds(runtime());
  RequestRewardBasedVideoAds(runtime());
  RequestRewardedInterstitialAds(runtime());
}

// Switches

bool AdManager::isAdsRemoved(Runtime& runtime) {
  // Only a stored 1 means removed; a missing key reads as 0, which allows ads.
  return runtime.preferences().get_int(trackpaws::keys::RemoveAds, 0) == 1;
}

void AdManager::RemoveAds() {
  // Only the preference changes. Units already built stay in their lists, so they can be used
  // again after AllowAds.
  runtime().preferences().set_int(trackpaws::keys::RemoveAds, 1);
}

// Ads removed when the manager started left the network uninitialised: it starts now.
void AdManager::AllowAds() {
  runtime().preferences().set_int(trackpaws::keys::RemoveAds, 0);
  if (!layer(runtime()).initialised) InitializeAds();
}

// Banners

void AdManager::ShowBanner(Runtime& runtime, BannerAdPosition /*position*/) {
  if (isAdsRemoved(runtime)) return;
  // Hiding comes first so the old banner is not left up beside the new one. The unit just hidden
  // can be picked again if it still reports itself loaded.
  hide_banner(runtime);
  const int i = show_first(
      runtime, layer(runtime).arrayOfBanners, [](const BannerObject& u) { return u.IsLoaded(); },
      [](BannerObject& u) { u.Show(); }, "Not A single Banner Ad Loaded Yet!");
  if (i >= 0) log(runtime, "Showing Banner Ad at " + at(i));
}

void AdManager::ShowSmartBanner(Runtime& runtime) {
  // Recorded before the removed check in ShowBanner, so the record holds what the game asked for,
  // whether or not an ad appeared.
  record(runtime, "ShowSmartBanner");
  ShowBanner(runtime, BannerAdPosition::TOP);
}

void AdManager::ShowSmallBanner() {
  ShowSmartBanner(runtime());
}

void AdManager::HideBanner(Runtime& runtime) {
  record(runtime, "HideBanner");
  hide_banner(runtime);
}

void AdManager::RefreshSmartBanner() {
  if (layer(runtime()).hideTheSmartBanner) return;
  // The refresh is the manager's own: it is not one of the game's recorded calls.
  ShowBanner(runtime(), BannerAdPosition::TOP);
  // Logged on each refresh that is not switched off, even when ShowBanner found nothing to show.
  log(runtime(), "Refreshing Banner Ad");
}

void AdManager::ShowMediumBanner(Runtime& runtime) {
  record(runtime, "ShowMediumBanner");
  ShowMediumBanner(runtime, MediumBannerAdPosition::BOTTOM_LEFT);
}

// This overload does not record; the one without a position does, then comes here.
void AdManager::ShowMediumBanner(Runtime& runtime, MediumBannerAdPosition position) {
  if (isAdsRemoved(runtime)) return;
  hide_medium_banner(runtime);
  const int i = show_first(
      runtime, layer(runtime).arrayOfMediumBanners,
      [](const MediumBannerObject& u) { return u.IsMediumBannerLoaded(); },
      [position](MediumBannerObject& u) { u.ShowMediumBanner(position); },
      "Not A single Medium Banner Ad Loaded Yet!");
  if (i >= 0) log(runtime, "Showing Medium Banner Ad at " + at(i));
}

void AdManager::HideMediumBanner(Runtime& runtime) {
  record(runtime, "HideMediumBanner");
  hide_medium_banner(runtime);
}

// Full-screen ads

void AdManager::ShowInterstitial(Runtime& runtime) {
  record(runtime, "ShowInterstitial");
  if (isAdsRemoved(runtime)) return;
  const int i = show_first(
      runtime, layer(runtime).arrayOfInititials,
      [](const InterstitialObject& u) { return u.IsLoaded(); },
      [](InterstitialObject& u) { u.Show(); }, "Not A single Interstitial Ad Loaded Yet!");
  if (i < 0) return;
  // Requested only after a successful show. With 1 identifier and 1 unit, showing unit 0 appends
  // unit 1; at 2 units the list is full, and later shows only retry units that gave up.
  RequestInterstitialAds(runtime);
  log(runtime, "Showing interstial Ad of " + at(i));
}

bool AdManager::isInterstitialAvailable(Runtime& runtime) {
  return available(runtime, layer(runtime).arrayOfInititials, "interstial");
}

void AdManager::ShowRewardBasedVideo(Runtime& runtime, CompletionAction action) {
  if (isAdsRemoved(runtime)) return;
  // The action is captured by reference and moved from inside show_first, which runs the lambda
  // before returning. If no unit is loaded, the action is dropped without being called.
  const int i = show_first(
      runtime, layer(runtime).arrayOfRewardedVideo,
      [](const RewardedVideoObject& u) { return u.IsLoaded(); },
      [&action](RewardedVideoObject& u) { u.Show(std::move(action)); },
      "Not A single rewarded video Ad Loaded Yet!");
  if (i < 0) return;
  RequestRewardBasedVideoAds(runtime);
  log(runtime, "Showing Rewarded Ad of " + at(i));
}

bool AdManager::isRewardedVideoAvailable(Runtime& runtime) {
  return available(runtime, layer(runtime).arrayOfRewardedVideo, "Rewarded");
}

void AdManager::ShowRewardedInterstitial(Runtime& runtime, CompletionAction action) {
  if (isAdsRemoved(runtime)) return;
  const int i = show_first(
      runtime, layer(runtime).arrayOfRewardedInterstitial,
      [](const RewardedInterstitialObject& u) { return u.IsLoaded(); },
      [&action](RewardedInterstitialObject& u) { u.Show(std::move(action)); },
      "Not A single Interstitial Ad Loaded Yet!");
  if (i >= 0) RequestRewardedInterstitialAds(runtime);
}

bool AdManager::isRewardedInterstitialAvailable(Runtime& runtime) {
  if (isAdsRemoved(runtime)) return false;
  // Searches directly instead of through available, so this check logs nothing.
  return first(layer(runtime).arrayOfRewardedInterstitial,
               [](const RewardedInterstitialObject& u) { return u.IsLoaded(); }) >= 0;
}

void AdManager::CheckRewardedAds(Runtime& runtime, CompletionAction action) {
  record(runtime, "CheckRewardedAds");
  // A rewarded video is preferred to a rewarded interstitial. The action is moved only in the
  // branch taken, so it is still whole for the second check. When neither is available it is not
  // kept: the requests below serve a later call.
  if (isRewardedVideoAvailable(runtime)) return ShowRewardBasedVideo(runtime, std::move(action));
  if (isRewardedInterstitialAvailable(runtime))
    return ShowRewardedInterstitial(runtime, std::move(action));
  RequestRewardBasedVideoAds(runtime);
  RequestRewardedInterstitialAds(runtime);
}

const std::vector<AdCall>& AdManager::calls(Runtime& runtime) {
  // A reference to the live list, which later calls change; copy it to compare before and after.
  return layer(runtime).calls;
}

// The test panel and the settings switch

void DemoCalling::ShowBanner() {
  // Goes straight to the unrecorded show, while the panel's HideBanner and ShowInterstitial use
  // calls that are recorded.
  AdManager::ShowBanner(runtime(), BannerAdPosition::TOP);
}

void DemoCalling::HideBanner() {
  AdManager::HideBanner(runtime());
}

void DemoCalling::ShowInterstitial() {
  AdManager::ShowInterstitial(runtime());
}

namespace {
void log_reward_complete(Runtime& runtime) {
  runtime.log().write("Rewarded Complete.");
}
}  // namespace

// The video may end after the panel's scene is gone: the reward is still said, without the panel.
void DemoCalling::ShowRewardBasedVideo() {
  AdManager::ShowRewardBasedVideo(runtime(), [&rt = runtime()] { log_reward_complete(rt); });
}

void DemoCalling::CompletedMethod() {
  log_reward_complete(runtime());
}

void RemoveAdsSwitch::on_activated() {
  if (auto* toggle = get_component<trackpaws::UiToggle>())
    toggle->isOn = AdManager::isAdsRemoved(runtime());
}

void RemoveAdsSwitch::Switched() {
  auto* toggle = get_component<trackpaws::UiToggle>();
  AdManager* manager = layer(runtime()).instance;
  // Without a manager the preference stays as it was, whatever the toggle shows.
  if (!toggle || !manager) return;
  // On means ads are removed, matching what on_activated puts into the toggle.
  if (toggle->isOn) {
    manager->RemoveAds();
  } else {
    manager->AllowAds();
  }
}

}  // namespace Velmor

namespace trackpaws {

void install_ads(Runtime& runtime) {
  using M = Velmor::AdManager;
  // The quoted names tie scene data to these members, so changing one breaks scenes that use it.
  // The iOS identifiers are registered as fields too, but on_created copies only the Android ones
  // into the shared state.
  runtime.registry()
      .add<M>("AdManager")
      .field("bannerRefreshRate", &M::bannerRefreshRate)
      .field("enableTestAds", &M::enableTestAds)
      .field("enableSmartBanner", &M::enableSmartBanner)
      .field("enableMediumBanner", &M::enableMediumBanner)
      .field("enableInterstitial", &M::enableInterstitial)
      .field("enableRewardedInterstitial", &M::enableRewardedInterstitial)
      .field("enableRewardedVideo", &M::enableRewardedVideo)
      .field("android_AppID", &M::android_AppID)
      .field("Android_arrayOfBannerID", &M::Android_arrayOfBannerID)
      .field("Android_arrayOfInterstitialID", &M::Android_arrayOfInterstitialID)
      .field("Android_arrayOfMediumBannerID", &M::Android_arrayOfMediumBannerID)
      .field("Android_arrayOfRewardedInterstitialID", &M::Android_arrayOfRewardedInterstitialID)
      .field("Android_arrayOfRewardedVideoID", &M::Android_arrayOfRewardedVideoID)
      .field("iOS_AppID", &M::iOS_AppID)
      .field("iOS_arrayOfBannerID", &M::iOS_arrayOfBannerID)
      .field("iOS_arrayOfInterstitialID", &M::iOS_arrayOfInterstitialID)
      .field("iOS_arrayOfRewardedVideoID", &M::iOS_arrayOfRewardedVideoID)
      .handler("RemoveAds", &M::RemoveAds)
      .handler("AllowAds", &M::AllowAds)
      .handler("ShowSmallBanner", &M::ShowSmallBanner)
      .handler("RefreshSmartBanner", &M::RefreshSmartBanner)
      .handler("RequestAds", &M::RequestAds);
  using D = Velmor::DemoCalling;
  runtime.registry()
      .add<D>("DemoCalling")
      .handler("ShowBanner", &D::ShowBanner)
      .handler("HideBanner", &D::HideBanner)
      .handler("ShowInterstitial", &D::ShowInterstitial)
      .handler("ShowRewardBasedVideo", &D::ShowRewardBasedVideo)
      .handler("CompletedMethod", &D::CompletedMethod);
  runtime.registry()
      .add<Velmor::RemoveAdsSwitch>("RemoveAdsSwitch")
      .handler("Switched", &Velmor::RemoveAdsSwitch::Switched);
}

}  // namespace trackpaws
