#pragma once

// The shops' installer.

namespace trackpaws {

class Runtime;

// Registers the runner and opponent shops, the runner selection, the level objective panel and
// the turntable the shops show their models on.
void install_shops(Runtime& runtime);

}  // namespace trackpaws
