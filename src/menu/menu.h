#pragma once

namespace trackpaws {

class Runtime;

// Registers the main menu's components.
void install_menu(Runtime& runtime);

}  // namespace trackpaws
