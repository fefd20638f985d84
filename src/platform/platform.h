#pragma once

// The engine's installer: every platform folder's types registered at once.

namespace trackpaws {

class Runtime;

// Registers every engine component type and resource kind with the runtime.
void install_platform(Runtime& runtime);

}  // namespace trackpaws
