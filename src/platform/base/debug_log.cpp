/*
 * Hands each written line to every sink, then keeps it for whole-line lookups.
 */
#include "platform/base/debug_log.h"

#include <algorithm>

#include "platform/base/recent_record.h"

namespace trackpaws {

void DebugLog::write(std::string line) {
  for (const Sink& sink : sinks_)
    sink(line);
  // Comes last because the move gives up the text the sinks view.
  keep_recent(lines_, std::move(line), kMaxKeptLines);
}

bool DebugLog::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace trackpaws
