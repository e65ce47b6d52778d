/*
 * Simulates a wheeled chassis on Bullet's raycast vehicle, registered with the physics world as an
 * action so that it runs inside the step. Binding builds the wheels from the tuning and adds the
 * action last. A step then smooths the stored driver inputs into steering, engine and brake
 * values, gathers the solids under the chassis, lets Bullet cast the wheel rays and push the body,
 * and finishes with the anti-roll impulses. Unbinding takes the action out again, so it has to
 * happen while that world still exists.
 */
#include "engine/vehicles/raycast_vehicle.h"

#include "engine/physics/bullet_access.h"
#include "engine/physics/bullet_math.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

VehicleSettings& VehicleSettings::instance() {
    static VehicleSettings settings;
    return settings;
}

namespace vehicles {

using physics::toBt;
using physics::toGlm;

namespace {

// Moves value towards target by at most rate * dt and stops on it: 0.2 towards 1 at rate 3 and dt
// 0.02 gives 0.26.
float approach(float value, float target, float rate, float dt) {
    const float step = rate * dt;
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr std::size_t kWheelRoom = 8; // wheels a vehicle may have without allocating as it is bound

} // namespace

struct RaycastVehicle::Impl : btActionInterface {
    struct Raycaster : btVehicleRaycaster {
        physics::World* world = nullptr;
        physics::BodyId chassis;
        // The solids under the vehicle, gathered once per step for all its wheel rays.
        physics::World::RayBatch batch;
        // True only from gatherUnderneath to the end of Bullet's update; outside that window the
        // batch may be stale, so castRay runs its own query.
        bool batched = false;
        Raycaster() { batch.objects.reserve(64); }
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            const glm::vec3 f = toGlm(from), t = toGlm(to);
            const float len = glm::length(t - f);
            // Rejects a zero or NaN length, which the division for the hit fraction could not
            // take.
            if (!(len > 0.0f)) return nullptr;
            std::optional<physics::RayHit> hit;
            if (batched) {
                hit = world->raycast(batch, f, t - f, len);
            } else {
                const std::uint32_t mask = world->layerCollisionMask(world->bodyLayer(chassis));
                hit = world->raycast(f, t - f, len, mask, false, chassis);
            }
            if (!hit) return nullptr;
            result.m_hitPointInWorld = toBt(hit->point);
            result.m_hitNormalInWorld = toBt(hit->normal);
            result.m_distFraction = hit->distance / len;
            // Bullet reads a non-null return as a hit, and the interface wants a non-const
            // pointer.
            return const_cast<btCollisionObject*>(physics::bulletObject(*world, hit->collider));
        }
    };

    RaycastVehicle* owner = nullptr;
    Raycaster raycaster;
    std::optional<btRaycastVehicle> vehicle; // held in place: binding allocates nothing
    std::vector<std::pair<int, int>> axles;  // left wheel, right wheel
    // Wheel counts taken at bind; drive divides by them to share a total force out.
    int driven = 0;
    int handbraked = 0;

    // The order matters: Bullet's update consumes the steering, engine and brake values drive sets
    // and the batch gathered here, and antiRoll needs the contacts that update has just found. The
    // chassis is checked first because its body can be gone while the action is still registered.
    void updateAction(btCollisionWorld* w, btScalar dt) override {
        if (!owner->world_->alive(owner->chassis_)) return;
        owner->drive(float(dt));
        gatherUnderneath();
        vehicle->updateAction(w, dt);
        raycaster.batched = false;
        antiRoll(float(dt));
    }

    // One broadphase query for the box that holds every wheel's ray this step.
    void gatherUnderneath() {
        const btTransform& chassis = vehicle->getRigidBody()->getCenterOfMassTransform();
        // Starts inside out, so the first wheel replaces both corners.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            const btWheelInfo& w = vehicle->getWheelInfo(i);
            const btVector3 top = chassis * w.m_chassisConnectionPointCS;
            const btVector3 down = chassis.getBasis() * w.m_wheelDirectionCS;
            // Same reach as Bullet's own wheel ray: rest length 0.3 and radius 0.4 end 0.7 below
            // the mount.
            const btVector3 bottom = top + down * (w.getSuspensionRestLength() + w.m_wheelsRadius);
            lo.setMin(top);
            lo.setMin(bottom);
            hi.setMax(top);
            hi.setMax(bottom);
        }
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        physics::World& world = *raycaster.world;
        // Uses the mask and the excluded chassis of the single-ray path in castRay, so both ways
        // hit the same solids.
        const std::uint32_t mask = world.layerCollisionMask(world.bodyLayer(raycaster.chassis));
        world.gatherRayCandidates(toGlm(lo - pad), toGlm(hi + pad), mask, raycaster.chassis, raycaster.batch);
        raycaster.batched = true;
    }
    void debugDraw(btIDebugDraw*) override {}

    // Links each left wheel to the right wheel of the same axle: body roll on a turn loads one
    // side; the bar pushes that side up and the other down, as a real anti-roll bar does.
    void antiRoll(float dt) {
        const float k = owner->tuning_.antiRoll;
        if (!(k > 0.0f)) return;
        btRigidBody* body = vehicle->getRigidBody();
        // The floor keeps a travel of zero from dividing by zero below.
        const float travel = std::max(1e-3f, owner->tuning_.suspensionTravel);
        for (auto [l, r] : axles) {
            const btWheelInfo& wl = vehicle->getWheelInfo(l);
            const btWheelInfo& wr = vehicle->getWheelInfo(r);
            const bool gl = wl.m_raycastInfo.m_isInContact, gr = wr.m_raycastInfo.m_isInContact;
            const float rest = wl.getSuspensionRestLength();
            // Compression as a share of travel: rest 0.3, length 0.2 and travel 0.2 give 0.5. A
            // wheel in the air counts as -1, fully dropped.
            const float cl = gl ? (rest - wl.m_raycastInfo.m_suspensionLength) / travel : -1.0f;
            const float cr = gr ? (rest - wr.m_raycastInfo.m_suspensionLength) / travel : -1.0f;
            // With 0.5 on the left, 0.25 on the right and k 8000 this is 2000 N, up on the left
            // and down on the right. A wheel off the ground gets no impulse but still shapes the
            // force on its partner.
            const float force = (cl - cr) * k;
            const btVector3 up = -wl.m_raycastInfo.m_wheelDirectionWS;
            const btVector3 com = body->getCenterOfMassPosition();
            if (gl) body->applyImpulse(up * (force * dt), wl.m_raycastInfo.m_hardPointWS - com);
            if (gr) body->applyImpulse(up * (-force * dt), wr.m_raycastInfo.m_hardPointWS - com);
        }
    }
};

RaycastVehicle::RaycastVehicle() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    tuning_.wheels.reserve(kWheelRoom);
    impl_->axles.reserve(kWheelRoom);
}

// Delegates first, so impl_ exists before bind uses it.
RaycastVehicle::RaycastVehicle(physics::World& world, physics::BodyId chassis, const VehicleTuning& tuning)
    : RaycastVehicle() {
    bind(world, chassis, tuning);
}

// Does nothing when not bound, so it can be called repeatedly. The action leaves the world before
// the vehicle is destroyed, since updateAction dereferences it.
void RaycastVehicle::unbind() {
    if (!world_) return;
    if (impl_->vehicle) {
        physics::bulletWorld(*world_).removeAction(impl_.get());
        impl_->vehicle.reset();
    }
    impl_->axles.clear();
    impl_->driven = impl_->handbraked = 0;
    impl_->raycaster.batched = false;
    world_ = nullptr;
    chassis_ = {};
    throttle_ = steer_ = steerDeg_ = 0.0f;
    controls_ = {};
}

void RaycastVehicle::bind(physics::World& world, physics::BodyId chassis, const VehicleTuning& tuning) {
    // Also clears the axles and wheel counts, which would otherwise add up across binds.
    unbind();
    world_ = &world;
    chassis_ = chassis;
    tuning_ = tuning;
    impl_->raycaster.world = &world;
    impl_->raycaster.chassis = chassis;
    btRigidBody* body = physics::bulletBody(world, chassis);
    // Without a Bullet body the vehicle counts as bound but has no wheels and no action.
    if (!body) return;
    // A sleeping body would not answer to the wheel forces, so a parked vehicle could not pull
    // away.
    world.setCanSleep(chassis, false);

    const int n = std::max<int>(1, int(tuning_.wheels.size()));
    const float mass = body->getInvMass() > 0.0f ? 1.0f / body->getInvMass() : 1.0f;
    // Sizes the default suspension limit, six times a wheel's static load: 1200 kg at 9.81 on four
    // wheels gives 6 * 2943 = 17658 N. Gravity counts as at least 1 there, so a weightless world
    // still gets a limit.
    const float g = std::fabs(world.gravity().y);
    const float k = std::max(0.1f, tuning_.suspensionStiffness);
    // Bullet's damping is per unit of chassis mass, per wheel: critical is 2·sqrt(k / wheels).
    const float critical = 2.0f * std::sqrt(k / float(n));

    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = k;
    // Damping settings are shares of critical: stiffness 36 on four wheels makes critical 2 *
    // sqrt(9) = 6, so 0.5 becomes 3.
    bt.m_suspensionCompression = tuning_.suspensionCompressionDamping * critical;
    bt.m_suspensionDamping = tuning_.suspensionRelaxationDamping * critical;
    bt.m_maxSuspensionTravelCm = tuning_.suspensionTravel * 100.0f;
    bt.m_frictionSlip = tuning_.tyreGrip;
    // Bullet's default (6000 N) lets a loaded truck sit on its bump stops.
    bt.m_maxSuspensionForce =
        tuning_.maxSuspensionForce > 0.0f ? tuning_.maxSuspensionForce : 6.0f * mass * std::max(g, 1.0f) / float(n);

    impl_->vehicle.emplace(bt, body, &impl_->raycaster);
    // Axis indices for right, up and forward: x, y, z.
    impl_->vehicle->setCoordinateSystem(0, 1, 2);
    // Wheels are added in tuning order, so a Bullet wheel index is also an index into
    // tuning_.wheels; drive relies on this.
    for (const WheelSetup& w : tuning_.wheels) {
        // Axle along −x makes Bullet's forward (up × axle) point along +z.
        btWheelInfo& info = impl_->vehicle->addWheel(toBt(w.position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                     tuning_.suspensionRestLength, tuning_.wheelRadius, bt, w.steered);
        info.m_rollInfluence = tuning_.rollInfluence;
        if (w.driven) ++impl_->driven;
        if (w.handbrake) ++impl_->handbraked;
    }
    // Pairs a wheel at negative x with the first one at positive x whose z is within 5 cm: (-0.8,
    // z 1.3) goes with (0.8, z 1.3). Wheels on the centre line or without a partner get no
    // anti-roll bar.
    for (std::size_t i = 0; i < tuning_.wheels.size(); ++i) {
        const glm::vec3 a = tuning_.wheels[i].position;
        if (a.x >= 0.0f) continue;
        for (std::size_t j = 0; j < tuning_.wheels.size(); ++j) {
            const glm::vec3 b = tuning_.wheels[j].position;
            if (b.x > 0.0f && std::fabs(a.z - b.z) < 0.05f) {
                impl_->axles.emplace_back(int(i), int(j));
                break;
            }
        }
    }
    // Added once the wheels and axles are complete, as the next step will use them.
    physics::bulletWorld(world).addAction(impl_.get());
}

RaycastVehicle::~RaycastVehicle() { unbind(); }

void RaycastVehicle::resetControls() {
    throttle_ = steer_ = steerDeg_ = 0.0f;
    controls_ = {};
    if (!impl_->vehicle) return;
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
        btWheelInfo& w = impl_->vehicle->getWheelInfo(i);
        // Bullet keeps turning an airborne wheel by its last delta, so the delta is cleared along
        // with the angle.
        w.m_deltaRotation = 0.0f;
        w.m_rotation = 0.0f;
        impl_->vehicle->setSteeringValue(0.0f, i);
        impl_->vehicle->applyEngineForce(0.0f, i);
        impl_->vehicle->setBrake(0.0f, i);
    }
    // Back to rest length, so wheel poses read before the next step do not show the old
    // compression.
    impl_->vehicle->resetSuspension();
}

// Projects the velocity on the chassis +z axis: sideways sliding adds nothing and reversing is
// negative. An unrotated chassis moving at (3, 0, 4) gives 4.
float RaycastVehicle::forwardSpeed() const {
    if (!world_ || !world_->alive(chassis_)) return 0.0f;
    const physics::Pose pose = world_->bodyPose(chassis_);
    return glm::dot(world_->linearVelocity(chassis_), pose.rotation * glm::vec3(0, 0, 1));
}

int RaycastVehicle::wheelCount() const { return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0; }

physics::Pose RaycastVehicle::wheelPose(int i) const {
    if (!impl_->vehicle || i < 0 || i >= wheelCount() || !world_->alive(chassis_)) return {};
    // Refreshes the wheel from the chassis's current physics transform; false means not the
    // interpolated one from the motion state.
    impl_->vehicle->updateWheelTransform(i, false);
    return physics::toPose(impl_->vehicle->getWheelTransformWS(i));
}

bool RaycastVehicle::wheelGrounded(int i) const {
    if (!impl_->vehicle || i < 0 || i >= wheelCount()) return false;
    return impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

float RaycastVehicle::suspensionLength(int i) const {
    if (!impl_->vehicle || i < 0 || i >= wheelCount()) return 0.0f;
    return impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
}

float RaycastVehicle::suspensionForce(int i) const {
    if (!impl_->vehicle || i < 0 || i >= wheelCount()) return 0.0f;
    return impl_->vehicle->getWheelInfo(i).m_wheelsSuspensionForce;
}

int RaycastVehicle::groundedWheels() const {
    int n = 0;
    for (int i = 0; i < wheelCount(); ++i) n += wheelGrounded(i) ? 1 : 0;
    return n;
}

// Turns the driver's inputs into wheel forces for one physics step.
void RaycastVehicle::drive(float dt) {
    btRaycastVehicle& v = *impl_->vehicle;
    const VehicleTuning& t = tuning_;
    const float speed = speedKmh();

    // std::clamp lets NaN through, so a non-finite input becomes 0 first.
    const float vIn = std::clamp(std::isfinite(controls_.vertical) ? controls_.vertical : 0.0f, -1.0f, 1.0f);
    const float hIn = std::clamp(std::isfinite(controls_.horizontal) ? controls_.horizontal : 0.0f, -1.0f, 1.0f);
    // Easing off or reversing the pedal uses the release rate: from 0.8, both 0.3 and -1 count,
    // the latter until the throttle reaches 0.
    const bool releasing = std::fabs(vIn) < std::fabs(throttle_) || vIn * throttle_ < 0.0f;
    throttle_ = approach(throttle_, vIn, releasing ? response_.throttleReleaseRate : response_.throttleRate, dt);
    // Unlike the throttle, easing the wheel from 1 to 0.5 still uses steerRate; only zero or
    // opposite input returns it.
    const bool centring = hIn == 0.0f || hIn * steer_ < 0.0f;
    steer_ = approach(steer_, hIn, centring ? response_.steerReturnRate : response_.steerRate, dt);

    // With a fade speed of 80, 40 km/h gives 0.5, so limits of 35 and 10 degrees blend to 22.5.
    // Reversing fades the same way.
    const float fade = std::clamp(std::fabs(speed) / std::max(1.0f, t.steerFadeKmh), 0.0f, 1.0f);
    const float maxAngle = t.maxSteerAngle + (t.highSpeedSteerAngle - t.maxSteerAngle) * fade;
    steerDeg_ = steer_ * maxAngle;

    float engine = 0.0f;  // N, shared by the driven wheels
    float brake = 0.0f;   // N, shared by all wheels
    constexpr float kDead = 0.02f;
    if (throttle_ > kDead) {
        if (speed < -t.stopHoldKmh) brake = throttle_ * t.brakeForce;  // rolling back: brake first
        else if (speed < t.maxSpeedKmh) engine = throttle_ * t.engineForce;
    } else if (throttle_ < -kDead) {
        // The mirror case: throttle -0.5 at speed brakes with half of brakeForce, and once nearly
        // stopped gives a negative engine force that drives backwards.
        if (speed > t.stopHoldKmh) brake = -throttle_ * t.brakeForce;
        else if (speed > -t.maxReverseKmh) engine = throttle_ * t.reverseForce;
    } else {
        // Off the pedals: roll out gently, and hold still once stopped so it does not creep.
        brake = std::fabs(speed) < t.stopHoldKmh ? 0.5f * t.brakeForce : t.coastForce;
    }
    // With no engine force left, the driven wheels can take the handbrake below.
    if (controls_.handbrake) engine = 0.0f;

    const int n = v.getNumWheels();
    for (int i = 0; i < n; ++i) {
        const WheelSetup& w = t.wheels[std::size_t(i)];
        v.setSteeringValue(w.steered ? steerDeg_ * kDegToRad : 0.0f, i);
        const float force = (w.driven && impl_->driven > 0) ? engine / float(impl_->driven) : 0.0f;
        v.applyEngineForce(force, i);
        // A brake of 8000 N on four wheels is 2000 N each, or an impulse of 40 at dt 0.02; the
        // handbrake share comes on top.
        float wheelBrake = brake / float(n);
        if (controls_.handbrake && w.handbrake && impl_->handbraked > 0) wheelBrake += t.handbrakeForce / float(impl_->handbraked);
        // Bullet takes the brake as the largest impulse per step.
        v.setBrake(force != 0.0f ? 0.0f : wheelBrake * dt, i);
    }

    // Drag grows with the square of speed: at 20 m/s a coefficient of 0.4 gives 160 N against the
    // motion.
    if (t.dragCoefficient > 0.0f) {
        btRigidBody* body = v.getRigidBody();
        const btVector3 vel = body->getLinearVelocity();
        body->applyCentralImpulse(-vel * (vel.length() * t.dragCoefficient * dt));
    }
}

} // namespace vehicles
} // namespace eng
