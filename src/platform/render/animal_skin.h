#pragma once

// AnimalSkin: the animals' smooth skins on the GPU, bent by their bones in the vertex shader.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/color.h"
#include "platform/looks/animal_surface.h"
#include "platform/render/gl.h"
#include "platform/render/gl_program.h"

namespace trackpaws {

// Each species' skin is built the first time an animal of it is drawn, and again only when its
// proportions change. The skins take their light as the world's shapes do (the world renderer
// sets the lighting uniforms of `program()`); the coat's pattern is painted per pixel from the
// rest-pose position, so stripes and spots stay on the animal as it runs.
class AnimalSkin {
 public:
  AnimalSkin();
  AnimalSkin(const AnimalSkin&) = delete;
  AnimalSkin& operator=(const AnimalSkin&) = delete;
  ~AnimalSkin();

  // A species' skin at rest, and its buffers.
  struct Mesh {
    std::array<float, 16> proportions{};
    AnimalSurface surface;
    GLuint vertex_array = 0;
    GLuint buffers[2] = {0, 0};
  };
  // A posed animal of this frame, placed in the world by `root`.
  struct Placed {
    const Mesh* mesh;
    glm::mat4 root;
    BonePose bones;
    Color body, accent, jacket;
    CoatPattern pattern;
    const Mesh* shadow;  // the skin drawn into the shadow map, if it casts one
  };

  // Forgets the last frame's animals.
  void clear() { placed_.clear(); }
  // The skin of `species` cut on a grid `cells` across, built now if it has not been yet.
  const Mesh& mesh_for(const AnimalSpecies& species, int cells);
  // Queues `model` (of the species `mesh` and `shadow` were built for) placed by `root`, in its
  // pose of this frame.
  const Placed& add(const AnimalModel& model, const Mesh& mesh, const glm::mat4& root,
                    const Mesh* shadow);
  const std::vector<Placed>& placed() const { return placed_; }

  const GlProgram& program() const { return skin_; }
  // Draws the queued animals with `program()`, whose lighting is set.
  void draw() const;
  // Draws the animals that cast shadows into the bound shadow map, seen through `light`.
  void draw_depth(const glm::mat4& light) const;

 private:
  void draw_each(const GlProgram& program, bool casters_only) const;

  GlProgram skin_;
  GlProgram depth_;
  std::unordered_map<std::string, std::unique_ptr<Mesh>> meshes_;
  std::vector<Placed> placed_;
};

}  // namespace trackpaws
