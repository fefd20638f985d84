#pragma once

// TrackRibbon: the visible band of track swept along a path.

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace trackpaws {

class Path;

// The visible track: a flat band `width` metres wide swept along `path`, with a rail of
// `edgeColor` down each side. It sits in world space wherever the path is.
class TrackRibbon : public Component {
 public:
  Path* path = nullptr;
  float width = 4.0f;
  Color color{0.55f, 0.42f, 0.3f, 1.0f};
  Color edgeColor{0.95f, 0.95f, 0.95f, 1.0f};

 protected:
  // A width that is not above 0 is logged and drawn as the default.
  void on_created() override;
};

}  // namespace trackpaws
