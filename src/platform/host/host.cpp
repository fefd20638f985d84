/*
 * Opens web addresses outside the game. open_url first checks the address, then passes it to the
 * desktop's opener program or, in a browser build, to the page's script, and records it once that
 * has worked. Opener processes run on by themselves; their ids are kept so that finished ones can
 * be collected later.
 */
#include "platform/host/host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
bool is_control(char c) {
  // As a signed char, bytes from 0x80 up would be negative and count as below 0x20, so UTF-8 text
  // would be taken for control characters.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool starts_with_scheme(std::string_view url, std::string_view scheme) {
  return url.size() >= scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), url.begin(), [](char s, char u) {
           return s == std::tolower(static_cast<unsigned char>(u));
         });
}

// Why the address is refused, or nothing when it may be opened.
std::optional<std::string> refusal(std::string_view url) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (starts_with_scheme(url, scheme)) rest = url.substr(scheme.size());
  }
  if (rest.data() == nullptr) return "only http:// and https:// addresses are opened";
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return "the address names no host";
  }
  if (std::any_of(url.begin(), url.end(), is_control))
    return "the address holds control characters";
  return std::nullopt;
}

// The address as a log line can show it.
std::string printable(std::string url) {
  std::replace_if(url.begin(), url.end(), is_control, '?');
  return url;
}
}  // namespace

HostServices::HostServices(Runtime& runtime) : log_(runtime.log()) {}

HostServices::~HostServices() {
  reap_openers();
}

bool HostServices::open_url(const std::string& url) {
  if (const auto why = refusal(url)) {
    log_.write("Refused to open \"" + printable(url) + "\": " + *why);
    return false;
  }
  // With desktop_opener_ off, the address is just recorded and counts as opened.
  if (desktop_opener_ && !start_opener(url)) return false;
  opened_urls_.push_back(url);
  return true;
}

#ifdef __EMSCRIPTEN__
// The page's script opens the address in a new tab of the browser.
extern "C" void trackpaws_open_url(const char* url);

bool HostServices::start_opener(const std::string& url) {
  trackpaws_open_url(url.c_str());
  return true;
}
#else
bool HostServices::start_opener(const std::string& url) {
  reap_openers();
  // argv needs writable strings, hence the copies. The address is passed as one argument, with no
  // shell to interpret it.
  std::string program = opener_program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // The error number is returned directly, not left in errno.
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log_.write("Couldn't open \"" + url + "\": " + program + " didn't start (" +
               std::generic_category().message(error) + ")");
    return false;
  }
  openers_.push_back(pid);
  return true;
}
#endif

void HostServices::reap_openers() {
  // With WNOHANG, 0 means still running, so the id is kept. The pid (finished) or -1 (nothing to
  // wait for) drops it, and the call never blocks.
  std::erase_if(openers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace trackpaws
