#include "platform/render/animal_body.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_data.h"

namespace trackpaws {

namespace {
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0);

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

// The colours a model is painted in, and where its pattern puts the accent.
struct Paint {
  Color body, accent;
  CoatPattern pattern;

  bool pointed() const { return pattern == CoatPattern::Points; }
  bool pale_belly() const { return pattern == CoatPattern::Belly; }
  const Color& ears() const { return pointed() ? accent : body; }
  const Color& face() const { return pointed() || pale_belly() ? accent : body; }
};

// Front legs stand straight; hind legs bend at the hock, thigh forward and shank back, so the
// foot still lands under the hip.
constexpr float kHock = 0.35f;

void add_legs(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const AnimalPose& pose,
              const Paint& paint) {
  for (int leg = 0; leg < 4; ++leg) {
    const bool front = leg < 2;
    const bool left = leg % 2 == 0;
    const float t = b.legThickness;
    const glm::vec3 hip((left ? -1.0f : 1.0f) * (b.body.x / 2 - t / 2), -b.body.y * 0.15f,
                        (front ? 1.0f : -1.0f) * (b.body.z / 2 - t));
    const float reach = b.legLength + b.body.y * 0.15f;
    const float bend = front ? 0.0f : kHock;
    const float segment = reach / (2.0f * std::cos(bend));
    // Positive swing reaches forward: the foot turns from -y towards +z.
    const float swing = pose.legs[static_cast<std::size_t>(leg)];
    const glm::mat4 upper = turned(body, hip, -swing - bend, kX);
    const glm::mat4 lower = turned(upper, {0, -segment, 0}, 2.0f * bend, kX);
    // A thigh or shoulder as thick as the body allows, a slimmer shank.
    a.capsule(upper, {0, -segment / 2, 0}, {t * 1.15f, segment + t * 0.6f, t * 1.3f}, paint.body);
    const Color& foot = paint.pointed() ? paint.accent : paint.body;
    a.capsule(lower, {0, -segment / 2, 0}, {t * 0.8f, segment, t * 0.8f}, foot);
    // The paw's sole flat on the ground, as wide as the leg and a little more.
    const float paw = t * 1.1f;
    a.add(Primitive::Sphere, turned(lower, {0, -segment + paw * 0.4f, 0}, swing - bend, kX),
          {0.0f, 0.0f, t * 0.25f}, {paw, paw * 0.8f, paw * 1.3f}, paint.accent);
  }
}

void add_ears(Assembly& a, const AnimalSpecies& b, const glm::mat4& head, const Paint& paint) {
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at(side * b.head * 0.3f, b.head * 0.38f, -b.head * 0.1f);
    const float s = b.earSize;
    switch (b.ears) {
      case EarShape::Floppy:
        a.add(
            Primitive::Sphere,
            turned(head, at + glm::vec3(side * s * 0.35f, -s * 0.45f, 0), side * 0.25f, {0, 0, 1}),
            {0, 0, 0}, {s * 0.3f, s * 1.3f, s * 0.75f}, paint.accent);
        break;
      case EarShape::Pointed:
        // A box turned onto its corner reads as a triangle, its tip up and out.
        a.add(Primitive::Box,
              glm::rotate(turned(head, at, side * -0.3f, {0, 0, 1}), 0.785f, {0, 0, 1}), {0, 0, 0},
              {s * 0.7f, s * 0.7f, s * 0.12f}, paint.ears());
        break;
      case EarShape::Round:
        a.add(Primitive::Sphere, head, at, {s, s, s * 0.4f}, paint.ears());
        break;
      case EarShape::Long:
        a.capsule(turned(head, at, -0.2f, kX), {0, s / 2, 0}, {s * 0.32f, s, s * 0.14f},
                  paint.ears());
        break;
    }
  }
}

void add_head(Assembly& a, const AnimalSpecies& b, const glm::mat4& neck_end,
              const AnimalPose& pose, const Paint& paint) {
  const glm::mat4 head =
      glm::rotate(glm::rotate(neck_end, pose.head_turn, kY), -pose.head_pitch, kX);
  const float h = b.head;
  a.add(Primitive::Sphere, head, {0, 0, 0}, {h * 0.9f, h, h * 1.05f}, paint.body);
  // Cheeks fill out the face below the eyes; the muzzle runs forward from them, rounded.
  a.add(Primitive::Sphere, head, {0, -h * 0.15f, h * 0.18f}, {h * 0.8f, h * 0.6f, h * 0.7f},
        paint.face());
  if (b.muzzle > 0.0f) {
    a.capsule(glm::rotate(head, 1.5708f, kX), {0, h * 0.3f + b.muzzle / 2, h * 0.15f},
              {h * 0.42f, b.muzzle + h * 0.35f, h * 0.36f}, paint.face());
  }
  a.add(Primitive::Sphere, head, {0, -h * 0.08f, h * 0.45f + b.muzzle}, glm::vec3(h * 0.17f),
        {0.08f, 0.06f, 0.06f, 1.0f});
  for (float side : {-1.0f, 1.0f}) {
    a.add(Primitive::Sphere, head, {side * h * 0.24f, h * 0.12f, h * 0.4f}, glm::vec3(h * 0.15f),
          {0.04f, 0.04f, 0.04f, 1.0f});
  }
  add_ears(a, b, head, paint);
  if (b.pattern == CoatPattern::Mane) {
    a.add(Primitive::Sphere, head, {0, -h * 0.05f, -h * 0.25f}, {h * 1.8f, h * 1.8f, h * 1.0f},
          paint.accent);
  }
}

// The neck (for long-necked species) and the frame at its end, where the head sits.
glm::mat4 add_neck(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const Paint& paint) {
  const glm::vec3 shoulder(0.0f, b.body.y * 0.25f, b.body.z / 2 - b.head * 0.2f);
  if (b.neckLength <= 0.0f)
    return glm::translate(body, shoulder + glm::vec3(0, b.head * 0.3f, b.head * 0.2f));
  // Leaning forward 40 degrees from upright.
  const glm::mat4 neck = turned(body, shoulder, 0.7f, kX);
  const float thick = b.head * 0.8f;
  a.capsule(neck, {0, b.neckLength / 2, 0}, {thick, b.neckLength + thick, thick}, paint.body);
  if (b.pattern == CoatPattern::NeckMane) {
    a.add(Primitive::Box, neck, {0, b.neckLength / 2, -thick * 0.45f},
          {thick * 0.3f, b.neckLength + thick * 0.5f, thick * 0.3f}, paint.accent);
  }
  // The head level again, at the top of the neck.
  return glm::rotate(glm::translate(neck, {0, b.neckLength, 0}), -0.7f, kX);
}

// A tail in two pieces, the second curling on from the first, so a husky's curls over its
// back and a cat's sweeps up.
void add_tail(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const AnimalPose& pose,
              const Paint& paint) {
  const glm::vec3 root(0.0f, b.body.y * 0.2f, -b.body.z / 2);
  const glm::mat4 swung = glm::rotate(glm::translate(body, root), pose.tail_swing, kY);
  const float lift = b.tailRest + pose.tail_lift;
  // At rest a lift of 0 points straight back; positive raises it.
  const glm::mat4 base = glm::rotate(swung, 1.5708f + lift * 0.6f, kX);
  const Color& tip = b.tailTip || paint.pointed() ? paint.accent : paint.body;
  const float t = b.tailThickness;
  if (b.tailLength <= t) {
    a.add(Primitive::Sphere, base, {0, 0, 0}, glm::vec3(t * 1.4f), tip);
    return;
  }
  const float half = b.tailLength / 2;
  a.capsule(base, {0, -half / 2, 0}, {t * 1.1f, half + t, t * 1.1f}, paint.body);
  const glm::mat4 end = turned(base, {0, -half, 0}, lift * 0.4f, kX);
  a.capsule(end, {0, -half / 2, 0}, {t * 0.9f, half + t * 0.8f, t * 0.9f},
            paint.pointed() ? paint.accent : paint.body);
  a.add(Primitive::Sphere, end, {0, -half, 0}, glm::vec3(t * 1.2f), tip);
}

// Spots and patches lie where a cheetah's or a cow's would, the same on every animal of the
// species: a fixed scatter over the flanks and back.
constexpr glm::vec3 kScatter[] = {
    {-0.95f, 0.2f, -0.3f}, {0.95f, 0.1f, -0.25f}, {-0.9f, 0.35f, 0.1f},    {0.92f, 0.3f, 0.15f},
    {-0.5f, 0.8f, -0.05f}, {0.45f, 0.85f, 0.3f},  {-0.85f, -0.1f, 0.35f},  {0.9f, -0.05f, -0.05f},
    {0.1f, 0.95f, -0.35f}, {-0.2f, 0.9f, 0.32f},  {-0.95f, 0.05f, -0.05f}, {0.88f, 0.45f, -0.4f}};

void add_pattern(Assembly& a, const AnimalSpecies& b, const glm::mat4& body, const Paint& paint) {
  const glm::vec3 half = b.body / 2.0f;
  switch (b.pattern) {
    case CoatPattern::Stripes:
      for (float z : {-0.36f, -0.2f, -0.04f, 0.12f, 0.28f}) {
        // A thin disc round the body is a band on its straight part.
        a.add(Primitive::Cylinder, glm::rotate(body, 1.5708f, kX), {0, z * b.body.z, 0},
              {b.body.x * 1.04f, 0.04f, b.body.y * 1.04f}, paint.accent);
      }
      break;
    case CoatPattern::Spots:
      for (const glm::vec3& at : kScatter)
        a.add(Primitive::Sphere, body, at * half * glm::vec3(0.92f, 0.9f, 1.4f),
              glm::vec3(b.body.y * 0.16f), paint.accent);
      break;
    case CoatPattern::Patches:
      for (std::size_t i = 0; i < 5; ++i)
        a.add(Primitive::Sphere, body, kScatter[i] * half * glm::vec3(0.75f, 0.75f, 1.4f),
              glm::vec3(b.body.y * 0.45f, b.body.y * 0.4f, b.body.z * 0.3f), paint.accent);
      break;
    case CoatPattern::Saddle:
      a.add(Primitive::Sphere, body, {0, half.y * 0.35f, -half.z * 0.1f},
            {b.body.x * 1.04f, b.body.y * 0.8f, b.body.z * 0.7f}, paint.accent);
      break;
    case CoatPattern::Belly:
      a.add(Primitive::Sphere, body, {0, -half.y * 0.3f, half.z * 0.1f},
            {b.body.x * 0.92f, b.body.y * 0.65f, b.body.z * 0.85f}, paint.accent);
      break;
    case CoatPattern::None:
    case CoatPattern::Mane:
    case CoatPattern::NeckMane:
    case CoatPattern::Points:
      break;
  }
}
}  // namespace

std::vector<ModelPart> animal_parts(const AnimalSpecies& b, const AnimalPose& pose,
                                    const Color& body, const Color& accent, const Color& jacket) {
  Assembly a;
  const Paint paint{body, accent, b.pattern};
  const float rest_height = b.legLength + b.body.y * 0.3f;
  const glm::mat4 frame =
      glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, rest_height + pose.body_lift, 0.0f}),
                  -pose.body_pitch, kX);
  // The body's capsule lies along z: its own y turned onto the model's z. A deep chest at the
  // front and the haunches at the back give it a waist.
  a.capsule(glm::rotate(frame, 1.5708f, kX), {0, 0, 0}, {b.body.x, b.body.z, b.body.y * 0.9f},
            body);
  a.add(Primitive::Sphere, frame, {0, -b.body.y * 0.05f * b.chest, b.body.z * 0.26f},
        {b.body.x * 1.08f, b.body.y * 1.1f * b.chest, b.body.z * 0.5f}, body);
  a.add(Primitive::Sphere, frame, {0, b.body.y * 0.04f, -b.body.z * 0.27f},
        {b.body.x * 1.04f, b.body.y * 1.02f, b.body.z * 0.48f}, body);
  add_pattern(a, b, frame, paint);
  if (jacket.a > 0.0f) {
    a.add(Primitive::Sphere, frame, {0, b.body.y * 0.06f, -b.body.z * 0.02f},
          {b.body.x * 1.14f, b.body.y * 1.12f, b.body.z * 0.58f}, jacket);
  }
  add_legs(a, b, frame, pose, paint);
  add_head(a, b, add_neck(a, b, frame, paint), pose, paint);
  add_tail(a, b, frame, pose, paint);
  return a.take();
}

}  // namespace trackpaws
