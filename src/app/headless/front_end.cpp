/*
 * Finds the window program beside the running executable and turns this process into it.
 */
#include "app/headless/front_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace trackpaws {

int exec_window_front_end(char** argv, std::ostream& err) {
  std::error_code ec;
  // The link names the running binary itself, so neither the working directory nor PATH matters.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path front_end = self.parent_path() / kWindowFrontEnd;
  if (!ec) execv(front_end.c_str(), argv);
  // Reached only on failure, since a successful execv doesn't return.
  err << "trackpaws: the window can't be opened: " << front_end.string() << " can't be run ("
      << (ec ? ec.message() : std::strerror(errno)) << "); --headless plays without one\n";
  return 1;
}

}  // namespace trackpaws
