#pragma once

// TrackLife: draws the living track's looks (looks/track_life): painted lines, a crowd that
// cheers, waving flags and the runners' dust.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/scene_manager.h"
#include "platform/looks/track_life.h"
#include "platform/render/gl_mesh.h"
#include "platform/render/gl_program.h"
#include "platform/view/frustum.h"

namespace trackpaws {

class Component;
class Runtime;

// The crowds and flags are one mesh each, built once and moved in the vertex shader, so a stand
// of spectators costs one draw and no work per spectator on the CPU; the dust of every runner is
// one batch of quads facing the eye.
class TrackLife {
 public:
  TrackLife();
  TrackLife(const TrackLife&) = delete;
  TrackLife& operator=(const TrackLife&) = delete;
  ~TrackLife();

  // The program of what moves; it takes the same lighting as the world's shapes.
  const GlProgram& program() const { return moving_; }

  // Gathers this frame's looks as seen from `eye`; gives back the painted lines' meshes, drawn
  // with the ground.
  std::vector<const GlMesh*> collect(Runtime& runtime, const Frustum& frustum,
                                     const glm::vec3& eye);
  // The crowds and the flags gathered, with the depth test on.
  void draw_moving(Runtime& runtime);
  // The dust, translucent, after everything opaque.
  void draw_dust(Runtime& runtime, const glm::mat4& view, const glm::mat4& view_projection);

 private:
  // A mesh whose vertices carry what moves them: an anchor (a spectator's seat, a flag's pole)
  // and a kind and a weight.
  struct MovingMesh {
    explicit MovingMesh(const std::vector<float>& vertices,
                        const std::vector<std::uint32_t>& indices);
    MovingMesh(const MovingMesh&) = delete;
    MovingMesh& operator=(const MovingMesh&) = delete;
    ~MovingMesh();
    GLuint vertex_array = 0;
    GLuint buffers[2] = {0, 0};
    GLsizei index_count = 0;
    glm::vec3 low{0.0f}, high{0.0f};  // in the object's space
  };
  template <class Mesh>
  struct Kept {
    std::unique_ptr<Mesh> mesh;
    bool used = false;
  };
  // One moving mesh to draw this frame, and how.
  struct MovingDraw {
    const MovingMesh* mesh;
    glm::mat4 model;
    glm::vec4 motion;  // cheer, height, and for flags wind, length
    bool flag;
  };

  template <class Mesh>
  static void drop_unused(std::unordered_map<const Component*, Kept<Mesh>>& kept);
  // Searches the scenes again for what is drawn here once their layout has changed.
  void find_looks(const SceneManager& scenes);

  GlProgram moving_;
  GlProgram dust_;
  GLuint dust_vertex_array_ = 0;
  GLuint dust_buffer_ = 0;
  std::vector<float> dust_vertices_;
  std::unordered_map<const Component*, Kept<GlMesh>> markings_;
  using MeshesOf = std::unordered_map<const Component*, Kept<MovingMesh>>;
  MeshesOf moving_meshes_;
  MeshesOf far_crowds_;  // the crowds seen from afar
  std::vector<MovingDraw> moving_draws_;
  // What the scenes hold, as of their layout `found_in`.
  struct Found {
    SceneManager::Layout found_in;
    std::vector<TrackMarkings*> markings;
    std::vector<Crowd*> crowds;
    std::vector<WavingFlags*> flags;
    std::vector<RunnerDust*> dust;
    std::vector<AnimalModel*> animals;
    SceneObject* player = nullptr;
  };
  std::optional<Found> found_;
};

}  // namespace trackpaws
