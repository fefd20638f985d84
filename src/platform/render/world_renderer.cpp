#include "platform/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/render/animal_body.h"
#include "platform/view/camera.h"
#include "platform/view/frustum.h"
#include "platform/view/gizmos.h"
#include "platform/view/lighting.h"

namespace trackpaws {

namespace {
constexpr std::size_t kMaxLights = 2;
const Color kBackground{0.18f, 0.2f, 0.24f, 1.0f};
constexpr float kHazeReach = 400.0f;  // metres

// Light and haze are worked out at the vertices: the shapes are small beside the haze's reach,
// and the software renderer does far fewer vertices than pixels. Ambient light comes from the
// sky's colours, above and below. Shapes leave with their colour hazed; the ground leaves its
// haze to the pixels, which put its grain in first.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal_matrix;
layout(location = 10) in vec4 i_color;
uniform mat4 u_view_projection;
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform vec3 u_light_direction[2];
uniform vec3 u_light_color[2];
uniform vec3 u_eye;
uniform vec3 u_haze_color;
uniform float u_haze_falloff;
out vec4 v_color;
#ifdef GROUND
out vec2 v_ground;
out float v_clear;
#endif
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  vec3 n = normalize(i_normal_matrix * a_normal);
  vec3 light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5);
  light += u_light_color[0] * max(dot(n, -u_light_direction[0]), 0.0);
  light += u_light_color[1] * max(dot(n, -u_light_direction[1]), 0.0);
  vec4 color = vec4(a_color * light, 1.0) * i_color;
  vec3 away = world.xyz - u_eye;
  float clear = exp2(dot(away, away) * u_haze_falloff);
#ifdef GROUND
  v_color = color;
  v_ground = world.xz;
  v_clear = clear;
#else
  v_color = vec4(mix(u_haze_color, color.rgb, clear), color.a);
#endif
  gl_Position = u_view_projection * world;
}
)";
const std::string kLitVertex = std::string("#version 330 core\n") + kMeshVertex;
const std::string kGroundVertex = std::string("#version 330 core\n#define GROUND\n") + kMeshVertex;

constexpr const char* kLitFragment = R"(#version 330 core
in vec4 v_color;
out vec4 frag_color;
void main() {
  frag_color = v_color;
}
)";

// The ground's planes and the track, facing up, get a grain of small patches and broad swells,
// so grass and dirt read as grass and dirt. An integer hash and parabolic waves stand in for
// sines, which the software renderer pays dearly for on every pixel of the ground.
constexpr const char* kGroundFragment = R"(#version 330 core
in vec4 v_color;
in vec2 v_ground;
in float v_clear;
uniform vec3 u_haze_color;
out vec4 frag_color;
// Close to sin(pi * x): a parabola over each half wave.
vec2 wave(vec2 x) {
  vec2 u = fract(x * 0.5 + 0.5) * 2.0 - 1.0;
  return 4.0 * u * (1.0 - abs(u));
}
void main() {
  uvec2 cell = uvec2(ivec2(floor(v_ground * 5.0)));
  uint hash = (cell.x * 0x9E3779B1u) ^ (cell.y * 0x85EBCA77u);
  hash ^= hash >> 15;
  hash *= 0x2C1B3C6Du;
  hash ^= hash >> 12;
  float grain = float(hash & 255u) / 255.0;
  vec2 swell = wave(v_ground * vec2(0.21, 0.17) / 3.14159265);
  vec3 color = v_color.rgb * (0.95 + 0.05 * grain + 0.05 * swell.x * swell.y);
  frag_color = vec4(mix(u_haze_color, color, v_clear), 1.0);
}
)";

// The far point under each corner is unprojected once per corner: it is linear across the
// screen in homogeneous form, so the fragments only divide and normalise.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
uniform float u_floor;
out vec4 v_far;
void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inverse_view_projection * vec4(ndc, 1.0, 1.0);
  // Only far points above the floor can show sky; the rest of the screen is cut away.
#ifndef GL_ES
  gl_ClipDistance[0] = (v_far.y - u_floor * v_far.w) * sign(v_far.w);
#endif
  gl_Position = vec4(ndc, 0.99999, 1.0);  // just inside the far plane, behind everything
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
out vec4 frag_color;
void main() {
  float up = normalize(v_far.xyz / v_far.w - u_eye).y;
  vec3 toward = up >= 0.0 ? u_top : u_bottom;
  frag_color = vec4(mix(u_horizon, toward, sqrt(abs(up))), 1.0);
}
)";

glm::vec3 rgb(const Color& c, float scale = 1.0f) {
  return glm::vec3(c.r, c.g, c.b) * scale;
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
    : lit_("lit mesh", kLitVertex.c_str(), kLitFragment),
      ground_("ground", kGroundVertex.c_str(), kGroundFragment),
      sky_("sky", kSkyVertex, kSkyFragment),
      scenery_(meshes_) {
  glGenVertexArrays(1, &empty_vertex_array_);
  glGenBuffers(1, &instance_buffer_);
}

WorldRenderer::~WorldRenderer() {
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteVertexArrays(1, &empty_vertex_array_);
}

void WorldRenderer::draw(Runtime& runtime, glm::ivec2 size) {
  glViewport(0, 0, size.x, size.y);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
  const Camera* camera = active_camera(runtime);
  const bool shown = camera && size.x > 0 && size.y > 0;
  // The sky fills every pixel left, so then only the depths need clearing.
  const bool sky = shown && runtime.state<RenderSettings>().skybox;
  glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!shown) return;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  const glm::mat4 view_projection = camera->projection_matrix(aspect) * camera->view_matrix();
  const glm::vec3 eye = camera->object().position();

  const float pixels_per_metre =
      static_cast<float>(size.y) / (2.0f * std::tan(glm::radians(camera->fieldOfView) / 2.0f));
  collect(runtime, {Frustum(view_projection), eye, pixels_per_metre, camera->farClip});
  // Near things first and the ground after them, so that hidden pixels are never shaded: the
  // software renderer tests depth before it shades.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  for (const GlProgram* program : {&lit_, &ground_}) {
    program->use();
    set_lighting(*program, runtime, eye, view_projection);
  }
  lit_.use();
  draw_all(opaque_);
  // The software renderer's threads start on the shapes while this one sends the rest.
  glFlush();
  // The upper layers of the ground first: lower ones lose where they meet.
  ground_.use();
  draw_all(ground_draws_, true);
  // The sky goes behind everything, and only where nothing opaque was drawn.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  draw_sky(view_projection, eye, runtime);
  glEnable(GL_CULL_FACE);
  lit_.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_all(translucent_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  meshes_.drop_unused_ribbons();
}

void WorldRenderer::collect(Runtime& runtime, const Sight& sight) {
  opaque_.clear();
  ground_draws_.clear();
  translucent_.clear();
  sky_dip_ = 1.0f;
  // A unit primitive placed by `model`, as finely cut as its size on the screen needs.
  auto primitive = [&](Primitive kind, float capsule_height, const glm::mat4& model) {
    const float distance = std::max(glm::distance(sight.eye, glm::vec3(model[3])), 0.01f);
    const float pixels = size_across(model) * sight.pixels_per_metre / distance;
    return &meshes_.primitive(kind, capsule_height, detail_for(pixels));
  };
  auto add = [&](const GlMesh* mesh, const glm::mat4& model, const Color& color,
                 bool ground = false) {
    // Nothing to draw when it is clear, flattened to nothing or out of the picture.
    const float determinant = glm::determinant(glm::mat3(model));
    if (!mesh || color.a <= 0.0f || determinant == 0.0f) return;
    const BoundingSphere around = mesh->bounds(model);
    if (!sight.frustum.may_see(around.centre, around.radius)) return;
    std::vector<Draw>& list = color.a < 1.0f ? translucent_ : ground ? ground_draws_ : opaque_;
    // The ground's layers go from the top down, everything else from near to far.
    const float order = ground ? -around.centre.y : glm::distance(sight.eye, around.centre);
    list.push_back({mesh, model, color, order, determinant < 0.0f});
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
  for (const ParticleBurst* burst : scenes.find_components<ParticleBurst>()) {
    if (!burst->is_active_and_enabled()) continue;
    for (const ParticleBurst::Flake& flake : burst->flakes(runtime.time())) {
      const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), flake.position), flake.spin,
                                       glm::normalize(glm::vec3(1.0f, 0.6f, 0.3f)));
      add(&meshes_.primitive(Primitive::Box),
          glm::scale(at, glm::vec3(burst->flakeSize, burst->flakeSize * 0.6f, 0.01f)), flake.color);
    }
  }
  // A soft shadow under each animal, the sun being high: a dark disc on the ground.
  const Color shadow{0.0f, 0.0f, 0.0f, 0.35f};
  for (const AnimalModel* animal : scenes.find_components<AnimalModel>()) {
    if (!animal->is_active_and_enabled() || !animal->species) continue;
    const glm::mat4 root = glm::scale(animal->object().world_matrix(), glm::vec3(animal->scale));
    const glm::vec3 body = animal->species->body;
    const glm::vec3 ground = animal->object().position() * glm::vec3(1, 0, 1);
    glm::mat4 disc = glm::translate(glm::mat4(1.0f), ground + glm::vec3(0, 0.03f, 0)) *
                     glm::mat4_cast(animal->object().rotation());
    disc = glm::scale(disc, glm::vec3(body.x * 2.0f, 0.01f, body.z * 1.4f) * animal->scale);
    add(primitive(Primitive::Cylinder, 1.0f, disc), disc, shadow);
    for (const ModelPart& part : animal_parts(*animal->species, animal->pose(), animal->bodyColor,
                                              animal->accentColor, animal->jacketColor)) {
      const glm::mat4 model = root * part.transform;
      add(primitive(part.primitive, part.capsule_height, model), model, part.color);
    }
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

void WorldRenderer::draw_sky(const glm::mat4& view_projection, const glm::vec3& eye,
                             Runtime& runtime) {
  const SkyMaterial* sky = runtime.state<RenderSettings>().skybox;
  if (!sky) return;
  sky_.use();
  const glm::mat4 inverse = glm::inverse(view_projection);
  // Every look falling more steeply than the ground's dip meets the ground: on the far plane,
  // whose points lie at most `reach` from the eye, no sky shows lower than this floor.
  float reach = 0.0f;
  for (const glm::vec2 corner :
       {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
    const glm::vec4 far = inverse * glm::vec4(corner, 1.0f, 1.0f);
    reach = std::max(reach, glm::distance(glm::vec3(far) / far.w, eye));
  }
  sky_.set(sky_.uniform("u_inverse_view_projection"), inverse);
  sky_.set(sky_.uniform("u_floor"), eye.y - reach * sky_dip_);
  sky_.set(sky_.uniform("u_eye"), eye);
  sky_.set(sky_.uniform("u_top"), rgb(sky->top, sky->exposure));
  sky_.set(sky_.uniform("u_horizon"), rgb(sky->horizon, sky->exposure));
  sky_.set(sky_.uniform("u_bottom"), rgb(sky->bottom, sky->exposure));
  glBindVertexArray(empty_vertex_array_);
#ifdef GL_CLIP_DISTANCE0
  glEnable(GL_CLIP_DISTANCE0);
#endif
  glDrawArrays(GL_TRIANGLES, 0, 3);
#ifdef GL_CLIP_DISTANCE0
  glDisable(GL_CLIP_DISTANCE0);
#endif
}

void WorldRenderer::set_lighting(const GlProgram& program, Runtime& runtime, const glm::vec3& eye,
                                 const glm::mat4& view_projection) {
  const RenderSettings& settings = runtime.state<RenderSettings>();
  const SkyMaterial* sky = settings.skybox;
  // Half the sky's light comes back as ambient at intensity 1.
  const float ambient = 0.5f * settings.ambientIntensity * (sky ? sky->exposure : 1.0f);
  const Color grey{0.8f, 0.8f, 0.8f, 1.0f};
  const Color sky_top = sky ? sky->top : grey;
  const Color sky_horizon = sky ? sky->horizon : grey;
  const Color sky_bottom = sky ? sky->bottom : Color{0.4f, 0.4f, 0.4f, 1.0f};
  program.set(program.uniform("u_view_projection"), view_projection);
  program.set(program.uniform("u_ambient_top"), 0.5f * (rgb(sky_top) + rgb(sky_horizon)) * ambient);
  program.set(program.uniform("u_ambient_bottom"), rgb(sky_bottom, ambient));
  program.set(program.uniform("u_eye"), eye);
  program.set(program.uniform("u_haze_color"),
              rgb(sky ? sky->horizon : kBackground, sky ? sky->exposure : 1.0f));
  // What is left clear at distance d is exp(-(d / kHazeReach)^2), as a power of two.
  program.set(program.uniform("u_haze_falloff"),
              -std::numbers::log2e_v<float> / (kHazeReach * kHazeReach));

  // The first two enabled lights, or a sun from above; an unused slot is black.
  std::vector<glm::vec3> directions, colors;
  for (const Light* light : runtime.scenes().find_components<Light>()) {
    if (!light->is_active_and_enabled() || directions.size() == kMaxLights) continue;
    directions.push_back(glm::normalize(light->direction()));
    colors.push_back(rgb(light->color, light->intensity));
  }
  if (directions.empty()) {
    directions.push_back(glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f)));
    colors.emplace_back(0.9f);
  }
  directions.resize(kMaxLights, glm::vec3(0.0f, -1.0f, 0.0f));
  colors.resize(kMaxLights, glm::vec3(0.0f));
  glUniform3fv(program.uniform("u_light_direction"), kMaxLights, &directions[0].x);
  glUniform3fv(program.uniform("u_light_color"), kMaxLights, &colors[0].x);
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
