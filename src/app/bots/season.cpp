#include "app/bots/season.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/bots/autoplay.h"
#include "app/bots/chart_canvas.h"
#include "app/bots/tap_bot.h"
#include "app/scenario/script_references.h"
#include "game.h"
#include "menu/animal_selection.h"
#include "menu/shop.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "platform/ui/widgets.h"
#include "race/game_manager.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {

constexpr double kPatience = 20.0;  // seconds of play to wait for a scene or a decision screen
constexpr double kJitter = 0.25;

// The cash a season leaves after each race, and what it bought on the way, for the chart.
struct SeasonRace {
  bool won = false;
  int cash_after = 0;
};
struct SeasonPurchase {
  int races_before = 0;
  std::string runner;
  int price = 0;
};

// A bar per race, as high as the cash it left, green won and red lost; a dark line where a
// runner was bought, named with its price.
void write_season_chart(const std::filesystem::path& file, int cash_start,
                        const std::vector<SeasonRace>& races,
                        const std::vector<SeasonPurchase>& purchases) {
  // kRight leaves room for the label of a purchase after the last races.
  constexpr int kLeft = 70, kTop = 46, kPlotHeight = 300, kBottom = 56, kPlotWidth = 840,
                kRight = 130;
  ChartCanvas canvas(kLeft + kPlotWidth + kRight, kTop + kPlotHeight + kBottom);
  const std::unique_ptr<Font> font = chart_font();
  int most = std::max(cash_start, 1);
  for (const SeasonRace& race : races)
    most = std::max(most, race.cash_after);
  for (const SeasonPurchase& purchase : purchases)
    most = std::max(most, purchase.price);
  const int bar = std::max(1, kPlotWidth / std::max<int>(1, static_cast<int>(races.size())));
  const auto height_of = [&](int cash) {
    return static_cast<int>(static_cast<long>(kPlotHeight) * std::max(cash, 0) / most);
  };
  canvas.fill(kLeft - 2, kTop, 2, kPlotHeight, {60, 60, 70});
  canvas.fill(kLeft - 2, kTop + kPlotHeight, kPlotWidth, 2, {60, 60, 70});
  for (const int cash : {0, most / 2, most})
    canvas.label(font.get(), std::to_string(cash), 6, kTop + kPlotHeight - height_of(cash) - 10,
                 13);
  for (std::size_t i = 0; i < races.size(); ++i) {
    const int h = height_of(races[i].cash_after);
    canvas.fill(kLeft + static_cast<int>(i) * bar, kTop + kPlotHeight - h, bar - 1, h,
                races[i].won ? Rgb{60, 160, 80} : Rgb{210, 60, 60});
  }
  for (std::size_t p = 0; p < purchases.size(); ++p) {
    const int x = kLeft + purchases[p].races_before * bar - 1;
    canvas.fill(x, kTop, 2, kPlotHeight, {30, 30, 40});
    canvas.label(font.get(), purchases[p].runner + " " + std::to_string(purchases[p].price), x + 4,
                 kTop + 4 + static_cast<int>(p % 2) * 18, 13);
  }
  canvas.label(font.get(),
               "cash after races 1 to " + std::to_string(races.size()) +
                   " (green won, red lost); dark lines: runners bought, with their price",
               6, kTop + kPlotHeight + 14, 13);
  canvas.label(font.get(), "A season at a steady rate: the cash and what it bought", 6, 8, 16);
  write_png(file, canvas.picture());
}

// A runner on sale: the shop panel it is in and its place there.
struct Offer {
  std::string panel;
  std::string kind;
  std::string runner;
  int place = 0;
  int price = 0;
  std::size_t shops = 0;  // in the carousel
  std::size_t items = 0;  // in its panel
};

class SeasonBot {
 public:
  SeasonBot(Runtime& runtime, const Options& options, std::ostream& out)
      : runtime_(runtime), options_(options), out_(out) {}

  int play(int races);

 private:
  Preferences& prefs() { return runtime_.preferences(); }
  void frames(double seconds);
  bool wait_for_scene(std::string_view name);
  // Taps the button at `reference` as a player's finger does; false when nothing is there.
  bool press(const std::string& reference);
  bool shown(const std::string& reference);
  std::string text_of(const std::string& reference);
  // Presses `button` until the text at `label` reads `wanted`, at most `presses` times.
  bool browse_to(const std::string& label, const std::string& wanted, const std::string& button,
                 std::size_t presses);
  std::vector<Offer> offers();
  // False, with a line naming the shop, when it cannot show the runner it chose.
  bool shop();
  std::optional<RaceResult> race();
  void back_to_menu();

  bool owns_place(int place) {
    return prefs().get_int(std::string(keys::BuyItemPrefix) + std::to_string(place), 0) == 1;
  }
  std::string runners_owned();

  Runtime& runtime_;
  const Options& options_;
  std::ostream& out_;
  long earned_ = 0;
  long spent_ = 0;
  std::vector<SeasonRace> curve_;
  std::vector<SeasonPurchase> purchases_;
  std::vector<Offer> catalogue_;  // as the shops last showed it
};

void SeasonBot::frames(double seconds) {
  for (double t = 0; t < seconds; t += options_.dt)
    runtime_.frame(options_.dt);
}

bool SeasonBot::wait_for_scene(std::string_view name) {
  for (double t = 0; t < kPatience && runtime_.scenes().active_scene_name() != name;
       t += options_.dt)
    runtime_.frame(options_.dt);
  frames(0.1);  // its objects started
  return runtime_.scenes().active_scene_name() == name;
}

bool SeasonBot::press(const std::string& reference) {
  try {
    auto* button = object_at(runtime_, reference).get_component<UiButton>();
    const bool heard = button && button->click();
    runtime_.frame(options_.dt);
    return heard;
  } catch (const std::exception&) {
    return false;
  }
}

bool SeasonBot::shown(const std::string& reference) {
  try {
    return object_at(runtime_, reference).active_in_hierarchy();
  } catch (const std::exception&) {
    return false;
  }
}

std::string SeasonBot::text_of(const std::string& reference) {
  try {
    auto* text = object_at(runtime_, reference).get_component<UiText>();
    return text ? text->text : "";
  } catch (const std::exception&) {
    return "";
  }
}

bool SeasonBot::browse_to(const std::string& label, const std::string& wanted,
                          const std::string& button, std::size_t presses) {
  for (std::size_t pressed = 0; text_of(label) != wanted; ++pressed) {
    if (pressed == presses || !press(button)) return false;
  }
  return true;
}

// Every runner of every runner shop, as the carousel lists the shops.
std::vector<Offer> SeasonBot::offers() {
  std::vector<Offer> all;
  auto* carousel = object_at(runtime_, "@/Shops/Canvas/Carousel").get_component<AnimalSelection>();
  if (!carousel) return all;
  for (std::size_t k = 0; k < carousel->AnimalStore.size() && k < carousel->AnimalName.size();
       ++k) {
    SceneObject* panel = carousel->AnimalStore[k];
    auto* store = panel ? panel->get_component<StoreManager>() : nullptr;
    if (!store) continue;
    for (std::size_t i = 0; i < store->ItemNames.size() && i < store->ItemPrices.size(); ++i)
      all.push_back({panel->name(), carousel->AnimalName[k], store->ItemNames[i],
                     static_cast<int>(i), store->ItemPrices[i], carousel->AnimalName.size(),
                     store->ItemNames.size()});
  }
  return all;
}

// Through the menu to the shop of the dearest runner it owns or can afford, bought if need be,
// equipped, and on to the race.
bool SeasonBot::shop() {
  press("@/Canvas/MainMenu/Play/Face");
  press("@/Canvas/LevelSelection/QuickRace/Face");
  press("@/Canvas/LevelSelection/Next/Face");
  const int cash = prefs().get_int(keys::Cash, 0);
  std::optional<Offer> best;
  catalogue_ = offers();
  for (const Offer& offer : catalogue_) {
    // The shops share their owned keys by place: a runner bought in one owns its place in all.
    const bool have = owns_place(offer.place);
    if ((have || offer.price <= cash) && (!best || offer.price > best->price)) best = offer;
  }
  if (!best) return true;
  const std::string carousel = "@/Shops/Canvas/Carousel/";
  const std::string plate = carousel + "NamePlate/Name";
  if (!browse_to(plate, best->kind, carousel + "Previous", best->shops) &&
      !browse_to(plate, best->kind, carousel + "Next", best->shops)) {
    out_ << "season: the carousel does not show the shop \"" << best->kind << "\"\n";
    return false;
  }
  press(carousel + "Choose");
  const std::string panel = "@/Shops/Canvas/" + best->panel + "/";
  const auto* store = object_at(runtime_, panel).get_component<StoreManager>();
  for (std::size_t pressed = 0; store && store->arrayIndex < best->place; ++pressed) {
    if (pressed == best->items || !press(panel + "Next")) {
      out_ << "season: the shop \"" << best->panel << "\" does not show the runner \""
           << best->runner << "\"\n";
      return false;
    }
  }
  if (shown(panel + "Buy")) {
    const int before = prefs().get_int(keys::Cash, 0);
    press(panel + "Buy");
    press(panel + "ConfirmBuy/Box/Yes");
    const int paid = before - prefs().get_int(keys::Cash, 0);
    spent_ += paid;
    if (paid > 0) {
      out_ << "season: bought " << best->runner << " for " << paid << '\n';
      purchases_.push_back({static_cast<int>(curve_.size()), best->runner, paid});
    }
  }
  press(panel + "Equip");
  press(panel + "Play");
  return true;
}

std::optional<RaceResult> SeasonBot::race() {
  if (!wait_for_scene("GamePlay")) return std::nullopt;
  Options options = options_;
  options.race.runner = prefs().get_string(keys::EquipedItem);
  options.race.level = prefs().get_int(keys::LevelNumber, 1);
  const int before = prefs().get_int(keys::Cash, 0);
  TapBot bot(runtime_, options.tap_rate, kJitter);
  for (double played = 0; played < 3600; played += options.dt) {
    bot.before_frame();
    runtime_.frame(options.dt);
    gameManager* manager = find_game_manager(runtime_);
    if (!manager) continue;
    if (manager->race_decided()) {
      frames(kPatience / 4);  // the count-up of the prize
      RaceResult result;
      result.won = manager->isMissionCompleted;
      result.time_over = manager->timeOver;
      result.laps = manager->totalLaps;
      result.target_laps = manager->TargetLaps;
      result.time_used = static_cast<double>(manager->totaltime - manager->gameTime);
      result.cash_before = before;
      result.cash_after = prefs().get_int(keys::Cash, 0);
      earned_ += result.cash_after - before;
      curve_.push_back({result.won, result.cash_after});
      char line[200];
      std::snprintf(line, sizeof line,
                    "season: level=%d runner=%s result=%s laps=%d/%d time-used=%.1f cash=%d->%d\n",
                    options.race.level, options.race.runner.c_str(), result.won ? "won" : "lost",
                    result.laps, result.target_laps, result.time_used, before, result.cash_after);
      out_ << line;
      return result;
    }
    if (manager->SkipButton && manager->SkipButton->active_in_hierarchy())
      press("@/Canvas/SkipButton");
  }
  return std::nullopt;
}

// Won, a player goes on to the next level; at the end of the series, or having lost, to the menu.
void SeasonBot::back_to_menu() {
  if (!press("@/Canvas/MissionCompletePanel/Next")) {
    if (!press("@/Canvas/RaceCompleted/MainMenu")) press("@/Canvas/TimeOverPanel/MainMenu");
    return;
  }
  // The next level loads behind the overlay: wait for its race to be the one under way.
  for (double t = 0; t < kPatience; t += options_.dt) {
    runtime_.frame(options_.dt);
    const gameManager* manager = find_game_manager(runtime_);
    if (manager && !manager->race_decided()) return;
  }
}

int SeasonBot::play(int races) {
  // The season is a returning player's: the first race's tutorial and practice ride are behind it.
  if (const auto missing = missing_flow_scene(runtime_)) {
    out_ << "season: the game has no scene \"" << *missing
         << "\": no readable scene file declares it\n";
    return 2;
  }
  prefs().set_int(keys::GameStart, 1);
  runtime_.scenes().load("loading");
  std::optional<int> cash_start;
  int won = 0;
  for (int i = 0; i < races; ++i) {
    if (runtime_.scenes().active_scene_name() != "GamePlay") {
      if (!wait_for_scene("MainMenu")) {
        out_ << "season: the main menu did not open in " << kPatience << " s of play\n";
        return 2;
      }
      if (!cash_start) cash_start = prefs().get_int(keys::Cash, 0);
      if (!shop()) return 2;
    }
    const auto result = race();
    if (!result) {
      out_ << "season: race " << i + 1 << " was not decided\n";
      return 1;
    }
    won += result->won ? 1 : 0;
    back_to_menu();
  }
  out_ << "season: " << races << " races, " << won << " won, cash earned " << earned_ << ", spent "
       << spent_ << ", " << cash_start.value_or(0) << "->" << prefs().get_int(keys::Cash, 0)
       << ", runners owned: " << runners_owned() << '\n';
  if (!options_.out) return 0;
  try {
    write_season_chart(*options_.out / "season.png", cash_start.value_or(0), curve_, purchases_);
  } catch (const std::exception& e) {
    out_ << "season: --out: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

// The runners bought, and those their places unlocked in the other shops, in shop order.
std::string SeasonBot::runners_owned() {
  std::string owned;
  for (const Offer& offer : catalogue_)
    if (offer.place > 0 && owns_place(offer.place))
      owned += (owned.empty() ? "" : ", ") + offer.runner;
  return owned.empty() ? "none bought" : owned;
}

}  // namespace

int run_season(Runtime& runtime, const Options& options, std::ostream& out) {
  return SeasonBot(runtime, options, out).play(options.season);
}

}  // namespace trackpaws
