#include "platform/base/debug_log.h"

#include <algorithm>

namespace trackpaws {

void DebugLog::write(std::string line) {
  for (const Sink& sink : sinks_)
    sink(line);
  if (lines_.size() >= kMaxKeptLines) {
    lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
  }
  lines_.push_back(std::move(line));
}

bool DebugLog::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace trackpaws
