// The race modes' texts: what the mode buttons pass, "Race Mode" stores and --mode reads.
#include "menu/race_mode.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "game.h"
#include "menu/menu_controller.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"

namespace trackpaws {
namespace {

// Checks the conversion between texts and modes in both directions, then what a mode button leaves
// behind. The table pairs each text with the mode it must give, or with none, and one
// parameterized test runs over it. The last test calls RaceMode() on a controller in a bare scene
// and compares the shared state with the stored preference.
struct ModeText {
  std::string_view text;
  std::optional<GameMode> mode;
};

class RaceModeTextTest : public ::testing::TestWithParam<ModeText> {};

TEST_P(RaceModeTextTest, NamesExactlyOneModeOrNone) {
  EXPECT_EQ(race_mode_named(GetParam().text), GetParam().mode);
  // The way back holds only for texts that name a mode: "quickrace" gives none, and the text of no
  // mode is empty, not "quickrace".
  if (GetParam().mode) {
    EXPECT_EQ(text_of(GetParam().mode), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, RaceModeTextTest,
                         ::testing::Values(ModeText{"QuickRace", GameMode::QuickRace},
                                           ModeText{"Tournament", GameMode::Tournament},
                                           ModeText{"One-To-One", GameMode::OneToOne},
                                           // Only the exact text names a mode.
                                           ModeText{"quickrace", std::nullopt},
                                           ModeText{"One-to-One", std::nullopt},
                                           ModeText{"QuickRace ", std::nullopt},
                                           ModeText{"", std::nullopt}));

TEST(RaceModeTest, NoModeHasNoText) {
  EXPECT_EQ(text_of(std::nullopt), "");
}

TEST(RaceModeTest, ChoicesNameEveryModeInOrder) {
  EXPECT_EQ(race_mode_choices(), "QuickRace, Tournament or One-To-One");
}

// A mode button stores its text as it stands, and the mode only when the text names one.
TEST(RaceModeTest, TheMenuStoresTheButtonsTextAndItsMode) {
  Runtime rt;
  install_game(rt);
  rt.scenes().register_scene(
      "Menu", [](Scene& scene) { scene.create_object("Menu").add_component<menuController>(); });
  rt.scenes().load("Menu");
  rt.frame(0.1);
  auto* menu = rt.scenes().current()->object_at("/Menu")->get_component<menuController>();
  ASSERT_NE(menu, nullptr);

  menu->RaceMode("Tournament");
  EXPECT_EQ(rt.state<RaceModeState>().raceMode, GameMode::Tournament);
  EXPECT_EQ(rt.preferences().get_string("Race Mode"), "Tournament");

  // Follows a valid choice on purpose: the earlier Tournament must be cleared from the state,
  // while the preference still takes the unknown text.
  menu->RaceMode("Sprint");
  EXPECT_EQ(rt.state<RaceModeState>().raceMode, std::nullopt);
  EXPECT_EQ(rt.preferences().get_string("Race Mode"), "Sprint");
}

}  // namespace
}  // namespace trackpaws
