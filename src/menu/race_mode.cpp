/*
 * Joins the texts of kRaceModes with commas and a closing "or", so an added mode is named too.
 */
#include "menu/race_mode.h"

namespace trackpaws {

std::string race_mode_choices() {
  std::string choices;
  const std::size_t count = std::size(kRaceModes);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) choices += i + 1 == count ? " or " : ", ";
    choices += kRaceModes[i].second;
  }
  return choices;
}

}  // namespace trackpaws
