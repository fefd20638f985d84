/*
 * Reads a scene's ad settings and house ads when the component is created and hands them to the
 * runtime's `AdService`. Text that does not read is logged with the object's name, and the rest
 * still applies.
 */
#include "platform/adservice/ad_network_settings.h"

#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"

namespace trackpaws {

void AdNetworkSettings::on_created() {
  const std::string where = "AdNetworkSettings on \"" + object().name() + "\": ";
  std::vector<AdSetting> read;
  for (const std::string& text : settings) {
    // The parser returns nothing when it throws, so one bad pair drops its whole text:
    // "banner:fill=0.8,latency=x" sets neither.
    try {
      for (AdSetting& setting : parse_ad_settings(text))
        read.push_back(std::move(setting));
    } catch (const AdSettingError& e) {
      runtime().log().write(where + e.what());
    }
  }
  std::vector<HouseAd> ads;
  for (const std::string& text : houseAds) {
    // The first bar splits title from line; later bars stay in the line.
    const auto bar = text.find('|');
    if (bar == std::string::npos) {
      runtime().log().write(where + "expected a house ad as \"TITLE|LINE\", got \"" + text + "\"");
      continue;
    }
    ads.push_back({text.substr(0, bar), text.substr(bar + 1)});
  }
  AdService& service = runtime().state<AdService>();
  // Called even with nothing read, because it also clears the previous scene's settings.
  service.apply_scene_settings(read);
  service.set_house_ads(std::move(ads));
}

void install_adservice(Runtime& runtime) {
  // Made now, so it outlives the game's module state, whose ad units hold its ads.
  runtime.state<AdService>();
  runtime.registry()
      .add<AdNetworkSettings>("AdNetworkSettings")
      .field("settings", &AdNetworkSettings::settings)
      .field("houseAds", &AdNetworkSettings::houseAds);
}

}  // namespace trackpaws
