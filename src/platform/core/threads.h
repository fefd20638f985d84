#pragma once

// Whether this build may start threads of its own. The browser build has none: a page that is
// not cross-origin isolated has no shared memory for them, so its background work runs on the
// main thread, at the moment the game would otherwise wait for it.

namespace trackpaws {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace trackpaws
