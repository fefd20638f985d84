/*
 * Registers both collider types by name and has the runtime drive the PhysicsWorld that colliders
 * join on activation.
 */
#include "platform/physics/physics.h"

#include "platform/core/runtime.h"

namespace trackpaws {

void install_physics(Runtime& runtime) {
  Registry& registry = runtime.registry();
  registry.add<SphereCollider>("SphereCollider")
      .field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius)
      .field("isTrigger", &SphereCollider::isTrigger);
  registry.add<BoxCollider>("BoxCollider")
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("isTrigger", &BoxCollider::isTrigger);
  PhysicsWorld& world = runtime.state<PhysicsWorld>();
  // The lambda holds the world by reference, so that state must outlive the step and keep its
  // address.
  runtime.add_physics_step([&world] { world.step(); });
}

}  // namespace trackpaws
