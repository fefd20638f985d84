/*
 * Drives a carousel that shows one animal kind at a time and leads on to that kind's store or back
 * to the race modes. Four parallel lists describe the kinds, and one index picks the matching
 * entry from each. Activation starts again at the first kind; the Next and Previous handlers hide
 * the current model before show_kind moves the index and shows the new one. Both ways out hide the
 * shown model, since activation doesn't clear away an earlier one.
 */
#include "menu/animal_selection.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/store/preferences.h"
#include "platform/ui/scene_helpers.h"
#include "platform/ui/widgets.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
// Does no bounds check: callers pass an index from 0 to kind_count() - 1.
template <class T>
T entry(const std::vector<T>& list, int item) {
  return list[static_cast<std::size_t>(item)];
}
}  // namespace

// The shortest list sets the count, so an index below it is valid in all four. Sizes 5, 5, 4 and 5
// give 4 kinds, and the fifth entries are never shown.
int AnimalSelection::kind_count() const {
  return static_cast<int>(std::min(
      {AnimalModels.size(), AnimalStore.size(), animalBreedLoading.size(), AnimalName.size()}));
}

// Lists of different lengths are the scene's mistake: the carousel offers the kinds all four
// lists describe and says once which list is out of step.
void AnimalSelection::on_created() {
  const std::pair<const char*, std::size_t> lists[] = {
      {"AnimalModels", AnimalModels.size()},
      {"AnimalStore", AnimalStore.size()},
      {"animalBreedLoading", animalBreedLoading.size()},
      {"AnimalName", AnimalName.size()}};
  // The longest list is the yardstick, so each shorter one gets its own log line; among equals the
  // first is named.
  const auto& longest = *std::max_element(std::begin(lists), std::end(lists),
                                          [](auto& a, auto& b) { return a.second < b.second; });
  const std::string where = "AnimalSelection on \"" + object().path() + "\": ";
  if (longest.second == 0) runtime().log().write(where + "no kinds to show");
  for (const auto& [name, size] : lists) {
    if (size == longest.second) continue;
    runtime().log().write(where + name + " has " + std::to_string(size) + " entries where " +
                          longest.first + " has " + std::to_string(longest.second) +
                          "; the carousel shows the first " + std::to_string(kind_count()) +
                          " kinds");
  }
}

void AnimalSelection::on_activated() {
  set_text(cashText, std::to_string(runtime().preferences().get_int(keys::Cash, 0)));
  set_active(StoreCamera, false);
  set_active(AnimalCamera, true);
  index = 0;
  if (has_shown_kind()) show_kind(0);
  set_active(Previous, false);
  set_active(Next, true);
  if (SceneObject* click = object().scene().find_with_tag("ButtonClick"))
    ClickSound = click->get_component<SoundSource>();
}

// Leaves the previous model alone, so a caller changing kinds must hide it first, while index
// still points to it.
void AnimalSelection::show_kind(int kind) {
  index = kind;
  set_active(entry(AnimalModels, index), true);
  set_text(nameText, entry(AnimalName, index));
}

void AnimalSelection::NextAnimal() {
  ButtonClick();
  if (!has_shown_kind()) return;
  if (index < kind_count() - 1) {
    set_active(entry(AnimalModels, index), false);
    show_kind(index + 1);
    set_active(Previous, true);
  }
  // Checked after the move, so the button goes as the last kind appears: with 3 kinds, stepping
  // from index 1 to 2 hides Next.
  if (index == kind_count() - 1) set_active(Next, false);
}

void AnimalSelection::PreviuosAnimal() {
  ButtonClick();
  if (!has_shown_kind()) return;
  if (index > 0) {
    set_active(entry(AnimalModels, index), false);
    show_kind(index - 1);
    set_active(Next, true);
  }
  if (index == 0) set_active(Previous, false);
}

// The shown kind decides which loading object and store open; index is kept, as both lookups
// depend on it.
void AnimalSelection::NextFromAnimalSelection() {
  ButtonClick();
  if (!has_shown_kind()) return;
  set_active(entry(AnimalModels, index), false);
  set_active(entry(animalBreedLoading, index), true);
  set_active(entry(AnimalStore, index), true);
  set_active(AnimalSelectionPanel, false);
}

void AnimalSelection::BackFromAnimalSelection() {
  ButtonClick();
  // Only the model needs a kind. The rest runs regardless, so the player can leave an empty
  // carousel.
  if (has_shown_kind()) set_active(entry(AnimalModels, index), false);
  set_active(raceModeLoading, true);
  set_active(RaceMode, true);
  set_active(AnimalSelectionPanel, false);
  set_active(DogBox, true);
  set_active(MenuAnimals, true);
  set_active(StoreCamera, false);
  set_active(AnimalCamera, true);
}

void AnimalSelection::ButtonClick() {
  // ClickSound stays null when no object tagged "ButtonClick" was found on activation; the buttons
  // then work silently. The sound switch is read at each click, so a change applies at once.
  if (ClickSound && sound_on(runtime().preferences())) ClickSound->play();
}

}  // namespace trackpaws
