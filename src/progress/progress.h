#pragma once

// The scene flow's installer.

namespace trackpaws {

class Runtime;

// Registers the components of the scene flow: loading, SplashLoading, menu.
void install_progress(Runtime& runtime);

}  // namespace trackpaws
