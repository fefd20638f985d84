#include "platform/render/track_life.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/looks/animal_model.h"
#include "platform/looks/track_life.h"
#include "platform/paths/path.h"
#include "platform/render/mesh_data.h"
#include "platform/render/shader_text.h"

namespace trackpaws {

namespace {

// The painted lines lie just above the track's band, the finish line over the lane lines.
constexpr float kLaneLift = 0.035f;   // metres
constexpr float kFinishLift = 0.04f;  // metres
// How finely the lines follow the path's curves.
constexpr float kPaintStep = 1.5f;  // metres
// Floats of a moving vertex: position, normal, colour, anchor, and what moves it.
constexpr std::size_t kMovingFloats = 15;
enum Motion { Body = 0, LeftArm = 1, RightArm = 2, Flag = 3 };
// A crowd whose nearest spectator is further than this from the eye is drawn coarser.
constexpr float kFarCrowd = 35.0f;  // metres
// Floats of a dust vertex: centre, corner, size, colour.
constexpr std::size_t kDustFloats = 10;

// Spectators sway all the time and, as they cheer, jump and swing their arms up about the
// shoulder, each on its own beat (its phase). A flag's cloth ripples in waves that run out from
// the pole, more the further out. Light as the world's shapes take it. llvmpipe shades vertices
// on the calling thread, so sines are few: the sway, a small turn, goes without. The tone curve
// and the vertex light are put before it.
constexpr const char* kMovingVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in vec3 a_anchor;
layout(location = 4) in vec3 a_motion;  // what moves it (0 body, 1 and 2 arms, 3 flag), a weight
                                        // and a phase
uniform mat4 u_model;
uniform mat3 u_normal_model;
uniform float u_time;
uniform vec4 u_motion;  // crowd: cheer, height; flags: wind, length
uniform mat4 u_view_projection;
out vec4 v_color;
vec2 turned(vec2 v, float angle) {
  float c = cos(angle);
  float s = sin(angle);
  return vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
void main() {
  float phase = a_motion.z;
  int kind = int(a_motion.x + 0.5);
  vec3 p = a_position - a_anchor;
  vec3 n = a_normal;
  if (kind == 3) {
    float k = 9.42477796 / u_motion.w;  // one and a half waves along the flag
    float wave = k * p.x - 6.2831853 * u_motion.x * u_time + phase;
    float reach = 0.15 * u_motion.w * a_motion.y;
    p.z += reach * sin(wave);
    n = normalize(vec3(-reach * k * cos(wave) * a_normal.z, 0.0, a_normal.z));
  } else {
    float cheer = u_motion.x;
    float height = u_motion.y;
    if (kind > 0) {
      float side = kind == 1 ? -1.0 : 1.0;
      vec2 shoulder = vec2(0.3 * side, 0.58) * height;
      float raise = side * cheer * (2.5 + 0.4 * sin(u_time * 9.0 + phase + side));
      p.xy = shoulder + turned(p.xy - shoulder, raise);
      n.xy = turned(n.xy, raise);
    }
    float sway = (0.08 + 0.06 * cheer) * sin(u_time * 2.3 + phase);
    p.xy += sway * vec2(-p.y, p.x);
    n.xy += sway * vec2(-n.y, n.x);
    p.y += cheer * cheer * 0.35 * height * max(sin(u_time * 7.0 + phase), 0.0);
  }
  vec4 world = u_model * vec4(a_anchor + p, 1.0);
  n = normalize(u_normal_model * n);
  vec3 albedo = a_color * a_color;
  vec3 lit = albedo * (ambient_and_fill(n) + sunlight(n));
  v_color = vec4(to_display(mix(u_haze_color, lit, clearness(world.xyz))), 1.0);
  gl_Position = u_view_projection * world;
}
)";

// Each puff a quad facing the eye, round and soft at its edge.
constexpr const char* kDustVertex = R"(
layout(location = 0) in vec3 a_centre;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in float a_size;
layout(location = 3) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
  v_corner = a_corner;
  v_color = a_color;
  vec3 world = a_centre + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * a_size);
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

constexpr const char* kDustFragment = R"(
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
out vec4 frag_color;
void main() {
  float edge = max(1.0 - dot(v_corner, v_corner), 0.0);
  frag_color = vec4(v_color.rgb, v_color.a * edge);
}
)";

glm::vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

// Appends a flat quad lying on the track from `a` to `b` along the path, between `left` and
// `right` (metres to the left of the path).
void add_paint(MeshData& mesh, const PathPoint& a, const PathPoint& b, float left, float right,
               const glm::vec3& colour, float height) {
  auto side = [](const PathPoint& at) {
    const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), at.direction);
    return glm::length(across) > 1e-4f ? glm::normalize(across) : glm::vec3(1, 0, 0);
  };
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  const glm::vec3 up(0.0f, 1.0f, 0.0f), lift(0.0f, height, 0.0f);
  // Counter-clockwise seen from above: along the path, then across to its left.
  for (const glm::vec3& at : {a.position + side(a) * right, b.position + side(b) * right,
                              b.position + side(b) * left, a.position + side(a) * left})
    mesh.vertices.push_back({at + lift, up, colour});
  mesh.indices.insert(mesh.indices.end(),
                      {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The distance along `spline` of its point nearest to `point`.
float nearest_distance(const PathSpline& spline, const glm::vec3& point) {
  float best = 0.0f, best_gap = std::numeric_limits<float>::max();
  std::size_t hint = 0;
  for (float d = 0.0f; d <= spline.length(); d += 0.1f) {
    const float gap = glm::distance(spline.at(d, hint).position, point);
    if (gap < best_gap) {
      best_gap = gap;
      best = d;
    }
  }
  return best;
}

MeshData markings_mesh(const TrackMarkings& marks, const PathSpline& spline) {
  MeshData mesh;
  const glm::vec3 paint = rgb(marks.color);
  std::size_t hint = 0;
  for (const float line : marks.lines) {
    const float left = line + marks.lineWidth / 2, right = line - marks.lineWidth / 2;
    for (float from = 0.0f; from < spline.length(); from += marks.dashLength + marks.gapLength) {
      const float to = std::min(from + marks.dashLength, spline.length());
      for (float d = from; d < to; d += kPaintStep) {
        add_paint(mesh, spline.at(d, hint), spline.at(std::min(d + kPaintStep, to), hint), left,
                  right, paint, kLaneLift);
      }
    }
  }
  // Two rows of squares across the band, alternating the paint and the finish colour.
  const float at = nearest_distance(spline, marks.finishPoint);
  const float square = marks.finishDepth / 2;
  const int across = std::max(1, static_cast<int>(std::round(marks.bandWidth / square)));
  const float width = marks.bandWidth / static_cast<float>(across);
  for (int row = 0; row < 2; ++row) {
    const PathPoint a = spline.at(at + square * (static_cast<float>(row) - 1.0f));
    const PathPoint b = spline.at(at + square * static_cast<float>(row));
    for (int i = 0; i < across; ++i) {
      const float right = -marks.bandWidth / 2 + width * static_cast<float>(i);
      add_paint(mesh, a, b, right + width, right, (i + row) % 2 ? paint : rgb(marks.finishColor),
                kFinishLift);
    }
  }
  return mesh;
}

// A beat of its own for what moves about `anchor`: a repeatable angle from its place.
float phase_of(const glm::vec3& anchor) {
  const float x = std::sin(anchor.x * 12.9898f + anchor.z * 78.233f) * 43758.5453f;
  return (x - std::floor(x)) * 6.2831853f;
}

// Appends `part`, placed by `place`, to `out` as moving vertices of `kind` about `anchor`; a
// flag's vertices weigh how far out along its `flag_length` they are.
void add_moving(std::vector<float>& out, std::vector<std::uint32_t>& indices, const MeshData& part,
                const glm::mat4& place, const glm::vec3& colour, const glm::vec3& anchor,
                Motion kind, float flag_length = 1.0f) {
  const auto first = static_cast<std::uint32_t>(out.size() / kMovingFloats);
  const glm::mat3 normals = glm::inverseTranspose(glm::mat3(place));
  for (const MeshVertex& vertex : part.vertices) {
    const glm::vec3 at = place * glm::vec4(vertex.position, 1.0f);
    const glm::vec3 normal = glm::normalize(normals * vertex.normal);
    out.insert(out.end(),
               {at.x, at.y, at.z, normal.x, normal.y, normal.z, colour.r, colour.g, colour.b,
                anchor.x, anchor.y, anchor.z, static_cast<float>(kind),
                kind == Flag ? (at.x - anchor.x) / flag_length : 0.0f, phase_of(anchor)});
  }
  for (const std::uint32_t index : part.indices)
    indices.push_back(first + index);
}

// A rod 1 long along y and 1 across, three-sided and open at its ends (an arm: too thin on the
// screen to show either).
MeshData rod_mesh() {
  MeshData rod;
  for (const float y : {-0.5f, 0.5f}) {
    for (int side = 0; side < 3; ++side) {
      const float angle = 2.0943951f * static_cast<float>(side);
      const glm::vec3 out(std::cos(angle), 0.0f, -std::sin(angle));
      rod.vertices.push_back({0.5f * out + glm::vec3(0.0f, y, 0.0f), out});
    }
  }
  for (std::uint32_t side = 0; side < 3; ++side) {
    const std::uint32_t next = (side + 1) % 3;
    rod.indices.insert(rod.indices.end(), {side, next, next + 3, side, next + 3, side + 3});
  }
  return rod;
}

// Every spectator of `crowd`: a body, a head and two arms, in the object's space.
// Seen from `far` off, a spectator is a few pixels: a block and a ball without arms.
void crowd_mesh(const Crowd& crowd, bool far, std::vector<float>& out,
                std::vector<std::uint32_t>& indices) {
  // As coarse as a spectator a few pixels across allows.
  const MeshData body = far ? box_mesh() : capsule_mesh(1.6f, 2, 5);
  const MeshData head = sphere_mesh(2, far ? 4 : 5);
  const MeshData arm = rod_mesh();
  const glm::vec3 skins[] = {{0.95f, 0.8f, 0.65f}, {0.78f, 0.58f, 0.42f}, {0.55f, 0.38f, 0.26f}};
  const float h = crowd.height;
  std::size_t i = 0;
  for (const glm::vec3& seat : crowd.seat_places()) {
    const glm::vec3 shirt = rgb(crowd.colors[i % crowd.colors.size()]);
    const glm::vec3 skin = skins[(i * 7) % 3];
    auto placed = [&](glm::vec3 centre, glm::vec3 size) {
      return glm::scale(glm::translate(glm::mat4(1.0f), seat + centre * h), size * h);
    };
    // The capsule mesh is 1.6 tall and 1 across: scaled by 0.4, 0.64 tall.
    add_moving(out, indices, body, placed({0, 0.32f, 0}, {0.45f, far ? 0.64f : 0.4f, 0.36f}), shirt,
               seat, Body);
    add_moving(out, indices, head, placed({0, 0.76f, 0}, {0.3f, 0.32f, 0.3f}), skin, seat, Body);
    for (const auto& [side, kind] : {std::pair(-1.0f, LeftArm), std::pair(1.0f, RightArm)}) {
      if (!far)
        add_moving(out, indices, arm, placed({0.3f * side, 0.4f, 0}, {0.09f, 0.38f, 0.1f}), shirt,
                   seat, kind);
    }
    ++i;
  }
}

// Every flag of `flags`, a cloth of cells both ways, its back facing the other way.
void flags_mesh(const WavingFlags& flags, std::vector<float>& out,
                std::vector<std::uint32_t>& indices) {
  constexpr int kAlong = 8, kUp = 3;
  std::size_t i = 0;
  for (const glm::vec3& pole : flags.poles) {
    const glm::vec3 colour = rgb(flags.colors[i++ % flags.colors.size()]);
    for (const float facing : {1.0f, -1.0f}) {
      MeshData cloth;
      for (int u = 0; u <= kAlong; ++u) {
        for (int v = 0; v <= kUp; ++v) {
          const glm::vec3 at(flags.size.x * static_cast<float>(u) / kAlong,
                             -flags.size.y * static_cast<float>(v) / kUp, 0.0f);
          cloth.vertices.push_back({at, {0, 0, facing}, colour});
        }
      }
      for (std::uint32_t u = 0; u < kAlong; ++u) {
        for (std::uint32_t v = 0; v < kUp; ++v) {
          const std::uint32_t a = u * (kUp + 1) + v, b = a + kUp + 1;
          // Counter-clockwise seen from the side the face looks to.
          if (facing > 0.0f)
            cloth.indices.insert(cloth.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
          else
            cloth.indices.insert(cloth.indices.end(), {a, b + 1, a + 1, a, b, b + 1});
        }
      }
      add_moving(out, indices, cloth, glm::translate(glm::mat4(1.0f), pole), colour, pole, Flag,
                 flags.size.x);
    }
  }
}

}  // namespace

TrackLife::MovingMesh::MovingMesh(const std::vector<float>& vertices,
                                  const std::vector<std::uint32_t>& indices)
    : index_count(static_cast<GLsizei>(indices.size())) {
  low = glm::vec3(std::numeric_limits<float>::max());
  high = -low;
  for (std::size_t k = 0; k + kMovingFloats <= vertices.size(); k += kMovingFloats) {
    const glm::vec3 at(vertices[k], vertices[k + 1], vertices[k + 2]);
    low = glm::min(low, at);
    high = glm::max(high, at);
  }
  glGenVertexArrays(1, &vertex_array);
  glGenBuffers(2, buffers);
  glBindVertexArray(vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(kMovingFloats * sizeof(float));
  const GLint sizes[] = {3, 3, 3, 3, 3};
  std::size_t offset = 0;
  for (GLuint attribute = 0; attribute < 5; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[attribute]);
  }
  glBindVertexArray(0);
}

TrackLife::MovingMesh::~MovingMesh() {
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vertex_array);
}

TrackLife::TrackLife()
    : moving_("crowd and flags", std::string(kToDisplay) + kVertexLight + kMovingVertex,
              kVertexColorFragment),
      dust_("dust", kDustVertex, kDustFragment) {
  glGenVertexArrays(1, &dust_vertex_array_);
  glGenBuffers(1, &dust_buffer_);
  glBindVertexArray(dust_vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, dust_buffer_);
  const auto stride = static_cast<GLsizei>(kDustFloats * sizeof(float));
  const GLint sizes[] = {3, 2, 1, 4};
  std::size_t offset = 0;
  for (GLuint attribute = 0; attribute < 4; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[attribute]);
  }
  glBindVertexArray(0);
}

TrackLife::~TrackLife() {
  glDeleteBuffers(1, &dust_buffer_);
  glDeleteVertexArrays(1, &dust_vertex_array_);
}

template <class Mesh>
void TrackLife::drop_unused(std::unordered_map<const Component*, Kept<Mesh>>& kept) {
  std::erase_if(kept, [](const auto& item) { return !item.second.used; });
  for (auto& [owner, entry] : kept)
    entry.used = false;
}

void TrackLife::find_looks(const SceneManager& scenes) {
  if (found_ && found_->found_in == scenes.layout()) return;
  found_ = Found{scenes.layout(),
                 scenes.find_components<TrackMarkings>(),
                 scenes.find_components<Crowd>(),
                 scenes.find_components<WavingFlags>(),
                 scenes.find_components<RunnerDust>(),
                 scenes.find_components<AnimalModel>(),
                 scenes.find_with_tag("Player")};
}

std::vector<const GlMesh*> TrackLife::collect(Runtime& runtime, const Frustum& frustum,
                                              const glm::vec3& eye) {
  find_looks(runtime.scenes());
  std::vector<const GlMesh*> paint;
  for (TrackMarkings* marks : found_->markings) {
    if (!marks->is_active_and_enabled() || !marks->path) continue;
    const PathSpline& spline = marks->path->spline();
    if (spline.empty()) continue;
    Kept<GlMesh>& kept = markings_[marks];
    if (!kept.mesh) kept.mesh = std::make_unique<GlMesh>(markings_mesh(*marks, spline));
    kept.used = true;
    paint.push_back(kept.mesh.get());
  }
  drop_unused(markings_);

  moving_draws_.clear();
  // Builds `owner`'s mesh in `meshes` the first time, and draws it when the picture may show it.
  auto gather = [&](MeshesOf& meshes, const Component& owner, auto build, const glm::vec4& motion,
                    bool flag) {
    Kept<MovingMesh>& kept = meshes[&owner];
    if (!kept.mesh) {
      std::vector<float> vertices;
      std::vector<std::uint32_t> indices;
      build(vertices, indices);
      kept.mesh = std::make_unique<MovingMesh>(vertices, indices);
    }
    kept.used = true;
    const MovingMesh& mesh = *kept.mesh;
    if (mesh.index_count == 0) return;
    const glm::mat4& model = owner.object().world_matrix();
    // Room round the mesh for what moves: a jump, an arm up, a ripple.
    const float reach = 0.5f * glm::distance(mesh.low, mesh.high) + 1.0f;
    const glm::vec3 centre = model * glm::vec4(0.5f * (mesh.low + mesh.high), 1.0f);
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    if (frustum.may_see(centre, reach * scale))
      moving_draws_.push_back({&mesh, model, motion, flag});
  };
  for (const Crowd* crowd : found_->crowds) {
    if (!crowd->is_active_and_enabled()) continue;
    // From the first seat to about the last.
    const glm::vec3 first = crowd->first;
    const glm::vec3 last = first +
                           crowd->seatStep * static_cast<float>(std::max(crowd->seats - 1, 0)) +
                           crowd->rowStep * static_cast<float>(std::max(crowd->rows - 1, 0));
    const glm::mat4& model = crowd->object().world_matrix();
    const glm::vec3 middle = model * glm::vec4(0.5f * (first + last), 1.0f);
    const float nearest = glm::distance(middle, eye) - 0.5f * glm::distance(first, last);
    const bool far = nearest > kFarCrowd;
    gather(
        far ? far_crowds_ : moving_meshes_, *crowd,
        [&](auto& v, auto& i) { crowd_mesh(*crowd, far, v, i); },
        glm::vec4(crowd->cheer(found_->player), crowd->height, 0.0f, 0.0f), false);
  }
  for (const WavingFlags* flags : found_->flags) {
    if (!flags->is_active_and_enabled()) continue;
    gather(
        moving_meshes_, *flags, [&](auto& v, auto& i) { flags_mesh(*flags, v, i); },
        glm::vec4(flags->wind, 0.0f, 0.0f, flags->size.x), true);
  }
  drop_unused(moving_meshes_);
  drop_unused(far_crowds_);
  return paint;
}

void TrackLife::draw_moving(Runtime& runtime) {
  if (moving_draws_.empty()) return;
  moving_.use();
  moving_.set(moving_.uniform("u_time"), static_cast<float>(runtime.time()));
  for (const MovingDraw& draw : moving_draws_) {
    moving_.set(moving_.uniform("u_model"), draw.model);
    moving_.set(moving_.uniform("u_normal_model"), glm::inverseTranspose(glm::mat3(draw.model)));
    moving_.set(moving_.uniform("u_motion"), draw.motion);
    // The camera mirrors z, so front faces wind clockwise on screen unless the model mirrors too.
    glFrontFace(glm::determinant(glm::mat3(draw.model)) < 0.0f ? GL_CCW : GL_CW);
    glBindVertexArray(draw.mesh->vertex_array);
    glDrawElements(GL_TRIANGLES, draw.mesh->index_count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

void TrackLife::draw_dust(Runtime& runtime, const glm::mat4& view,
                          const glm::mat4& view_projection) {
  dust_vertices_.clear();
  const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  if (!found_) return;
  for (const RunnerDust* dust : found_->dust) {
    if (!dust->is_active_and_enabled()) continue;
    const Color& c = dust->color;
    for (const RunnerDust::Puff& puff : dust->puffs_at(runtime.time(), found_->animals)) {
      for (const glm::vec2& corner : corners) {
        dust_vertices_.insert(dust_vertices_.end(),
                              {puff.position.x, puff.position.y, puff.position.z, corner.x,
                               corner.y, puff.size, c.r, c.g, c.b, puff.alpha});
      }
    }
  }
  if (dust_vertices_.empty()) return;
  // Seen from either side: whichever way the camera turns them.
  glDisable(GL_CULL_FACE);
  dust_.use();
  dust_.set(dust_.uniform("u_view_projection"), view_projection);
  dust_.set(dust_.uniform("u_right"), glm::vec3(view[0][0], view[1][0], view[2][0]));
  dust_.set(dust_.uniform("u_up"), glm::vec3(view[0][1], view[1][1], view[2][1]));
  glBindVertexArray(dust_vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, dust_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dust_vertices_.size() * sizeof(float)),
               dust_vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dust_vertices_.size() / kDustFloats));
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
}

}  // namespace trackpaws
