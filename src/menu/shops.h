#pragma once

namespace trackpaws {

class Runtime;

// Registers the runner and opponent shops, the runner selection and the level objective panel.
void install_shops(Runtime& runtime);

}  // namespace trackpaws
