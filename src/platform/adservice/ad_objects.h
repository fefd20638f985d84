#pragma once

// The ad network's objects: requests, errors, rewards, banners and full-screen ads.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/adservice/ad_behaviour.h"

namespace trackpaws {

class AdService;

// What a load asks the network for: the unit's extras (e.g. "npa" = "1", non-personalised).
struct AdRequest {
  std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& add_extra(std::string key, std::string value);
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

// Why a load or a show failed, as the network tells it.
struct AdError {
  int code = 0;
  std::string message;
  // "No fill (code 3)".
  std::string text() const;
};

struct Reward {
  std::string type;
  int amount = 0;
};

struct InitializationStatus {
  bool ready = true;
};

// One of the game's own house ads, the content a filled ad shows.
struct HouseAd {
  std::string title;
  std::string line;
};

enum class AdPosition { Top, Bottom, BottomLeft, BottomRight };

struct AdSize {
  int width = 0;  // layout pixels; 0 is the screen's full width
  int height = 0;
  static AdSize smart_banner() { return {0, 50}; }
  static AdSize medium_rectangle() { return {300, 250}; }
};

// One ad object of the network. Its events are raised on the service's thread; their handlers
// are set on the main thread before the load. An ad that is destroyed raises nothing more.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  enum class State { New, Loading, Loaded, Showing, Used, Destroyed };

  Ad(AdService& service, AdKind kind, std::string unit_id)
      : service_(service), kind_(kind), unit_id_(std::move(unit_id)) {}
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;
  virtual ~Ad() = default;

  AdKind kind() const { return kind_; }
  const std::string& unit_id() const { return unit_id_; }
  // Loaded and not yet shown.
  bool is_loaded() const { return state_ == State::Loaded; }
  const HouseAd& content() const { return content_; }

  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed_to_load;
  std::function<void()> on_opening;  // a full-screen ad presented, a banner clicked
  std::function<void()> on_closed;   // dismissed, or back from a banner's page

  void load(const AdRequest& request);
  void destroy();

 protected:
  friend class AdService;

  AdService& service_;
  AdKind kind_;
  std::string unit_id_;
  State state_ = State::New;
  HouseAd content_;
};

// A banner on the screen at its position, hidden until shown.
class BannerView : public Ad {
 public:
  BannerView(AdService& service, AdKind kind, std::string unit_id, AdSize size, AdPosition position)
      : Ad(service, kind, std::move(unit_id)), size_(size), position_(position) {}

  void show() { visible_ = true; }
  void hide() { visible_ = false; }
  // Shown, loaded, and not destroyed: what the screen draws.
  bool visible() const { return visible_ && state_ == State::Loaded; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;  // a fresh view shows once loaded, as a network's does
};

// An interstitial, a rewarded video or a rewarded interstitial: loaded, shown once over the whole
// screen, then used up. Rewarded kinds grant their reward when watched to the end.
class FullScreenAd : public Ad {
 public:
  using Ad::Ad;

  // A show that is not loaded fails to show, as the network reports it.
  void show();
  // The same, with the reward going to `earned` (rewarded interstitials).
  void show(std::function<void(const Reward&)> earned);

  std::function<void(const AdError&)> on_failed_to_show;
  std::function<void(const Reward&)> on_user_earned_reward;
};

}  // namespace trackpaws
