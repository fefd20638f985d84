#include "platform/render/animal_body.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_data.h"

namespace trackpaws {

namespace {
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0);

Color shade(const Color& c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// Collects parts, each placed in a frame of the model.
class Assembly {
 public:
  void add(Primitive primitive, const glm::mat4& frame, const glm::vec3& centre,
           const glm::vec3& size, const Color& color) {
    parts_.push_back({primitive, 1.0f, glm::scale(glm::translate(frame, centre), size), color});
  }
  // A capsule `size` across (x, z) and long (y) from `centre` along the frame's y.
  void capsule(const glm::mat4& frame, const glm::vec3& centre, const glm::vec3& size,
               const Color& color) {
    const CapsuleFit fit = fit_capsule(size);
    parts_.push_back({Primitive::Capsule, fit.height,
                      glm::scale(glm::translate(frame, centre), fit.scale), color});
  }
  std::vector<ModelPart> take() { return std::move(parts_); }

 private:
  std::vector<ModelPart> parts_;
};

glm::mat4 turned(const glm::mat4& frame, const glm::vec3& at, float angle, const glm::vec3& axis) {
  return glm::rotate(glm::translate(frame, at), angle, axis);
}

void add_legs(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const AnimalPose& pose,
              const Color& color, const Color& paw) {
  for (int leg = 0; leg < 4; ++leg) {
    const bool front = leg < 2;
    const bool left = leg % 2 == 0;
    const glm::vec3 hip((left ? -1.0f : 1.0f) * (b.body.x / 2 - b.legThickness / 2),
                        -b.body.y * 0.15f,
                        (front ? 1.0f : -1.0f) * (b.body.z / 2 - b.legThickness));
    // Positive swing reaches forward: the foot turns from -y towards +z.
    const glm::mat4 joint = turned(body, hip, -pose.legs[static_cast<std::size_t>(leg)], kX);
    const float reach = b.legLength + b.body.y * 0.15f;
    a.capsule(joint, {0.0f, -reach / 2, 0.0f}, {b.legThickness, reach, b.legThickness}, color);
    // The paw's sole on the ground, as wide as the leg and a little more.
    const float paw_size = b.legThickness * 1.15f;
    a.add(Primitive::Sphere, joint, {0.0f, -reach + paw_size / 2, b.legThickness * 0.2f},
          glm::vec3(paw_size), paw);
  }
}

void add_ears(Assembly& a, const AnimalSpecies& b, const glm::mat4& head, const Color& body,
              const Color& accent) {
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at(side * b.head * 0.3f, b.head * 0.4f, -b.head * 0.1f);
    const float s = b.earSize;
    switch (b.ears) {
      case EarShape::Floppy:
        a.add(Primitive::Sphere,
              turned(head, at + glm::vec3(side * s * 0.3f, -s * 0.3f, 0), side * 0.3f, {0, 0, 1}),
              {0, 0, 0}, {s * 0.35f, s * 1.1f, s * 0.7f}, accent);
        break;
      case EarShape::Pointed:
        a.add(Primitive::Box, turned(head, at, side * -0.25f, {0, 0, 1}), {0, s * 0.4f, 0},
              {s * 0.55f, s, s * 0.15f}, body);
        break;
      case EarShape::Round:
        a.add(Primitive::Sphere, head, at, {s, s, s * 0.4f}, accent);
        break;
      case EarShape::Long:
        a.capsule(turned(head, at, -0.2f, kX), {0, s / 2, 0}, {s * 0.3f, s, s * 0.15f}, body);
        break;
    }
  }
}

void add_head(Assembly& a, const AnimalSpecies& b, const glm::mat4& neck_end,
              const AnimalPose& pose, const Color& body, const Color& accent) {
  const glm::mat4 head =
      glm::rotate(glm::rotate(neck_end, pose.head_turn, kY), -pose.head_pitch, kX);
  const float h = b.head;
  a.add(Primitive::Sphere, head, {0, 0, 0}, {h * 0.9f, h, h * 1.05f}, body);
  if (b.muzzle > 0.0f) {
    a.add(Primitive::Box, head, {0, -h * 0.12f, h * 0.4f + b.muzzle / 2},
          {h * 0.45f, h * 0.4f, b.muzzle + h * 0.1f}, body);
  }
  a.add(Primitive::Sphere, head, {0, -h * 0.02f, h * 0.45f + b.muzzle}, glm::vec3(h * 0.18f),
        shade(accent, 0.4f));
  for (float side : {-1.0f, 1.0f}) {
    a.add(Primitive::Sphere, head, {side * h * 0.25f, h * 0.15f, h * 0.38f}, glm::vec3(h * 0.14f),
          {0.05f, 0.05f, 0.05f, 1.0f});
  }
  add_ears(a, b, head, body, accent);
  if (b.pattern == CoatPattern::Mane) {
    a.add(Primitive::Sphere, head, {0, 0, -h * 0.2f}, {h * 1.7f, h * 1.7f, h * 0.9f}, accent);
  }
}

// The neck (for long-necked kinds) and the frame at its end, where the head sits.
glm::mat4 add_neck(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const Color& color,
                   const Color& accent) {
  const glm::vec3 shoulder(0.0f, b.body.y * 0.25f, b.body.z / 2 - b.head * 0.2f);
  if (b.neckLength <= 0.0f)
    return glm::translate(body, shoulder + glm::vec3(0, b.head * 0.3f, b.head * 0.2f));
  // Leaning forward 40 degrees from upright.
  const glm::mat4 neck = turned(body, shoulder, 0.7f, kX);
  const float thick = b.head * 0.8f;
  a.capsule(neck, {0, b.neckLength / 2, 0}, {thick, b.neckLength + thick, thick}, color);
  if (b.pattern == CoatPattern::NeckMane) {
    a.add(Primitive::Box, neck, {0, b.neckLength / 2, -thick * 0.45f},
          {thick * 0.3f, b.neckLength + thick * 0.5f, thick * 0.3f}, accent);
  }
  // The head level again, at the top of the neck.
  return glm::rotate(glm::translate(neck, {0, b.neckLength, 0}), -0.7f, kX);
}

void add_tail(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const AnimalPose& pose,
              const Color& color, const Color& accent) {
  const glm::vec3 root(0.0f, b.body.y * 0.2f, -b.body.z / 2);
  const glm::mat4 swung = glm::rotate(glm::translate(body, root), pose.tail_swing, kY);
  // At rest a lift of 0 points straight back; positive raises it.
  const glm::mat4 tail = glm::rotate(swung, 1.5708f + b.tailRest + pose.tail_lift, kX);
  const Color tip = b.tailTip ? accent : color;
  if (b.tailLength <= b.tailThickness) {
    a.add(Primitive::Sphere, tail, {0, 0, 0}, glm::vec3(b.tailThickness * 1.4f), tip);
    return;
  }
  a.capsule(tail, {0, -b.tailLength / 2, 0}, {b.tailThickness, b.tailLength, b.tailThickness},
            color);
  a.add(Primitive::Sphere, tail, {0, -b.tailLength, 0}, glm::vec3(b.tailThickness * 1.3f), tip);
}

void add_markings(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const Color& accent) {
  if (b.pattern == CoatPattern::Stripes) {
    for (float z : {-0.3f, -0.1f, 0.1f, 0.3f}) {
      // A thin disc round the body is a band on its straight part.
      a.add(Primitive::Cylinder, glm::rotate(body, 1.5708f, kX), {0, z * b.body.z, 0},
            {b.body.x * 1.03f, 0.05f, b.body.y * 1.03f}, accent);
    }
  } else if (b.pattern == CoatPattern::Spots) {
    for (int i = 0; i < 8; ++i) {
      const float z = (static_cast<float>(i % 4) / 3.0f - 0.5f) * b.body.z * 0.6f;
      const float side = i < 4 ? -1.0f : 1.0f;
      const glm::vec3 at(side * b.body.x * 0.42f,
                         b.body.y * (0.1f + 0.1f * static_cast<float>(i % 2)), z);
      a.add(Primitive::Sphere, body, at, glm::vec3(b.body.y * 0.18f), accent);
    }
  }
}
}  // namespace

std::vector<ModelPart> animal_parts(const AnimalSpecies& b, const AnimalPose& pose,
                                    const Color& body, const Color& accent) {
  Assembly a;
  const float rest_height = b.legLength + b.body.y * 0.3f;
  const glm::mat4 frame =
      glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, rest_height + pose.body_lift, 0.0f}),
                  -pose.body_pitch, kX);
  // The body's capsule lies along z: its own y turned onto the model's z.
  a.capsule(glm::rotate(frame, 1.5708f, kX), {0, 0, 0}, {b.body.x, b.body.z, b.body.y}, body);
  add_markings(a, b, frame, accent);
  add_legs(a, b, frame, pose, body, accent);
  add_head(a, b, add_neck(a, b, frame, body, accent), pose, body, accent);
  add_tail(a, b, frame, pose, body, accent);
  return a.take();
}

}  // namespace trackpaws
