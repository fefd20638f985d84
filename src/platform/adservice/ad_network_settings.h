#pragma once

// AdNetworkSettings: a scene's settings for the ad network.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace trackpaws {

class Runtime;

// The ad network's behaviour as a scene sets it: `settings` in the command line's form
// ("interstitial:fill=0.8,latency=2"), `houseAds` as "TITLE|LINE". Applied when created; a
// setting that does not read is logged and left out.
class AdNetworkSettings : public Component {
 public:
  std::vector<std::string> settings;
  std::vector<std::string> houseAds;

 protected:
  void on_created() override;
};

// Registers AdNetworkSettings.
void install_adservice(Runtime& runtime);

}  // namespace trackpaws
