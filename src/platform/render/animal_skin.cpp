/*
 * Draws each animal as one skinned mesh in OpenGL, bent on the GPU by the bones of its pose.
 * mesh_for builds a species' surface or finds it in the cache, add records an animal with its
 * mesh, bones and colours, and draw and draw_depth then run through the recorded animals with the
 * colour program or the depth program. Recorded animals point at their meshes rather than own
 * them, so the meshes must outlive them. Building, drawing and destruction make OpenGL calls and
 * need the context to be current.
 */
#include "platform/render/animal_skin.h"

#include <cstddef>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/shader_text.h"

namespace trackpaws {

namespace {
// The shader text spells the array size out as 21, so a change to kBoneCount has to be made in
// u_bones too; this stops the build until someone looks.
static_assert(kBoneCount == 21, "the skinning shader's bone array");

// Each vertex follows two bones, blended by its weight.
constexpr const char* kSkinning = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_paint;
layout(location = 3) in vec2 a_bones;
layout(location = 4) in float a_weight;
uniform mat4 u_bones[21];
uniform mat4 u_model;
mat4 skin() {
  return u_bones[int(a_bones.x)] * a_weight + u_bones[int(a_bones.y)] * (1.0 - a_weight);
}
)";

// Light is worked out at the vertices as for the world's shapes; the coat's colour per pixel.
constexpr const char* kSkinVertex = R"(
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform vec3 u_light_direction[2];
uniform vec3 u_light_color[2];
uniform vec3 u_eye;
uniform float u_haze_falloff;
out vec3 v_light;
out float v_clear;
out vec3 v_rest;
out vec2 v_paint;
void main() {
  mat4 bones = skin();
  vec4 world = u_model * (bones * vec4(a_position, 1.0));
  vec3 n = normalize(u_normal_matrix * (mat3(bones) * a_normal));
  v_light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5);
  v_light += u_light_color[1] * max(dot(n, -u_light_direction[1]), 0.0);
  v_light += u_light_color[0] * max(dot(n, -u_light_direction[0]), 0.0);
  vec3 away = world.xyz - u_eye;
  v_clear = exp2(dot(away, away) * u_haze_falloff);
  v_rest = a_position;
  v_paint = a_paint;
  gl_Position = u_view_projection * world;
}
)";

// Patterns by CoatPattern's order: stripes across the back, flanks, legs and tail, spots and
// patches on a jittered grid, a dark saddle, a pale belly, a Siamese's points; manes and tail tips
// come with the vertices. A racing jacket covers the back.
constexpr const char* kSkinFragment = R"(
in vec3 v_light;
in float v_clear;
in vec3 v_rest;
in vec2 v_paint;
uniform vec3 u_body;
uniform vec3 u_accent;
uniform vec4 u_jacket;
uniform int u_pattern;
uniform vec3 u_body_centre;
uniform vec2 u_body_half;  // half the body's height and length
uniform vec4 u_head;       // the head's centre and size
uniform vec3 u_haze_color;
out vec4 frag_color;
float hash(vec3 cell) {
  uvec3 c = uvec3(ivec3(cell) + 4096);
  uint h = (c.x * 0x9E3779B1u) ^ (c.y * 0x85EBCA77u) ^ (c.z * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return float(h & 1023u) / 1023.0;
}
// A round mark of `share` of the cell's width in each cell of `size`, off its centre.
float marks(vec3 p, float size, float share) {
  vec3 cell = floor(p / size);
  float h = hash(cell);
  vec3 centre = (cell + 0.5 + 0.25 * (vec3(h, fract(h * 7.0), fract(h * 13.0)) - 0.5)) * size;
  float d = length(p - centre) / size;
  return 1.0 - smoothstep(share - 0.06, share, d);
}
// The face's marks, in the head's own measure with the eyes at (+-0.26, 0.12, 0.42): a pale
// face below the eyes with a spot over each (a husky's mask), or a dark line from each eye down
// to the mouth (a cheetah's tear marks).
float face_share(vec3 p) {
  vec3 q = (p - u_head.xyz) / u_head.w;
  float on_face = step(0.15, q.z) * (1.0 - step(1.2, length(q)));
  if (u_pattern == 7) {
    float brow = 1.0 - smoothstep(0.07, 0.1, length(vec2(abs(q.x) - 0.2, q.y - 0.3)));
    return on_face * max(1.0 - smoothstep(-0.02, 0.06, q.y), brow);
  }
  vec2 from = vec2(0.2, 0.05), to = vec2(0.12, -0.28);
  vec2 a = vec2(abs(q.x), q.y) - from, line = to - from;
  float along = clamp(dot(a, line) / dot(line, line), 0.0, 1.0);
  return on_face * (1.0 - smoothstep(0.03, 0.05, length(a - along * line)));
}
float accent_share(vec3 p) {
  vec3 q = p - u_body_centre;
  float up = q.y / u_body_half.x;
  float along = q.z / u_body_half.y;
  if (u_pattern == 1) {
    float band = abs(fract(along * 3.5 + 0.25 * abs(q.x) / u_body_half.x + 0.1 * up) - 0.5);
    float width = 0.16 * clamp(up + 0.7, 0.0, 1.0);
    float on_body = 1.0 - smoothstep(0.9, 1.05, along);
    return on_body * (1.0 - smoothstep(width - 0.03, width + 0.03, band));
  }
  if (u_pattern == 2) return max(marks(p, u_body_half.x * 0.42, 0.28), face_share(p));
  if (u_pattern == 5) return marks(p, u_body_half.x * 1.4, 0.4);
  if (u_pattern == 6) return smoothstep(0.15, 0.35, up) * (1.0 - smoothstep(0.6, 0.8, abs(along)));
  if (u_pattern == 7) return max(1.0 - smoothstep(-0.45, -0.25, up), face_share(p));
  if (u_pattern == 8) return v_paint.y;
  return 0.0;
}
void main() {
  vec3 color = mix(u_body, u_accent, clamp(accent_share(v_rest) + v_paint.x, 0.0, 1.0));
  vec3 q = v_rest - u_body_centre;
  float covered = u_jacket.a * step(-0.25, q.y / u_body_half.x) *
                  (1.0 - smoothstep(0.5, 0.55, abs(q.z / u_body_half.y + 0.05)));
  color = mix(color, u_jacket.rgb, covered);
  frag_color = vec4(to_display(mix(u_haze_color, color * color * v_light, v_clear)), 1.0);
}
)";

// Positions go through the same skin() and u_model as in the colour pass, so a shadow follows the
// pose. A change to how one pass places vertices belongs in the other as well.
constexpr const char* kDepthVertex = R"(
uniform mat4 u_light_matrix;
void main() {
  gl_Position = u_light_matrix * (u_model * (skin() * vec4(a_position, 1.0)));
}
)";

// The empty main is enough: depth is written without it, and the pass has no colour to give.
constexpr const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// What a skin is built from: when any of these change, it is built again.
std::array<float, 16> proportions_of(const AnimalSpecies& s) {
  // A new species field that alters the built surface must be added here, with the array size
  // raised to match, or mesh_for will go on returning the old mesh. Colours are left out because
  // they reach the shader as uniforms.
  return {s.body.x,
          s.body.y,
          s.body.z,
          s.legLength,
          s.legThickness,
          s.neckLength,
          s.head,
          s.muzzle,
          s.chest,
          static_cast<float>(s.ears),
          s.earSize,
          s.tailLength,
          s.tailThickness,
          s.tailRest,
          static_cast<float>(s.pattern),
          static_cast<float>(s.tailTip)};
}

// Alpha is dropped, since u_body and u_accent are vec3; the jacket, whose alpha matters, is set
// separately.
void set_color(const GlProgram& program, const char* name, const Color& c) {
  program.set(program.uniform(name), glm::vec3(c.r, c.g, c.b));
}
}  // namespace

// The shared skinning text comes first because both vertex shaders call skin() and use u_model
// from it, and GLSL needs a declaration ahead of its use. kToDisplay precedes the fragment text
// for its call to to_display.
AnimalSkin::AnimalSkin()
    : skin_("animal skin", std::string(kSkinning) + kSkinVertex,
            std::string(kToDisplay) + kSkinFragment),
      depth_("animal depth", std::string(kSkinning) + kDepthVertex, kDepthFragment) {}

// The map frees the Mesh objects by itself, but not the OpenGL names they hold, so those are
// deleted here.
AnimalSkin::~AnimalSkin() {
  for (const auto& [name, mesh] : meshes_) {
    glDeleteBuffers(2, mesh->buffers);
    glDeleteVertexArrays(1, &mesh->vertex_array);
  }
}

const AnimalSkin::Mesh& AnimalSkin::mesh_for(const AnimalSpecies& species, int cells) {
  // The key joins name and cell count, so one species can have a fine and a coarse mesh side by
  // side. A new key yields a null pointer, and the reference lets the code below fill that slot in
  // place.
  std::unique_ptr<Mesh>& mesh = meshes_[species.name() + " " + std::to_string(cells)];
  const std::array<float, 16> proportions = proportions_of(species);
  // The exact comparison is enough, as unchanged fields give identical floats. A NaN among them
  // never equals itself and would force a rebuild on every call.
  if (mesh && mesh->proportions == proportions) return *mesh;
  if (!mesh) {
    // Names are generated once per slot. A rebuild refills the same Mesh and buffers, so pointers
    // held by recorded animals stay valid and show the new shape.
    mesh = std::make_unique<Mesh>();
    glGenVertexArrays(1, &mesh->vertex_array);
    glGenBuffers(2, mesh->buffers);
  }
  mesh->proportions = proportions;
  mesh->surface = build_animal_surface(species, cells);
  const AnimalSurface& surface = mesh->surface;
  // The vertex array is bound before the buffers because it records the element buffer binding,
  // and each attribute pointer records the array buffer bound at that moment.
  glBindVertexArray(mesh->vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->buffers[0]);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(surface.vertices.size() * sizeof(SkinVertex)),
               surface.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(surface.indices.size() * sizeof(std::uint32_t)),
               surface.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(SkinVertex));
  // With a buffer bound, OpenGL reads the pointer argument as a byte offset into it, hence the
  // cast.
  auto point = [&](GLuint attribute, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  // The first argument of each call must match the layout locations in kSkinning. Bone indices are
  // sent as floats too, which is why skin() turns them back with int().
  point(0, 3, offsetof(SkinVertex, position));
  point(1, 3, offsetof(SkinVertex, normal));
  point(2, 2, offsetof(SkinVertex, paint));
  point(3, 2, offsetof(SkinVertex, bones));
  point(4, 1, offsetof(SkinVertex, weight));
  glBindVertexArray(0);
  return *mesh;
}

// The bones are worked out from the model's pose now, so later changes to the model don't reach
// this entry. model.species must not be null. `shadow` is the mesh for the depth pass, which may
// differ from the visible one; null means the animal casts no shadow.
const AnimalSkin::Placed& AnimalSkin::add(const AnimalModel& model, const Mesh& mesh,
                                          const glm::mat4& root, const Mesh* shadow) {
  const AnimalSpecies& species = *model.species;
  placed_.push_back({&mesh, root, pose_bones(species, model.pose()), model.bodyColor,
                     model.accentColor, model.jacketColor, species.pattern, shadow});
  return placed_.back();
}

// Only the uniforms that differ from animal to animal are set on the way; the camera, lights,
// ambient colours and haze must already be set in skin_.
void AnimalSkin::draw() const {
  draw_each(skin_, false);
}

void AnimalSkin::draw_depth(const glm::mat4& light) const {
  depth_.use();
  depth_.set(depth_.uniform("u_light_matrix"), light);
  draw_each(depth_, true);
}

// Both passes share this loop although the depth program declares only some of these uniforms. It
// relies on OpenGL ignoring a write to location -1, which is what a lookup of an undeclared name
// gives.
void AnimalSkin::draw_each(const GlProgram& program, bool casters_only) const {
  program.use();
  const GLint bones = program.uniform("u_bones");
  for (const Placed& animal : placed_) {
    const Mesh* mesh = casters_only ? animal.shadow : animal.mesh;
    if (!mesh) continue;
    const AnimalSurface& surface = mesh->surface;
    program.set(program.uniform("u_model"), animal.root);
    // The inverse transpose keeps normals square to the surface when the root scales unevenly: a
    // stretch of 2 along x halves a normal's x before the shader normalises it.
    program.set(program.uniform("u_normal_matrix"), glm::inverseTranspose(glm::mat3(animal.root)));
    // All the matrices go up in one call from the first float, so they must lie one after another;
    // glm's columns are already in OpenGL's order, so nothing is transposed.
    glUniformMatrix4fv(bones, kBoneCount, GL_FALSE, &animal.bones[0][0][0]);
    set_color(program, "u_body", animal.body);
    set_color(program, "u_accent", animal.accent);
    // Alpha acts as a switch: 0.3 covers the back as fully as 1, and 0 leaves the coat bare.
    program.set(program.uniform("u_jacket"),
                glm::vec4(animal.jacket.r, animal.jacket.g, animal.jacket.b,
                          animal.jacket.a > 0.0f ? 1.0f : 0.0f));
    // The fragment shader compares this with literal numbers, so reordering CoatPattern means
    // renumbering them there.
    program.set(program.uniform("u_pattern"), static_cast<int>(animal.pattern));
    // These measures belong to the unbent surface, as does v_rest in the shader, so the marks stay
    // fixed to the coat while the animal moves.
    program.set(program.uniform("u_body_centre"), surface.body_centre);
    program.set(program.uniform("u_body_half"), surface.body_half);
    program.set(program.uniform("u_head"), surface.head);
    // The camera mirrors z, so front faces wind clockwise on screen unless the model mirrors too.
    glFrontFace(glm::determinant(glm::mat3(animal.root)) < 0.0f ? GL_CCW : GL_CW);
    glBindVertexArray(mesh->vertex_array);
    // The null pointer is offset 0 in the element buffer that the vertex array brought with it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(surface.indices.size()), GL_UNSIGNED_INT,
                   nullptr);
  }
  // The winding is not put back: it stays as the last animal drawn set it.
  glBindVertexArray(0);
}

}  // namespace trackpaws
