/*
 * Links the page's asynchronous script to C++ callbacks. Opening and flushing call out to the
 * script, which answers through the two exported C functions. Those receive no object, so the
 * callbacks wait in function-local statics.
 */
#include "app/web/browser_store.h"

#include <emscripten.h>

#include <utility>

#include "app/web/browser.h"

namespace trackpaws {

namespace {
using Answer = std::function<void(const std::string&)>;

Answer& pending_ready() {
  static Answer ready;
  return ready;
}

Answer& write_failed() {
  static Answer failed;
  return failed;
}
}  // namespace

// Called by the page's script once IndexedDB has answered.
extern "C" EMSCRIPTEN_KEEPALIVE void trackpaws_store_opened(const char* problem) {
  // Emptied before the call, so a second answer runs nothing and a callback that opens the store
  // again keeps its new one.
  auto ready = std::exchange(pending_ready(), nullptr);
  if (ready) ready(problem);
}

// Called by the page's script when IndexedDB refuses a write.
extern "C" EMSCRIPTEN_KEEPALIVE void trackpaws_store_write_failed(const char* problem) {
  // This callback stays in place, since more than one write can fail.
  if (write_failed()) write_failed()(problem);
}

const std::filesystem::path& BrowserStore::folder() {
  static const std::filesystem::path store = "/store";
  return store;
}

std::filesystem::path BrowserStore::preferences_file() {
  return folder() / "preferences.db";
}

void BrowserStore::on_write_failure(std::function<void(const std::string& problem)> failed) {
  write_failed() = std::move(failed);
}

void BrowserStore::open(std::function<void(const std::string& problem)> ready) {
  // Stored first, so that even an immediate answer finds it.
  pending_ready() = std::move(ready);
  trackpaws_store_open(folder().c_str());
}

void BrowserStore::flush_changes() {
  trackpaws_store_flush();
}

}  // namespace trackpaws
