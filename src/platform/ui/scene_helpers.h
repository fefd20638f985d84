#pragma once

// Null-safe helpers for the references a scene fills in.

#include <string>

#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace trackpaws {

// References a scene fills in; one left empty is skipped rather than followed.
inline void set_active(SceneObject* object, bool active) {
  if (object) object->set_active(active);
}

inline void set_text(UiText* label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace trackpaws
