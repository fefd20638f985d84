// Tests of the season bot.
#include "app/bots/season.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../platform/scenes/scene_test_support.h"
#include "app/headless/headless.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// A short season on a fresh store, as `--headless --autoplay --season 7` plays it.
std::string season(int races, std::optional<std::filesystem::path> scenes = {}, int status = 0) {
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = ":memory:";
  options.season = races;
  options.scenes = std::move(scenes);
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), status) << out.str() << err.str();
  return out.str();
}

// What the season says it earned and spent is what the store's cash moved by, and the runner it
// bought is the one it races next.
TEST(SeasonTest, CashEarnedLessSpentIsTheStoredChangeAndABoughtRunnerRaces) {
  const std::string out = season(13);
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(out, summary,
                                std::regex("season: 13 races, ([0-9]+) won, cash earned ([0-9]+), "
                                           "spent ([0-9]+), ([0-9]+)->([0-9]+), runners owned: "
                                           "(.*)\n")))
      << out;
  const int earned = std::stoi(summary[2]), spent = std::stoi(summary[3]);
  EXPECT_EQ(earned - spent, std::stoi(summary[5]) - std::stoi(summary[4]));
  EXPECT_EQ(std::stoi(summary[4]), 1000);
  EXPECT_EQ(spent, 6000);
  // One purchase owns its place in every shop.
  EXPECT_EQ(summary[6].str(), "Beagle, Siamese, WhiteTiger");
  EXPECT_THAT(out, HasSubstr("season: bought Beagle for 6000\nseason: level=1 runner=Beagle "
                             "result=won"));
}

// A steady player has something to want for a good while: the last tier comes after 20 to 40
// races, not after a handful.
TEST(SeasonTest, TheLastTierIsBoughtAfterTwentyToFortyRaces) {
  const std::string out = season(40);
  const std::size_t bought = out.find("season: bought Greyhound for 16000\n");
  ASSERT_NE(bought, std::string::npos) << out;
  const std::string before = out.substr(0, bought);
  int races = 0;
  for (std::size_t at = before.find("season: level="); at != std::string::npos;
       at = before.find("season: level=", at + 1))
    ++races;
  EXPECT_GE(races, 20);
  EXPECT_LE(races, 40);
}

// A shop whose models were all taken out of its scene file pages nowhere: the bot says which shop
// failed it instead of pressing "Next" for ever.
TEST(SeasonTest, AShopThatCannotShowTheChosenRunnerIsNamed) {
  scene_test::ScratchFolder folder;
  std::filesystem::copy(
      TRACKPAWS_SCENES_DIR, folder.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path shops = folder.path() / "prefabs" / "shops.json";
  std::ifstream file(shops);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  // Every runner affordable, so the bot pages to the dearest, through models that are gone.
  const std::string emptied =
      std::regex_replace(text, std::regex(R"("ModelSwipe": \[[^\]]*\])"), R"("ModelSwipe": [])");
  folder.write("prefabs/shops.json",
               std::regex_replace(emptied, std::regex(R"("ItemPrices": \[[^\]]*\])"),
                                  R"("ItemPrices": [0, 1, 2, 3])"));
  EXPECT_THAT(season(1, folder.path(), 2),
              HasSubstr("season: the shop \"DogShop\" does not show the runner \"Greyhound\"\n"));
}

// A broken menu file is said with its place in the file, and the season does not start.
TEST(SeasonTest, ABrokenSceneFileTheGameNeedsIsSaidAndStopsTheSeason) {
  scene_test::ScratchFolder folder;
  std::filesystem::copy(
      TRACKPAWS_SCENES_DIR, folder.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path menu =
      folder.write("MainMenu.json", "{\"scene\": \"MainMenu\",\n  ]");
  Options options;
  options.headless = options.autoplay = true;
  options.preferences = ":memory:";
  options.season = 1;
  options.scenes = folder.path();
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_headless(options, in, out, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("trackpaws: Scene file skipped: " + menu.string() + ":2:3: "));
  EXPECT_EQ(out.str(),
            "season: the game has no scene \"MainMenu\": no readable scene file declares it\n");
}

}  // namespace
}  // namespace trackpaws
