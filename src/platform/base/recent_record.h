#pragma once

// Records kept for tests and bug reports (the log, the ad calls), bounded for long sessions.

#include <cstddef>
#include <utility>
#include <vector>

namespace trackpaws {

// Appends `entry`; a record already holding `max` entries first drops its oldest half, so a
// session of any length keeps at most `max` and each append stays cheap on average.
template <class T>
void keep_recent(std::vector<T>& record, T entry, std::size_t max) {
  if (record.size() >= max)
    record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(max / 2));
  record.push_back(std::move(entry));
}

}  // namespace trackpaws
