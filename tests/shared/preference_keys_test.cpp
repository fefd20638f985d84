// Tests of the preference keys, the sound and music switches and the first-play defaults.
#include "shared/preference_keys.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <gtest/gtest.h>

#include "platform/base/debug_log.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

class PreferenceKeysTest : public ::testing::Test {
 protected:
  DebugLog log;
  Preferences prefs{log};
};

TEST_F(PreferenceKeysTest, EachSwitchIsOnForExactlyOne) {
  using Stored = std::variant<std::monostate, int, std::string>;
  struct Case {
    Stored stored;
    bool on;
  };
  const Case cases[] = {{std::monostate{}, false}, {1, true}, {0, false}, {2, false}, {-1, false},
                        {std::string("1"), true}, {std::string("on"), false}};
  struct Switch {
    std::string_view key;
    std::function<bool(Preferences&)> on;
  };
  for (const Switch& s : {Switch{keys::Sound, sound_on}, Switch{keys::Music, music_on}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s.key) + " stored as case " + std::to_string(&c - cases));
      Preferences fresh(log);
      if (const int* value = std::get_if<int>(&c.stored)) fresh.set_int(s.key, *value);
      if (const auto* text = std::get_if<std::string>(&c.stored)) fresh.set_string(s.key, *text);
      EXPECT_EQ(s.on(fresh), c.on);
    }
  }
}

TEST_F(PreferenceKeysTest, AFreshInstallationGetsTheFirstPlayValues) {
  write_first_play_defaults(prefs);
  EXPECT_EQ(prefs.get_int(keys::FirstPlay), 1);
  EXPECT_TRUE(sound_on(prefs));
  EXPECT_TRUE(music_on(prefs));
  EXPECT_EQ(prefs.get_int(keys::Cash), 1000);
  EXPECT_EQ(prefs.get_int(keys::Level), 1);
  EXPECT_EQ(prefs.get_int(keys::LevelNumber), 1);
  EXPECT_EQ(prefs.get_int(keys::LevelCompleted), 2);
}

TEST_F(PreferenceKeysTest, AReturningPlayerKeepsTheirProgressAndSwitches) {
  const std::pair<std::string_view, int> stored[] = {
      {keys::FirstPlay, 1}, {keys::Sound, 0},       {keys::Music, 0},          {keys::Cash, 250},
      {keys::Level, 4},     {keys::LevelNumber, 5}, {keys::LevelCompleted, 4},
  };
  for (const auto& [key, value] : stored)
    prefs.set_int(key, value);
  write_first_play_defaults(prefs);
  for (const auto& [key, value] : stored)
    EXPECT_EQ(prefs.get_int(key), value) << key;
}

TEST_F(PreferenceKeysTest, LevelsReadingZeroAreSetAgainEvenAfterTheFirstPlay) {
  prefs.set_int(keys::FirstPlay, 1);
  prefs.set_int(keys::Cash, 40);
  write_first_play_defaults(prefs);
  EXPECT_EQ(prefs.get_int(keys::LevelNumber), 1);
  EXPECT_EQ(prefs.get_int(keys::LevelCompleted), 2);
  EXPECT_EQ(prefs.get_int(keys::Cash), 40);
  EXPECT_EQ(prefs.get_int(keys::Level), 0);  // only the first play writes the tournament level
}

}  // namespace
}  // namespace trackpaws
