// Tests of the preference keys, the sound and music switches and the first-play defaults.
#include "shared/preference_keys.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "platform/base/debug_log.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

// Holds one log that each Preferences below is built on. The log is declared before the member
// constructed from it, because members are initialised in declaration order. The loops make a new
// Preferences per case, so a case starts from its own stored values alone.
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
  // The 2 and -1 rule out a plain non-zero test. Text is covered too: "1" has to read as on, while
  // text that is no number reads as off, as does a key with nothing stored.
  const Case cases[] = {{std::monostate{}, false},
                        {1, true},
                        {0, false},
                        {2, false},
                        {-1, false},
                        {std::string("1"), true},
                        {std::string("on"), false}};
  struct Switch {
    std::string_view key;
    std::function<bool(Preferences&)> on;
  };
  for (const Switch& s : {Switch{keys::Sound, sound_on}, Switch{keys::Music, music_on}}) {
    for (const Case& c : cases) {
      // The reference points into the array, so the subtraction gives the case's index: the text
      // "1" is reported as case 5.
      SCOPED_TRACE(std::string(s.key) + " stored as case " + std::to_string(&c - cases));
      Preferences fresh(log);
      // A monostate matches neither branch, so its key stays unwritten, which is the case of a
      // switch never stored.
      if (const int* value = std::get_if<int>(&c.stored)) fresh.set_int(s.key, *value);
      if (const auto* text = std::get_if<std::string>(&c.stored)) fresh.set_string(s.key, *text);
      EXPECT_EQ(s.on(fresh), c.on);
    }
  }
}

// What the first-play defaults leave in each key, from what was stored before (absent: not
// stored). Only a first play writes the switches, the cash and the tournament level; the two
// progress keys come back whenever they read 0.
TEST_F(PreferenceKeysTest, TheFirstPlayDefaultsFillOnlyWhatTheyShould) {
  using Values = std::map<std::string_view, int>;
  struct Case {
    const char* who;
    Values stored;
    // A key left out here must still be unstored after the call, not merely hold some default.
    Values after;
  };
  const Case cases[] = {
      {"a fresh installation",
       {},
       {{keys::FirstPlay, 1},
        {keys::Sound, 1},
        {keys::Music, 1},
        {keys::Cash, 1000},
        {keys::Level, 1},
        {keys::LevelNumber, 1},
        {keys::LevelCompleted, 2}}},
      {"a returning player",
       {{keys::FirstPlay, 1},
        {keys::Sound, 0},
        {keys::Music, 0},
        {keys::Cash, 250},
        {keys::Level, 4},
        {keys::LevelNumber, 5},
        {keys::LevelCompleted, 4}},
       {{keys::FirstPlay, 1},
        {keys::Sound, 0},
        {keys::Music, 0},
        {keys::Cash, 250},
        {keys::Level, 4},
        {keys::LevelNumber, 5},
        {keys::LevelCompleted, 4}}},
      {"a player whose progress keys read 0",
       {{keys::FirstPlay, 1}, {keys::Cash, 40}, {keys::LevelNumber, 0}, {keys::LevelCompleted, 0}},
       {{keys::FirstPlay, 1}, {keys::Cash, 40}, {keys::LevelNumber, 1}, {keys::LevelCompleted, 2}}},
      {"a player who had no progress keys",
       {{keys::FirstPlay, 1}, {keys::Sound, 1}},
       {{keys::FirstPlay, 1}, {keys::Sound, 1}, {keys::LevelNumber, 1}, {keys::LevelCompleted, 2}}},
      {"a first-play flag of 0 over stored progress",
       {{keys::FirstPlay, 0}, {keys::Cash, 5}, {keys::Sound, 0}, {keys::LevelNumber, 3}},
       {{keys::FirstPlay, 1},
        {keys::Sound, 1},
        {keys::Music, 1},
        {keys::Cash, 1000},
        {keys::Level, 1},
        {keys::LevelNumber, 3},
        {keys::LevelCompleted, 2}}},
  };
  const std::string_view every_key[] = {keys::FirstPlay,     keys::Sound, keys::Music,
                                        keys::Cash,          keys::Level, keys::LevelNumber,
                                        keys::LevelCompleted};
  // Handed to get_int as its fallback, so a missing key reads as -99. No case may store or expect
  // that number, or the two could not be told apart.
  constexpr int kNotStored = -99;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    Preferences fresh(log);
    for (const auto& [key, value] : c.stored)
      fresh.set_int(key, value);
    write_first_play_defaults(fresh);
    // Goes through the full list rather than the expected map, so an unwanted write fails as well.
    // For the player with no progress keys, music, cash and level must still read -99.
    for (const std::string_view key : every_key) {
      const auto expected = c.after.find(key);
      EXPECT_EQ(fresh.get_int(key, kNotStored),
                expected == c.after.end() ? kNotStored : expected->second)
          << key;
    }
  }
}

}  // namespace
}  // namespace trackpaws
