#pragma once

// HostServices: opening web pages and quitting.

#include <sys/types.h>

#include <string>
#include <vector>

namespace trackpaws {

class DebugLog;
class Runtime;

// What the game asks of the machine it runs on: opening web pages and quitting. One per runtime,
// through `runtime.state<HostServices>()`.
class HostServices {
 public:
  explicit HostServices(Runtime& runtime);
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;
  ~HostServices();

  // Takes http:// and https:// addresses only; anything else is refused with a log line. With
  // the desktop opener on, the address goes to the opener program as its one argument, with no
  // shell in between. Returns whether the address was handed over (and recorded).
  bool open_url(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }

  // Off by default: headless hosts and tests only record. The window host turns it on.
  void set_desktop_opener(bool enabled) { desktop_opener_ = enabled; }
  // "xdg-open" unless a host names another; looked up in PATH when it holds no slash.
  void set_opener_program(std::string program) { opener_program_ = std::move(program); }

  // Asks the host loop to stop after the current frame.
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  bool start_opener(const std::string& url);
  // Collects openers that have finished, so none lingers as a zombie.
  void reap_openers();

  DebugLog& log_;
  bool desktop_opener_ = false;
  std::string opener_program_ = "xdg-open";
  bool quit_requested_ = false;
  std::vector<std::string> opened_urls_;
  std::vector<pid_t> openers_;
};

}  // namespace trackpaws
