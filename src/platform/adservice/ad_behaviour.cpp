/*
 * Turns setting text into `AdSetting` records and writes such records into an `AdBehaviour`.
 * `parse_ad_settings` splits the text and tries each pair on a scratch behaviour through
 * `apply_setting`, so a bad key or value is reported while reading and not when the setting is
 * used. `apply_setting` finds the key in the `kKeys` table, whose entry reads the value with one
 * of the checkers below or takes the text as it is. The usage text is built from the same tables.
 */
#include "platform/adservice/ad_behaviour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace trackpaws {

namespace {
// Indexed by the value of `AdKind`, so the order must be that of the enum: `Rewarded` is 3 and
// finds "rewarded". "all" is left out because it is no kind of its own.
constexpr std::array kKindNames = {"banner", "medium-banner", "interstitial", "rewarded",
                                   "rewarded-interstitial"};

double seconds_value(const AdSetting& s) {
  double value = 0.0;
  const char* end = s.value.data() + s.value.size();
  const auto [at, error] = std::from_chars(s.value.data(), end, value);
  // `from_chars` stops at the first character it cannot use, so "2s" leaves `at` short of `end`
  // and is refused, as is an empty value. It does accept "nan" and "inf"; NaN would pass both
  // range comparisons, hence the test for a finite value.
  if (error != std::errc() || at != end || !std::isfinite(value) || value < 0.0 || value > 3600.0)
    throw AdSettingError(s.key + ": expected seconds from 0 to 3600, got \"" + s.value + "\"");
  return value;
}

double share_value(const AdSetting& s) {
  double value = 0.0;
  const char* end = s.value.data() + s.value.size();
  const auto [at, error] = std::from_chars(s.value.data(), end, value);
  // The range is tested as a negated "inside", which NaN fails too, so no separate test for it is
  // needed.
  if (error != std::errc() || at != end || !(value >= 0.0 && value <= 1.0))
    throw AdSettingError(s.key + ": expected a share from 0 to 1, got \"" + s.value + "\"");
  return value;
}

int amount_value(const AdSetting& s) {
  int value = 0;
  const char* end = s.value.data() + s.value.size();
  const auto [at, error] = std::from_chars(s.value.data(), end, value);
  // "2.5" stops at the point and is refused; a number too large for an int comes back as an error.
  if (error != std::errc() || at != end || value < 0)
    throw AdSettingError(s.key + ": expected a whole number from 0 up, got \"" + s.value + "\"");
  return value;
}

UserChoice user_value(const AdSetting& s) {
  if (s.value == "watch") return UserChoice::Watch;
  if (s.value == "close-early") return UserChoice::CloseEarly;
  if (s.value == "player") return UserChoice::Player;
  throw AdSettingError("user: expected watch, close-early or player, got \"" + s.value + "\"");
}

bool yes_no_value(const AdSetting& s) {
  if (s.value == "yes") return true;
  if (s.value == "no") return false;
  throw AdSettingError(s.key + ": expected yes or no, got \"" + s.value + "\"");
}

// A plain function pointer is enough because the lambdas in the table capture nothing, and it lets
// the table be `constexpr`.
struct Key {
  std::string_view name;
  void (*set)(AdBehaviour&, const AdSetting&);
};

// Both the lookup and the usage text walk this table, so a new key needs just one entry here. A
// checker throws before its assignment happens, which leaves the behaviour as it was. `failure`
// and `reward-type` take any text, an empty one included.
constexpr std::array kKeys = {
    Key{"latency", [](AdBehaviour& b, const AdSetting& s) { b.latency = seconds_value(s); }},
    Key{"fill", [](AdBehaviour& b, const AdSetting& s) { b.fill = share_value(s); }},
    Key{"failure", [](AdBehaviour& b, const AdSetting& s) { b.failure = s.value; }},
    Key{"show-failure",
        [](AdBehaviour& b, const AdSetting& s) { b.show_failure = share_value(s); }},
    Key{"user", [](AdBehaviour& b, const AdSetting& s) { b.user = user_value(s); }},
    Key{"length", [](AdBehaviour& b, const AdSetting& s) { b.length = seconds_value(s); }},
    Key{"close-button",
        [](AdBehaviour& b, const AdSetting& s) { b.close_button = seconds_value(s); }},
    Key{"close-early",
        [](AdBehaviour& b, const AdSetting& s) { b.close_early = seconds_value(s); }},
    Key{"reward", [](AdBehaviour& b, const AdSetting& s) { b.reward = yes_no_value(s); }},
    Key{"reward-type", [](AdBehaviour& b, const AdSetting& s) { b.reward_type = s.value; }},
    Key{"reward-amount",
        [](AdBehaviour& b, const AdSetting& s) { b.reward_amount = amount_value(s); }},
    Key{"cooldown", [](AdBehaviour& b, const AdSetting& s) { b.cooldown = seconds_value(s); }},
};

bool known_kind(std::string_view kind) {
  if (kind == "all") return true;
  for (const char* name : kKindNames) {
    if (kind == name) return true;
  }
  return false;
}
}  // namespace

// The view is of a string literal, so it stays valid for the whole run.
std::string_view ad_kind_name(AdKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::vector<AdSetting> parse_ad_settings(std::string_view text) {
  // The first colon ends the kind; later ones stay in the values, as in "banner:failure=Error:
  // none".
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    throw AdSettingError("expected KIND:key=value,..., got \"" + std::string(text) + "\"");
  const std::string kind(text.substr(0, colon));
  if (!known_kind(kind))
    throw AdSettingError("unknown ad kind \"" + kind + "\" (" + ad_settings_usage() + ")");
  std::vector<AdSetting> settings;
  std::string_view rest = text.substr(colon + 1);
  while (!rest.empty()) {
    const std::string_view pair = rest.substr(0, rest.find(','));
    // Skips the pair and its comma. The last pair has no comma, and `min` keeps the step within
    // the text. For "fill=1,user=watch" the first step is 7 characters, leaving "user=watch". A
    // trailing comma simply ends the loop, while two in a row make an empty pair, which throws.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    const auto equals = pair.find('=');
    // An equals sign in front means an empty key. Further equals signs belong to the value.
    if (equals == std::string_view::npos || equals == 0)
      throw AdSettingError("expected key=value, got \"" + std::string(pair) + "\"");
    const std::string key(pair.substr(0, equals));
    // Which of two values was meant is not for the network to guess.
    if (std::any_of(settings.begin(), settings.end(),
                    [&](const AdSetting& earlier) { return earlier.key == key; }))
      throw AdSettingError("key \"" + key + "\" given twice in \"" + std::string(text) + "\"");
    settings.push_back({kind, key, std::string(pair.substr(equals + 1))});
    // Thrown away after the trial: it exists so that an unknown key or an unreadable value throws
    // here.
    AdBehaviour check;
    apply_setting(check, settings.back());
  }
  // Reached by text such as "banner:", which has a kind and nothing after it.
  if (settings.empty()) throw AdSettingError("no key=value after \"" + kind + ":\"");
  return settings;
}

bool applies_to(const AdSetting& setting, AdKind kind) {
  return setting.kind == "all" || setting.kind == ad_kind_name(kind);
}

void apply_setting(AdBehaviour& behaviour, const AdSetting& setting) {
  for (const Key& key : kKeys) {
    if (key.name == setting.key) {
      key.set(behaviour, setting);
      return;
    }
  }
  throw AdSettingError("unknown ad setting \"" + setting.key + "\" (" + ad_settings_usage() + ")");
}

std::string ad_settings_usage() {
  std::string usage = "kinds: all";
  for (const char* name : kKindNames)
    usage += std::string(", ") + name;
  usage += "; keys:";
  // The first key follows "keys:" after a space, the others after a comma. The test is on the
  // name, so `latency` has to stay first in `kKeys` for the list to read properly.
  for (const Key& key : kKeys)
    usage += std::string(key.name == "latency" ? " " : ", ") + std::string(key.name);
  return usage;
}

}  // namespace trackpaws
