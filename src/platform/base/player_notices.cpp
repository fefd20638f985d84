/*
 * Passes each notice to the sinks and keeps it for later ones.
 */
#include "platform/base/player_notices.h"

namespace trackpaws {

void PlayerNotices::add(std::string notice) {
  for (const Sink& sink : sinks_)
    sink(notice);
  // Moved last, as the sinks read it first.
  notices_.push_back(std::move(notice));
}

void PlayerNotices::add_sink(Sink sink) {
  for (const std::string& notice : notices_)
    sink(notice);
  sinks_.push_back(std::move(sink));
}

}  // namespace trackpaws
