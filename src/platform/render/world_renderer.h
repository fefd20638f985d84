#pragma once

// WorldRenderer: the 3D world as the active camera sees it.

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/color.h"
#include "platform/render/animal_skin.h"
#include "platform/render/gl_program.h"
#include "platform/render/mesh_library.h"
#include "platform/render/multisample_target.h"
#include "platform/render/shadow_map.h"
#include "platform/render/static_scenery.h"
#include "platform/render/track_life.h"
#include "platform/view/frustum.h"

namespace trackpaws {

class Camera;
class Runtime;

// Draws the 3D world as the active camera sees it: the sky gradient (or the background colour),
// then every MeshShape, ShapeSet, TrackRibbon and AnimalModel on active objects that reaches the
// picture (and, in the debug view, the gizmos' marks), lit by the scene's first two directional
// lights (a sun from above when it has none) and its ambient light. The animals cast the first
// light's shadows. Edges are smoothed by multisampling where the GPU affords it.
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
  void draw_sky(const glm::mat4& view_projection, Runtime& runtime);
  void make_sky_dome();
  // The scene's first two enabled lights, or a sun from above; an unused slot is black.
  static constexpr std::size_t kLightCount = 2;
  struct Lights {
    std::array<glm::vec3, kLightCount> directions;
    std::array<glm::vec3, kLightCount> colors;
  };
  static Lights scene_lights(Runtime& runtime);

  // The box round an animal, and the height of the ground it stands on.
  struct Box {
    glm::vec3 low, high;
    float ground;
  };
  // Draws the shadow map of `casters_` and lays a shadow patch round each of `caster_boxes_`.
  void draw_shadows(const glm::vec3& sun_direction, GLint target, glm::ivec2 size);
  // A patch on the ground under `box`, as wide as its shadow reaches.
  void add_shadow_patch(const Box& box, const glm::vec3& sun_direction);
  void draw_shadow_patches(const Lights& lights, const glm::vec3& eye,
                           const glm::mat4& view_projection);
  void set_lighting(const GlProgram& program, Runtime& runtime, const Lights& lights,
                    const glm::vec3& eye, const glm::mat4& view_projection);
  void draw_all(std::vector<Draw>& draws, bool layered = false);

  GlProgram lit_;
  GlProgram ground_;
  GlProgram shadow_patch_;
  GlProgram sky_;
  GLuint sky_dome_ = 0;
  GLuint sky_buffers_[2] = {0, 0};  // the dome's looks and its triangles
  GLuint patch_vertex_array_ = 0;
  GLuint patch_buffer_ = 0;
  GLuint instance_buffer_ = 0;
  std::vector<MeshInstance> instances_;
  MeshLibrary meshes_;
  StaticScenery scenery_;
  ShadowMap shadow_map_;
  AnimalSkin animals_;
  TrackLife life_;  // the painted lines, crowds, flags and dust
  MultisampleTarget multisampled_;
  std::vector<Box> caster_boxes_;   // round each animal that casts a shadow
  std::vector<glm::vec3> patches_;  // the shadow patches' triangles
  glm::vec3 ambient_top_{0.0f};     // the light from the sky above, this frame
  std::vector<Draw> opaque_, casters_, ground_draws_, translucent_;
  float sky_dip_ = 1.0f;  // the sine of the steepest look below the horizon that may show sky
};

}  // namespace trackpaws
