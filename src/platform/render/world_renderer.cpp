#include "platform/render/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/render/shader_text.h"
#include "platform/view/camera.h"
#include "platform/view/frustum.h"
#include "platform/view/gizmos.h"
#include "platform/view/lighting.h"

namespace trackpaws {

namespace {
constexpr int kShadowUnit = 1;  // the texture unit the shadow map is read from
// Animals this near the eye cast shadows, which fade out over the last quarter of the way.
constexpr float kShadowReach = 30.0f;  // metres
// The shadows' patches lie this far above the ground under their animals.
constexpr float kPatchLift = 0.03f;  // metres
// A sun lower than this (the sine of its height) throws no shadows: they would reach too far.
constexpr float kLowestSun = 0.1f;
// Animals further off get coarser skins, cut on grids of these many cells across (coarsest
// first), a cell about this many pixels of the box round the skin on the screen. Shadows are
// cast by the coarsest, which the shadow map's texels and filter blur anyway.
constexpr std::array<int, 4> kSkinCells{12, 18, 24, 36};
constexpr float kPixelsPerSkinCell = 14.0f;
const Color kBackground{0.18f, 0.2f, 0.24f, 1.0f};
constexpr float kHazeReach = 400.0f;  // metres

// Light is worked out at the vertices, the shapes being small beside the light's changes and the
// software renderer doing far fewer vertices than pixels. Colours are written as the eye sees
// them, so they are squared into light first; light goes back to what the screen shows through
// a filmic curve, which rolls bright light off instead of clipping it, with the display's gamma
// folded in (`to_display`, the same curve as the C++ one). Ambient light comes from the sky's
// colours, above and below. Shapes leave hazed; the ground leaves its haze to the pixels, which
// put its grain in first.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal_matrix;
layout(location = 10) in vec4 i_color;
uniform mat4 u_view_projection;
out vec4 v_color;
#ifdef GROUND
out vec2 v_ground;
out float v_clear;
#endif
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  vec3 n = normalize(i_normal_matrix * a_normal);
  vec4 albedo = vec4(a_color, 1.0) * i_color;
  albedo.rgb *= albedo.rgb;
  vec3 shade = ambient_and_fill(n);
  vec3 sun = sunlight(n);
  float clear = clearness(world.xyz);
#ifdef GROUND
  v_color = vec4(to_display(albedo.rgb * (shade + sun)), 1.0);
  v_ground = world.xz;
  v_clear = clear;
#else
  v_color = vec4(to_display(mix(u_haze_color, albedo.rgb * (shade + sun), clear)), albedo.a);
#endif
  gl_Position = u_view_projection * world;
}
)";

// The ground's planes and the track, facing up, get a grain of small patches and broad swells,
// so grass and dirt read as grass and dirt. An integer hash and parabolic waves stand in for
// sines, which the software renderer pays dearly for on every pixel of the ground.
constexpr const char* kGroundFragment = R"(
precision highp float;
in vec4 v_color;
in vec2 v_ground;
in float v_clear;
uniform vec3 u_haze_display;
out vec4 frag_color;
// Close to sin(pi * x): a parabola over each half wave.
vec2 wave(vec2 x) {
  vec2 u = fract(x * 0.5 + 0.5) * 2.0 - 1.0;
  return 4.0 * u * (1.0 - abs(u));
}
void main() {
  vec3 color = v_color.rgb;
  uvec2 cell = uvec2(ivec2(floor(v_ground * 5.0)));
  uint hash = (cell.x * 0x9E3779B1u) ^ (cell.y * 0x85EBCA77u);
  hash ^= hash >> 15;
  hash *= 0x2C1B3C6Du;
  hash ^= hash >> 12;
  float grain = float(hash & 255u) / 255.0;
  vec2 swell = wave(v_ground * vec2(0.21, 0.17) / 3.14159265);
  color *= 0.95 + 0.05 * grain + 0.05 * swell.x * swell.y;
  frag_color = vec4(mix(u_haze_display, color, v_clear), 1.0);
}
)";

const std::string kLitVertex = std::string(kToDisplay) + kVertexLight + kMeshVertex;
const std::string kGroundVertex = std::string("#define GROUND\n") + kLitVertex;

// The sun's shadows lie on the ground as dark patches round the animals that cast them: a quad
// each, a little above the ground, darkening what is drawn under it where the shadow map says
// the sun is hidden, down to the colour the ground has in the shade (`u_shade`, a share of the
// sunlit colour). Only those quads' pixels look the shadow map up.
constexpr const char* kShadowPatchVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_projection;
uniform mat4 u_to_shadow_map;
out vec3 v_in_shadow_map;
out vec2 v_ground;
void main() {
  v_in_shadow_map = (u_to_shadow_map * vec4(a_position, 1.0)).xyz;
  v_ground = a_position.xz;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

constexpr const char* kShadowPatchFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_in_shadow_map;
in vec2 v_ground;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_shade;
uniform vec3 u_eye;
uniform vec2 u_shadow_fade;  // how much of a shadow fades at a distance d: fade.x * d^2 + fade.y
out vec4 frag_color;
void main() {
  float sun = texture(u_shadow_map, vec3(v_in_shadow_map.xy, min(v_in_shadow_map.z, 1.0)));
  vec2 away = v_ground - u_eye.xz;
  float fade = clamp(dot(away, away) * u_shadow_fade.x + u_shadow_fade.y, 0.0, 1.0);
  frag_color = vec4(mix(u_shade, vec3(1.0), max(sun, fade)), 1.0);
}
)";

// The sky is a dome round the eye, at the far plane: its rings of equal height in the sky lie
// closer together near the horizon, where the colours change fastest, so that colours worked out
// at its vertices and blended between them follow the gradient. The fragments only pass the
// blend on (the software renderer pays dearly for a root per pixel). The colours come as the
// screen shows them.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_look;  // a direction from the eye
uniform mat4 u_view_projection;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
out vec4 v_color;
void main() {
  vec3 toward = a_look.y >= 0.0 ? u_top : u_bottom;
  v_color = vec4(mix(u_horizon, toward, sqrt(abs(a_look.y))), 1.0);
  vec4 at = u_view_projection * vec4(a_look, 0.0);
  gl_Position = vec4(at.xy, 0.99999 * at.w, at.w);  // just inside the far plane, behind everything
}
)";

// The dome's rings from the top of the sky to the bottom (kSkyRings a half), and the points round
// each ring. The square root of a ring's height is spaced evenly, as the colours are.
constexpr int kSkyRings = 16;
constexpr int kSkyPoints = 32;

// The sine of the height of the dome's ring `ring`, counted from the top.
float sky_ring_height(int ring) {
  const float root = 1.0f - static_cast<float>(ring) / kSkyRings;
  return root >= 0.0f ? root * root : -root * root;
}

// A vertex array of points of `components` floats each at attribute 0, from `buffer`.
void make_point_list(GLuint& vertex_array, GLuint& buffer, GLint components) {
  glGenVertexArrays(1, &vertex_array);
  glGenBuffers(1, &buffer);
  glBindVertexArray(vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE,
                        components * static_cast<GLsizei>(sizeof(float)), nullptr);
  glBindVertexArray(0);
}

// A colour as written, squared into light, `scale` times as bright.
glm::vec3 light_of(const Color& c, float scale = 1.0f) {
  return glm::vec3(c.r * c.r, c.g * c.g, c.b * c.b) * scale;
}

// Light to what the screen shows, as the shaders' `to_display` does.
glm::vec3 to_display(const glm::vec3& light) {
  const glm::vec3 x = glm::max(light - 0.004f, 0.0f);
  return (x * (6.2f * x + 0.5f)) / (x * (6.2f * x + 1.7f) + 0.06f);
}

// The cells across the skin of an animal whose box spans `pixels` on the screen.
int skin_cells(float pixels) {
  for (const int cells : kSkinCells) {
    if (static_cast<float>(cells) * kPixelsPerSkinCell >= pixels) return cells;
  }
  return kSkinCells.back();
}

// The eyes dark and glossy, their highlights bright, the nose dark and moist.
Color face_color(FaceFeature::Kind kind) {
  switch (kind) {
    case FaceFeature::Eye:
      return {0.05f, 0.04f, 0.03f, 1.0f};
    case FaceFeature::Shine:
      return {1.0f, 1.0f, 1.0f, 1.0f};
    case FaceFeature::Nose:
      break;
  }
  return {0.1f, 0.07f, 0.07f, 1.0f};
}

glm::mat4 shape_scale(Primitive primitive, const glm::vec3& size, float& capsule_height) {
  capsule_height = 1.0f;
  switch (primitive) {
    case Primitive::Capsule: {
      const CapsuleFit fit = fit_capsule(size);
      capsule_height = fit.height;
      return glm::scale(glm::mat4(1.0f), fit.scale);
    }
    case Primitive::Plane:
      return glm::scale(glm::mat4(1.0f), {size.x, 1.0f, size.z});
    default:
      return glm::scale(glm::mat4(1.0f), size);
  }
}

// The sine of the steepest look below the horizon that may miss a level plane under the eye
// (`model` places the unit plane); 1 when the plane is not level or not under the eye. Looks
// beyond the far clip miss it too.
float ground_dip(const glm::mat4& model, const glm::vec3& eye, float far_clip) {
  const float height = eye.y - model[3].y;
  const bool level = std::abs(model[0].y) < 1e-4f && std::abs(model[2].y) < 1e-4f;
  if (!level || height <= 0.0f) return 1.0f;
  const glm::vec3 local = glm::inverse(model) * glm::vec4(eye, 1.0f);
  const float reach = std::min({(0.5f - std::abs(local.x)) * glm::length(glm::vec3(model[0])),
                                (0.5f - std::abs(local.z)) * glm::length(glm::vec3(model[2])),
                                std::sqrt(std::max(far_clip * far_clip - height * height, 0.0f))});
  if (reach <= 0.0f) return 1.0f;
  return height / std::sqrt(height * height + reach * reach);
}

}  // namespace

WorldRenderer::WorldRenderer()
    : lit_("lit mesh", kLitVertex, kVertexColorFragment),
      ground_("ground", kGroundVertex, kGroundFragment),
      shadow_patch_("shadow patch", kShadowPatchVertex, kShadowPatchFragment),
      sky_("sky", kSkyVertex, kVertexColorFragment),
      scenery_(meshes_),
      multisampled_(MultisampleTarget::samples_wanted()) {
  shadow_patch_.use();
  shadow_patch_.set(shadow_patch_.uniform("u_shadow_map"), kShadowUnit);
  make_point_list(patch_vertex_array_, patch_buffer_, 3);
  make_sky_dome();
  glGenBuffers(1, &instance_buffer_);
}

WorldRenderer::~WorldRenderer() {
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteBuffers(2, sky_buffers_);
  glDeleteBuffers(1, &patch_buffer_);
  glDeleteVertexArrays(1, &patch_vertex_array_);
  glDeleteVertexArrays(1, &sky_dome_);
}

void WorldRenderer::draw(Runtime& runtime, glm::ivec2 size) {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const Camera* camera = active_camera(runtime);
  const bool shown = camera && size.x > 0 && size.y > 0;
  const float aspect = shown ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
  const glm::mat4 view_projection =
      shown ? camera->projection_matrix(aspect) * camera->view_matrix() : glm::mat4(1.0f);
  const glm::vec3 eye = shown ? camera->object().position() : glm::vec3(0.0f);
  const Lights lights = scene_lights(runtime);
  if (shown) {
    const float pixels_per_metre = static_cast<float>(size.y) /
                                   (2.0f * std::tan(glm::radians(camera->field_of_view()) / 2.0f));
    collect(runtime, {Frustum(view_projection), eye, pixels_per_metre, camera->farClip});
    draw_shadows(lights.directions[0], target, size);
  }
  const bool smoothed = shown && multisampled_.bind(size);
  glViewport(0, 0, size.x, size.y);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
  // The sky fills every pixel left, so then only the depths need clearing.
  const bool sky = shown && runtime.state<RenderSettings>().skybox;
  glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!shown) return;
  // Near things first and the ground after them, so that hidden pixels are never shaded: the
  // software renderer tests depth before it shades.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  shadow_map_.bind(GL_TEXTURE0 + kShadowUnit);
  for (const GlProgram* program : std::initializer_list<const GlProgram*>{
           &lit_, &ground_, &animals_.program(), &life_.program()}) {
    program->use();
    set_lighting(*program, runtime, lights, eye, view_projection);
  }
  lit_.use();
  draw_all(opaque_);
  animals_.draw();
  life_.draw_moving(runtime);
  // The software renderer's threads start on the shapes while this one sends the rest.
  glFlush();
  // The upper layers of the ground first: lower ones lose where they meet.
  ground_.use();
  draw_all(ground_draws_, true);
  draw_shadow_patches(lights, eye, view_projection);
  // The sky goes behind everything, and only where nothing opaque was drawn.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  draw_sky(view_projection, runtime);
  glEnable(GL_CULL_FACE);
  lit_.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_all(translucent_);
  life_.draw_dust(runtime, camera->view_matrix(), view_projection);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  if (smoothed) multisampled_.resolve(target);
  meshes_.drop_unused_ribbons();
}

WorldRenderer::Lights WorldRenderer::scene_lights(Runtime& runtime) {
  Lights lights;
  lights.directions.fill(glm::vec3(0.0f, -1.0f, 0.0f));
  lights.colors.fill(glm::vec3(0.0f));
  std::size_t count = 0;
  for (const Light* light : runtime.scenes().find_components<Light>()) {
    if (!light->is_active_and_enabled() || count == kLightCount) continue;
    lights.directions[count] = glm::normalize(light->direction());
    lights.colors[count] = light_of(light->color, light->intensity);
    ++count;
  }
  if (count == 0) {
    lights.directions[0] = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
    lights.colors[0] = glm::vec3(0.8f);
  }
  return lights;
}

void WorldRenderer::draw_shadows(const glm::vec3& sun_direction, GLint target, glm::ivec2 size) {
  patches_.clear();
  if (caster_boxes_.empty() || sun_direction.y > -kLowestSun) {
    shadow_map_.clear();
    return;
  }
  Box all = caster_boxes_.front();
  for (const Box& box : caster_boxes_) {
    all = {glm::min(all.low, box.low), glm::max(all.high, box.high), 0.0f};
    add_shadow_patch(box, sun_direction);
  }
  shadow_map_.begin(sun_direction, 0.5f * (all.low + all.high),
                    0.5f * glm::distance(all.low, all.high));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  draw_all(casters_);
  // The map's matrix without its last step, from [-1, 1] to [0, 1].
  const glm::mat4 from_unit =
      glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), glm::vec3(-0.5f));
  animals_.draw_depth(from_unit * shadow_map_.to_map());
  shadow_map_.finish(target, size);
}

void WorldRenderer::add_shadow_patch(const Box& box, const glm::vec3& sun_direction) {
  // Where the box's corners throw their shadows on the ground under the animal.
  const float height = box.ground + kPatchLift;
  glm::vec2 from(std::numeric_limits<float>::max()), to(-std::numeric_limits<float>::max());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 at(corner & 1 ? box.high.x : box.low.x, corner & 2 ? box.high.y : box.low.y,
                       corner & 4 ? box.high.z : box.low.z);
    const glm::vec3 on_ground =
        at + sun_direction * (std::max(at.y - height, 0.0f) / -sun_direction.y);
    from = glm::min(from, glm::vec2(on_ground.x, on_ground.z));
    to = glm::max(to, glm::vec2(on_ground.x, on_ground.z));
  }
  const glm::vec3 a(from.x, height, from.y), b(to.x, height, from.y), c(to.x, height, to.y),
      d(from.x, height, to.y);
  patches_.insert(patches_.end(), {a, b, c, a, c, d});
}

void WorldRenderer::draw_shadow_patches(const Lights& lights, const glm::vec3& eye,
                                        const glm::mat4& view_projection) {
  if (patches_.empty()) return;
  shadow_patch_.use();
  shadow_patch_.set(shadow_patch_.uniform("u_view_projection"), view_projection);
  shadow_patch_.set(shadow_patch_.uniform("u_to_shadow_map"), shadow_map_.to_map());
  shadow_patch_.set(shadow_patch_.uniform("u_eye"), eye);
  const float fade_from = 0.75f * kShadowReach;
  shadow_patch_.set(shadow_patch_.uniform("u_shadow_fade"),
                    glm::vec2(1.0f, -fade_from * fade_from) /
                        (kShadowReach * kShadowReach - fade_from * fade_from));
  // The ground's colour in the shade against in the sun, for a mid grey facing up.
  const glm::vec3 grey(0.25f);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::vec3 shade =
      ambient_top_ + lights.colors[1] * std::max(glm::dot(up, -lights.directions[1]), 0.0f);
  const glm::vec3 sun = lights.colors[0] * std::max(glm::dot(up, -lights.directions[0]), 0.0f);
  shadow_patch_.set(shadow_patch_.uniform("u_shade"),
                    to_display(grey * shade) / glm::max(to_display(grey * (shade + sun)), 1e-3f));
  glBindVertexArray(patch_vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, patch_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(patches_.size() * sizeof(glm::vec3)),
               patches_.data(), GL_STREAM_DRAW);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(patches_.size()));
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void WorldRenderer::collect(Runtime& runtime, const Sight& sight) {
  opaque_.clear();
  casters_.clear();
  caster_boxes_.clear();
  ground_draws_.clear();
  translucent_.clear();
  sky_dip_ = 1.0f;
  // A unit primitive placed by `model`, as finely cut as its size on the screen needs.
  auto primitive = [&](Primitive kind, float capsule_height, const glm::mat4& model) {
    const float distance = std::max(glm::distance(sight.eye, glm::vec3(model[3])), 0.01f);
    const float pixels = size_across(model) * sight.pixels_per_metre / distance;
    return &meshes_.primitive(kind, capsule_height, detail_for(pixels));
  };
  // Returns the list it went into, if any.
  auto add = [&](const GlMesh* mesh, const glm::mat4& model, const Color& color,
                 bool ground = false) -> std::vector<Draw>* {
    // Nothing to draw when it is clear, flattened to nothing or out of the picture.
    const float determinant = glm::determinant(glm::mat3(model));
    if (!mesh || color.a <= 0.0f || determinant == 0.0f) return nullptr;
    const BoundingSphere around = mesh->bounds(model);
    if (!sight.frustum.may_see(around.centre, around.radius)) return nullptr;
    std::vector<Draw>& list = color.a < 1.0f ? translucent_ : ground ? ground_draws_ : opaque_;
    // The ground's layers go from the top down, everything else from near to far.
    const float order = ground ? -around.centre.y : glm::distance(sight.eye, around.centre);
    list.push_back({mesh, model, color, order, determinant < 0.0f});
    return &list;
  };
  const SceneManager& scenes = runtime.scenes();
  // Opaque shapes other than the ground's planes are scenery: baked together while they keep
  // still, drawn one by one while they move. A MeshShape and a ShapeSet's row are drawn alike;
  // `placed` puts the shape's centre.
  std::vector<SceneryPiece> pieces;
  auto solid = [&](const void* shape, Primitive kind, const glm::vec3& size, const Color& color,
                   const glm::mat4& placed) {
    float capsule_height = 1.0f;
    const glm::mat4 model = placed * shape_scale(kind, size, capsule_height);
    const bool plane = kind == Primitive::Plane;
    if (plane && color.a >= 1.0f)
      sky_dip_ = std::min(sky_dip_, ground_dip(model, sight.eye, sight.far_clip));
    if (plane || color.a < 1.0f || glm::determinant(glm::mat3(model)) == 0.0f) {
      add(primitive(kind, capsule_height, model), model, color, plane);
    } else {
      pieces.push_back({shape, kind, capsule_height, model, color});
    }
  };
  for (const MeshShape* shape : scenes.find_components<MeshShape>()) {
    if (shape->is_active_and_enabled())
      solid(shape, shape->primitive, shape->size, shape->color, shape->object().world_matrix());
  }
  for (const ShapeSet* set : scenes.find_components<ShapeSet>()) {
    if (!set->is_active_and_enabled()) continue;
    const glm::mat4& world = set->object().world_matrix();
    for (const ShapeRow& row : set->shapes)
      solid(&row, row.primitive, row.size, row.color, world * row.placement());
  }
  for (const SceneryPiece& piece : scenery_.update(pieces))
    add(primitive(piece.primitive, piece.capsule_height, piece.model), piece.model, piece.color);
  for (const SceneryPatch& patch :
       scenery_.visible(sight.frustum, sight.eye, sight.pixels_per_metre))
    add(patch.mesh, glm::mat4(1.0f), {1, 1, 1, 1});
  for (TrackRibbon* ribbon : scenes.find_components<TrackRibbon>()) {
    if (ribbon->is_active_and_enabled())
      add(meshes_.ribbon(*ribbon), glm::mat4(1.0f), {1, 1, 1, 1}, true);
  }
  for (const GlMesh* paint : life_.collect(runtime, sight.frustum, sight.eye))
    add(paint, glm::mat4(1.0f), {1, 1, 1, 1}, true);
  for (const ParticleBurst* burst : scenes.find_components<ParticleBurst>()) {
    if (!burst->is_active_and_enabled()) continue;
    for (const ParticleBurst::Flake& flake : burst->flakes(runtime.time())) {
      const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), flake.position), flake.spin,
                                       glm::normalize(glm::vec3(1.0f, 0.6f, 0.3f)));
      add(&meshes_.primitive(Primitive::Box),
          glm::scale(at, glm::vec3(burst->flakeSize, burst->flakeSize * 0.6f, 0.01f)), flake.color);
    }
  }
  // The animals near the eye cast the sun's shadows: further off, a shadow is too small to see,
  // and the map stays fine. Their eyes and noses are drawn as shapes, carried by the head.
  animals_.clear();
  for (const AnimalModel* animal : scenes.find_components<AnimalModel>()) {
    if (!animal->is_active_and_enabled() || !animal->species) continue;
    const glm::mat4 root = glm::scale(animal->object().world_matrix(), glm::vec3(animal->scale));
    const bool casts = glm::distance(glm::vec3(root[3]), sight.eye) < kShadowReach;
    // The coarsest skin's box holds the others' (its margins are the widest).
    const AnimalSkin::Mesh& coarsest = animals_.mesh_for(*animal->species, kSkinCells[0]);
    const glm::vec3 middle =
        root * glm::vec4(0.5f * (coarsest.surface.low + coarsest.surface.high), 1.0f);
    const float radius = 0.5f * glm::distance(coarsest.surface.low, coarsest.surface.high) *
                         std::max({glm::length(glm::vec3(root[0])), glm::length(glm::vec3(root[1])),
                                   glm::length(glm::vec3(root[2]))});
    if (!sight.frustum.may_see(middle, radius)) continue;
    const float pixels =
        2.0f * radius * sight.pixels_per_metre / std::max(glm::distance(middle, sight.eye), 0.01f);
    const AnimalSkin::Mesh& mesh = animals_.mesh_for(*animal->species, skin_cells(pixels));
    const AnimalSurface& surface = mesh.surface;
    const AnimalSkin::Placed& placed =
        animals_.add(*animal, mesh, root, casts ? &coarsest : nullptr);
    const glm::mat4 head = root * placed.bones[kHead];
    for (const FaceFeature& feature : surface.face) {
      const glm::mat4 model =
          glm::scale(glm::translate(head, feature.centre), glm::vec3(2.0f * feature.radius));
      add(primitive(Primitive::Sphere, 1.0f, model), model, face_color(feature.kind));
    }
    if (!casts) continue;
    // Round the skin that casts the shadow.
    const glm::vec3 low = coarsest.surface.low, high = coarsest.surface.high;
    Box box{glm::vec3(std::numeric_limits<float>::max()),
            glm::vec3(-std::numeric_limits<float>::max()), root[3].y};
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 at(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                         corner & 4 ? high.z : low.z);
      const glm::vec3 placed_at = root * glm::vec4(at, 1.0f);
      box.low = glm::min(box.low, placed_at);
      box.high = glm::max(box.high, placed_at);
    }
    caster_boxes_.push_back(box);
  }
  if (!runtime.state<DebugView>().gizmos) return;
  std::vector<GizmoSphere> spheres;
  for (const GizmoComponent* gizmo : scenes.find_components<GizmoComponent>()) {
    if (gizmo->is_active_and_enabled()) gizmo->draw_gizmos(spheres);
  }
  for (const GizmoSphere& sphere : spheres) {
    const glm::mat4 at =
        glm::scale(glm::translate(glm::mat4(1.0f), sphere.center), glm::vec3(2.0f * sphere.radius));
    add(primitive(Primitive::Sphere, 1.0f, at), at, sphere.color);
  }
}

void WorldRenderer::draw_sky(const glm::mat4& view_projection, Runtime& runtime) {
  const SkyMaterial* sky = runtime.state<RenderSettings>().skybox;
  if (!sky) return;
  // Looks falling more steeply than the ground's dip meet the ground: the bands below never show.
  int bands = 0;
  while (bands < 2 * kSkyRings && sky_ring_height(bands) > -sky_dip_)
    ++bands;
  sky_.use();
  sky_.set(sky_.uniform("u_view_projection"), view_projection);
  sky_.set(sky_.uniform("u_top"), to_display(light_of(sky->top, sky->exposure)));
  sky_.set(sky_.uniform("u_horizon"), to_display(light_of(sky->horizon, sky->exposure)));
  sky_.set(sky_.uniform("u_bottom"), to_display(light_of(sky->bottom, sky->exposure)));
  glBindVertexArray(sky_dome_);
  glDrawElements(GL_TRIANGLES, bands * kSkyPoints * 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void WorldRenderer::make_sky_dome() {
  std::vector<glm::vec3> looks;
  for (int ring = 0; ring <= 2 * kSkyRings; ++ring) {
    const float up = sky_ring_height(ring);
    const float across = std::sqrt(std::max(1.0f - up * up, 0.0f));
    for (int point = 0; point < kSkyPoints; ++point) {
      const float turn = 2.0f * std::numbers::pi_v<float> * static_cast<float>(point) / kSkyPoints;
      looks.emplace_back(across * std::cos(turn), up, across * std::sin(turn));
    }
  }
  // Band by band from the top, so that the bands that may show come first.
  std::vector<std::uint32_t> indices;
  for (int band = 0; band < 2 * kSkyRings; ++band) {
    for (int point = 0; point < kSkyPoints; ++point) {
      const auto at = [&](int ring, int p) {
        return static_cast<std::uint32_t>(ring * kSkyPoints + p % kSkyPoints);
      };
      indices.insert(indices.end(),
                     {at(band, point), at(band + 1, point), at(band + 1, point + 1),
                      at(band, point), at(band + 1, point + 1), at(band, point + 1)});
    }
  }
  make_point_list(sky_dome_, sky_buffers_[0], 3);
  glBindVertexArray(sky_dome_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(looks.size() * sizeof(glm::vec3)),
               looks.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &sky_buffers_[1]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void WorldRenderer::set_lighting(const GlProgram& program, Runtime& runtime, const Lights& lights,
                                 const glm::vec3& eye, const glm::mat4& view_projection) {
  const RenderSettings& settings = runtime.state<RenderSettings>();
  const SkyMaterial* sky = settings.skybox;
  // Half the sky's light comes back as ambient at intensity 1.
  const float ambient = 0.5f * settings.ambientIntensity * (sky ? sky->exposure : 1.0f);
  const Color grey{0.8f, 0.8f, 0.8f, 1.0f};
  const Color sky_top = sky ? sky->top : grey;
  const Color sky_horizon = sky ? sky->horizon : grey;
  const Color sky_bottom = sky ? sky->bottom : Color{0.4f, 0.4f, 0.4f, 1.0f};
  program.set(program.uniform("u_view_projection"), view_projection);
  ambient_top_ = 0.5f * (light_of(sky_top) + light_of(sky_horizon)) * ambient;
  program.set(program.uniform("u_ambient_top"), ambient_top_);
  program.set(program.uniform("u_ambient_bottom"), light_of(sky_bottom, ambient));
  program.set(program.uniform("u_eye"), eye);
  const glm::vec3 haze = light_of(sky ? sky->horizon : kBackground, sky ? sky->exposure : 1.0f);
  program.set(program.uniform("u_haze_color"), haze);
  program.set(program.uniform("u_haze_display"), to_display(haze));
  // What is left clear at distance d is exp(-(d / kHazeReach)^2), as a power of two.
  program.set(program.uniform("u_haze_falloff"),
              -std::numbers::log2e_v<float> / (kHazeReach * kHazeReach));
  glUniform3fv(program.uniform("u_light_direction"), kLightCount, &lights.directions[0].x);
  glUniform3fv(program.uniform("u_light_color"), kLightCount, &lights.colors[0].x);
}

void WorldRenderer::draw_all(std::vector<Draw>& draws, bool layered) {
  // One instanced draw per mesh and winding, as the software renderer pays for every call, the
  // nearest first; the ground's few layers in their order instead.
  std::unordered_map<const GlMesh*, float> nearest;
  for (const Draw& draw : draws) {
    auto [at, fresh] = nearest.try_emplace(draw.mesh, draw.order);
    at->second = std::min(at->second, draw.order);
  }
  for (Draw& draw : draws)
    draw.group_order = layered ? draw.order : nearest[draw.mesh];
  std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
    return std::tie(a.mirrored, a.group_order, a.mesh, a.order) <
           std::tie(b.mirrored, b.group_order, b.mesh, b.order);
  });
  instances_.clear();
  for (const Draw& draw : draws) {
    MeshInstance instance;
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(draw.model));
    std::copy_n(&draw.model[0][0], 16, instance.model);
    std::copy_n(&normal[0][0], 9, instance.normal_matrix);
    std::copy_n(&draw.color.r, 4, instance.color);
    instances_.push_back(instance);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
               instances_.data(), GL_STREAM_DRAW);
  for (std::size_t first = 0; first < draws.size();) {
    std::size_t end = first;
    while (end < draws.size() && draws[end].mesh == draws[first].mesh &&
           draws[end].mirrored == draws[first].mirrored)
      ++end;
    // The camera mirrors z, so front faces wind clockwise on screen unless the model mirrors too.
    glFrontFace(draws[first].mirrored ? GL_CCW : GL_CW);
    draws[first].mesh->draw_instances(instance_buffer_, first, static_cast<GLsizei>(end - first));
    first = end;
  }
}

}  // namespace trackpaws
