#pragma once

// Starting the window front end's executable.

#include <iosfwd>

namespace trackpaws {

// The window front end's executable, installed beside the headless core.
inline constexpr const char* kWindowFrontEnd = "trackpaws-window";

// Replaces this process with the window front end, same arguments; returns only when it can't be
// started, with 1 and a line on `err` saying why.
int exec_window_front_end(char** argv, std::ostream& err);

}  // namespace trackpaws
