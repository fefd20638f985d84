#include "platform/render/world_renderer.h"

#include <algorithm>
#include <functional>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/looks/looks.h"
#include "platform/render/animal_body.h"
#include "platform/view/camera.h"
#include "platform/view/gizmos.h"
#include "platform/view/lighting.h"

namespace trackpaws {

namespace {
constexpr std::size_t kMaxLights = 2;
const Color kBackground{0.18f, 0.2f, 0.24f, 1.0f};

// Light is worked out at the vertices: the shapes are simple, and the software renderer does
// far fewer vertices than pixels. Ambient light comes from the sky's colours, above and below.
constexpr const char* kLitVertex = R"(#version 330 core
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
out vec3 v_world;
out vec4 v_color;
out float v_up;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  vec3 n = normalize(i_normal_matrix * a_normal);
  v_up = n.y;
  vec3 light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5);
  light += u_light_color[0] * max(dot(n, -u_light_direction[0]), 0.0);
  light += u_light_color[1] * max(dot(n, -u_light_direction[1]), 0.0);
  v_world = world.xyz;
  v_color = vec4(a_color * light, 1.0) * i_color;
  gl_Position = u_view_projection * world;
}
)";

// A haze towards the horizon colour with distance. Ground-like surfaces (facing up) get a grain
// of small patches and broad swells, so grass and dirt read as grass and dirt.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec4 v_color;
in float v_up;
uniform vec3 u_eye;
uniform vec3 u_haze_color;
uniform float u_haze_density;
out vec4 frag_color;
void main() {
  vec3 color = v_color.rgb;
  if (v_up > 0.9) {
    float grain = fract(sin(dot(floor(v_world.xz * 5.0), vec2(12.9898, 78.233))) * 43758.5453);
    float swell = sin(v_world.x * 0.21) * sin(v_world.z * 0.17);
    color *= 0.95 + 0.05 * grain + 0.05 * swell;
  }
  float haze = u_haze_density * length(v_world - u_eye);
  frag_color = vec4(mix(u_haze_color, color, exp(-haze * haze)), v_color.a);
}
)";

// The far point under each corner is unprojected once per corner: it is linear across the
// screen in homogeneous form, so the fragments only divide and normalise.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
out vec4 v_far;
void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inverse_view_projection * vec4(ndc, 1.0, 1.0);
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

glm::mat4 shape_scale(const MeshShape& shape, float& capsule_height) {
  capsule_height = 1.0f;
  switch (shape.primitive) {
    case Primitive::Capsule: {
      const CapsuleFit fit = fit_capsule(shape.size);
      capsule_height = fit.height;
      return glm::scale(glm::mat4(1.0f), fit.scale);
    }
    case Primitive::Plane:
      return glm::scale(glm::mat4(1.0f), {shape.size.x, 1.0f, shape.size.z});
    default:
      return glm::scale(glm::mat4(1.0f), shape.size);
  }
}
}  // namespace

WorldRenderer::WorldRenderer()
    : lit_("lit mesh", kLitVertex, kLitFragment), sky_("sky", kSkyVertex, kSkyFragment) {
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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = active_camera(runtime);
  if (!camera || size.x <= 0 || size.y <= 0) return;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  const glm::mat4 view_projection = camera->projection_matrix(aspect) * camera->view_matrix();
  const glm::vec3 eye = camera->object().position();

  collect(runtime);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  lit_.use();
  set_lighting(runtime, eye);
  draw_all(opaque_, view_projection);
  // The sky goes behind everything, and only where nothing opaque was drawn.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  draw_sky(view_projection, eye, runtime);
  glEnable(GL_CULL_FACE);
  lit_.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_all(translucent_, view_projection);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  meshes_.drop_unused_ribbons();
}

void WorldRenderer::collect(Runtime& runtime) {
  opaque_.clear();
  translucent_.clear();
  auto add = [this](const GlMesh* mesh, const glm::mat4& model, const Color& color) {
    // Nothing to draw when it is clear or flattened to nothing.
    if (!mesh || color.a <= 0.0f || glm::determinant(glm::mat3(model)) == 0.0f) return;
    (color.a < 1.0f ? translucent_ : opaque_).push_back({mesh, model, color});
  };
  const SceneManager& scenes = runtime.scenes();
  for (const MeshShape* shape : scenes.find_components<MeshShape>()) {
    if (!shape->is_active_and_enabled()) continue;
    float capsule_height = 1.0f;
    const glm::mat4 scale = shape_scale(*shape, capsule_height);
    add(&meshes_.primitive(shape->primitive, capsule_height),
        shape->object().world_matrix() * scale, shape->color);
  }
  for (TrackRibbon* ribbon : scenes.find_components<TrackRibbon>()) {
    if (ribbon->is_active_and_enabled())
      add(meshes_.ribbon(*ribbon), glm::mat4(1.0f), {1, 1, 1, 1});
  }
  for (const ParticleBurst* burst : scenes.find_components<ParticleBurst>()) {
    if (!burst->is_active_and_enabled()) continue;
    for (const ParticleBurst::Flake& flake : burst->flakes(runtime.time())) {
      const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), flake.position), flake.spin,
                                       glm::normalize(glm::vec3(1.0f, 0.6f, 0.3f)));
      add(&meshes_.primitive(Primitive::Box, 1.0f),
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
    add(&meshes_.primitive(Primitive::Cylinder, 1.0f), disc, shadow);
    for (const ModelPart& part : animal_parts(*animal->species, animal->pose(), animal->bodyColor,
                                              animal->accentColor, animal->jacketColor)) {
      add(&meshes_.primitive(part.primitive, part.capsule_height), root * part.transform,
          part.color);
    }
  }
  if (!runtime.state<DebugView>().gizmos) return;
  std::vector<GizmoSphere> spheres;
  for (const GizmoComponent* gizmo : scenes.find_components<GizmoComponent>()) {
    if (gizmo->is_active_and_enabled()) gizmo->draw_gizmos(spheres);
  }
  for (const GizmoSphere& sphere : spheres) {
    const glm::mat4 at = glm::translate(glm::mat4(1.0f), sphere.center);
    add(&meshes_.primitive(Primitive::Sphere, 1.0f),
        glm::scale(at, glm::vec3(2.0f * sphere.radius)), sphere.color);
  }
}

void WorldRenderer::draw_sky(const glm::mat4& view_projection, const glm::vec3& eye,
                             Runtime& runtime) {
  const SkyMaterial* sky = runtime.state<RenderSettings>().skybox;
  if (!sky) return;
  sky_.use();
  sky_.set(sky_.uniform("u_inverse_view_projection"), glm::inverse(view_projection));
  sky_.set(sky_.uniform("u_eye"), eye);
  sky_.set(sky_.uniform("u_top"), rgb(sky->top, sky->exposure));
  sky_.set(sky_.uniform("u_horizon"), rgb(sky->horizon, sky->exposure));
  sky_.set(sky_.uniform("u_bottom"), rgb(sky->bottom, sky->exposure));
  glBindVertexArray(empty_vertex_array_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void WorldRenderer::set_lighting(Runtime& runtime, const glm::vec3& eye) {
  const RenderSettings& settings = runtime.state<RenderSettings>();
  const SkyMaterial* sky = settings.skybox;
  // Half the sky's light comes back as ambient at intensity 1.
  const float ambient = 0.5f * settings.ambientIntensity * (sky ? sky->exposure : 1.0f);
  const Color grey{0.8f, 0.8f, 0.8f, 1.0f};
  const Color sky_top = sky ? sky->top : grey;
  const Color sky_horizon = sky ? sky->horizon : grey;
  const Color sky_bottom = sky ? sky->bottom : Color{0.4f, 0.4f, 0.4f, 1.0f};
  lit_.set(lit_.uniform("u_ambient_top"), 0.5f * (rgb(sky_top) + rgb(sky_horizon)) * ambient);
  lit_.set(lit_.uniform("u_ambient_bottom"), rgb(sky_bottom, ambient));
  lit_.set(lit_.uniform("u_eye"), eye);
  lit_.set(lit_.uniform("u_haze_color"),
           rgb(sky ? sky->horizon : kBackground, sky ? sky->exposure : 1.0f));
  lit_.set(lit_.uniform("u_haze_density"), 1.0f / 400.0f);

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
  glUniform3fv(lit_.uniform("u_light_direction"), kMaxLights, &directions[0].x);
  glUniform3fv(lit_.uniform("u_light_color"), kMaxLights, &colors[0].x);
}

void WorldRenderer::draw_all(std::vector<Draw>& draws, const glm::mat4& view_projection) {
  // One instanced draw per mesh and winding: the software renderer pays for every call.
  for (Draw& draw : draws)
    draw.mirrored = glm::determinant(glm::mat3(draw.model)) < 0.0f;
  std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
    if (a.mirrored != b.mirrored) return b.mirrored;
    return std::less<const GlMesh*>()(a.mesh, b.mesh);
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
  lit_.set(lit_.uniform("u_view_projection"), view_projection);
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
