#pragma once

// The main menu's installer.

namespace trackpaws {

class Runtime;

// Registers the main menu's components.
void install_menu(Runtime& runtime);

}  // namespace trackpaws
