#pragma once

namespace trackpaws {

class Runtime;

// Registers every engine component type and resource kind with the runtime.
void install_platform(Runtime& runtime);

}  // namespace trackpaws
