#pragma once
// Private to platform/physics and platform/vehicle: the simulation objects behind the public
// physics types. Includes the physics engine's headers, so no public header may include this.
#include <btBulletDynamicsCommon.h>

#include <functional>

#include "platform/physics/physics.h"

namespace mw::bullet {

// Triggers live in this broadphase group; rays and wheel casts leave it out of their mask.
inline constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
inline constexpr int kRayMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btDiscreteDynamicsWorld& dynamics(PhysicsWorld& w);
// The body's simulation object, built if pending; null while the body is not registered.
btRigidBody* body_of(PhysicsWorld& w, Rigidbody& b);
// Calls gone() just before the body's simulation object is freed (its Rigidbody left the
// simulation), so that whatever acts on it (a vehicle) lets go first. One watch per owner.
void watch_body(PhysicsWorld& w, Rigidbody& b, const void* owner, std::function<void()> gone);
void unwatch_body(PhysicsWorld& w, const void* owner);
// The collider behind a simulation object (child_index: the compound child, -1 if unknown).
Collider* collider_of(const btCollisionObject* o, int child_index);
// Layer of the object behind a simulation object (-1 if unknown).
int layer_of(const btCollisionObject* o);

}  // namespace mw::bullet
