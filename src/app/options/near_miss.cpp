/*
 * Finds the name closest to a typed one by counting single-letter edits, with case ignored.
 * near_miss scores each name with letters_off and keeps the best.
 */
#include "app/options/near_miss.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace trackpaws {

namespace {
constexpr std::size_t kMostLettersOff = 2;

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Letters to insert, delete or change to turn `a` into `b`, ignoring case.
std::size_t letters_off(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row of the edit table is reused: `diagonal` holds the previous row's value to the left,
    // which row[j - 1] has already overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t change = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}
}  // namespace

std::optional<std::string> near_miss(std::string_view typed, std::span<const std::string> names) {
  std::optional<std::string> best;
  // Starting one past the limit lets 2 edits in and keeps 3 out; on a tie the earlier name stays.
  std::size_t best_off = kMostLettersOff + 1;
  for (const std::string& name : names) {
    const std::size_t off = letters_off(typed, name);
    if (off < best_off) {
      best = name;
      best_off = off;
    }
  }
  return best;
}

}  // namespace trackpaws
