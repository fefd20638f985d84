#pragma once

// WorldRenderer: the 3D world as the active camera sees it.

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/render/gl_program.h"
#include "platform/render/mesh_library.h"
#include "platform/render/static_scenery.h"
#include "platform/view/frustum.h"

namespace trackpaws {

class Camera;
class Runtime;

// Draws the 3D world as the active camera sees it: the sky gradient (or the background colour),
// then every MeshShape, ShapeSet, TrackRibbon and AnimalModel on active objects that reaches the
// picture (and, in the debug view, the gizmos' marks), lit by the scene's first two directional
// lights (a sun from above when it has none) and its ambient light.
class WorldRenderer {
 public:
  WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;
  ~WorldRenderer();

  // Into the bound framebuffer, `size` pixels.
  void draw(Runtime& runtime, glm::ivec2 size);

 private:
  struct Draw {
    const GlMesh* mesh;
    glm::mat4 model;
    Color color;
    float order = 0.0f;  // copies of one mesh are drawn from the lowest
    bool mirrored = false;
    float group_order = 0.0f;  // the lowest order among the copies of its mesh
  };

  // What the camera sees and from where.
  struct Sight {
    Frustum frustum;
    glm::vec3 eye;
    float pixels_per_metre;  // across the screen, for something a metre away
    float far_clip;
  };

  void collect(Runtime& runtime, const Sight& sight);
  void draw_sky(const glm::mat4& view_projection, const glm::vec3& eye, Runtime& runtime);
  void set_lighting(const GlProgram& program, Runtime& runtime, const glm::vec3& eye,
                    const glm::mat4& view_projection);
  void draw_all(std::vector<Draw>& draws, bool layered = false);

  GlProgram lit_;
  GlProgram ground_;
  GlProgram sky_;
  GLuint empty_vertex_array_ = 0;
  GLuint instance_buffer_ = 0;
  std::vector<MeshInstance> instances_;
  MeshLibrary meshes_;
  StaticScenery scenery_;
  std::vector<Draw> opaque_, ground_draws_, translucent_;
  float sky_dip_ = 1.0f;  // the sine of the steepest look below the horizon that may show sky
};

}  // namespace trackpaws
