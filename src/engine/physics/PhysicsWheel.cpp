#include "engine/physics/PhysicsWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <emmintrin.h>

#include "engine/core/ChangeEpoch.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
constexpr float StictionOmega = 20.0f;   // rad/s, natural frequency of the patch spring
constexpr float StictionZeta = 0.7f;     // damping ratio of the patch spring
constexpr float BumpStopOmega = 30.0f;   // rad/s, natural frequency of the bump stop
constexpr float BumpStopMassShare = 0.25f;  // of the chassis mass carried by one wheel's stop
constexpr float BumpStopMaxAccel = 100.0f;  // m/s² on that share: about 10 g, a hard landing

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// A damped spring holding the contact patch still, limited to the peak grip; `drift` is the
// patch's travel since it was caught.
float Stiction(float& drift, float v, float dt, float mass, float peak) {
    drift += v * dt;
    float f = -mass * (StictionOmega * StictionOmega * drift + 2.0f * StictionZeta * StictionOmega * v);
    if (std::fabs(f) > peak && peak > 0) {
        // Sliding: let the anchor follow so the spring does not wind up.
        f = SignOf(f) * peak;
        drift = -(f / mass + 2.0f * StictionZeta * StictionOmega * v) / (StictionOmega * StictionOmega);
    }
    return f;
}
}  // namespace

PhysicsWheel::PhysicsWheel() = default;
PhysicsWheel::~PhysicsWheel() {
    if (_registered)
        if (auto* w = PhysicsWorld::Instance()) w->Internal().RemoveWheel(this);
}

void PhysicsWheel::OnEnabled() {
    if (auto* w = PhysicsWorld::Instance()) {
        w->Internal().AddWheel(this);
        _registered = true;
    }
}
void PhysicsWheel::OnDisabled() {
    if (auto* w = PhysicsWorld::Instance()) w->Internal().RemoveWheel(this);
    _registered = false;
    _grounded = false;
    _lastTravel = -1;
    _stickX = _stickY = 0;
}
void PhysicsWheel::OnDestroyed() { OnDisabled(); }

void PhysicsWheel::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    _speedThreshold = std::max(speedThreshold, 0.0f);
    _stepsBelow = std::clamp(stepsBelow, 1, 1000);
    _stepsAbove = std::clamp(stepsAbove, 1, 1000);
}

bool PhysicsWheel::GetGroundHit(WheelHit& hit) const {
    if (!_grounded) return false;
    hit = _hit;
    return true;
}

float PhysicsWheel::Rpm() const { return _omega * 60.0f / (2.0f * Pi); }

RigidBody* PhysicsWheel::AttachedBody() const {
    return Node() ? Node()->GetComponentInParent<RigidBody>() : nullptr;
}

void PhysicsWheel::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (!Node()) return;
    Quat mount = Node()->Rotation();
    Vec3 down = -(mount * math::Up);
    position = Node()->TransformPoint(Center) + down * (std::max(SuspensionDistance, 0.0f) - _travel);
    rotation = mount * glm::angleAxis(SteerAngle * Deg2Rad, math::Up) * glm::angleAxis(_spin * Deg2Rad, math::Right);
}

void PhysicsWheel::Airborne(float dt) {
    _grounded = false;
    _travel = 0;
    _lastTravel = -1;
    _stickX = _stickY = 0;
    float inertia = std::max(0.5f * Mass * Radius * Radius, 1e-4f);
    float w = _omega + dt * (MotorTorque - WheelDampingRate * _omega) / inertia;
    float brake = std::max(BrakeTorque, 0.0f) * dt / inertia;
    _omega = std::fabs(w) <= brake ? 0.0f : w - SignOf(w) * brake;
    _spin = math::Repeat(_spin + _omega * dt * Rad2Deg, 360.0f);
}

namespace {

// The spin over one physics step: per sub-step the tyre force from the current slip, then ω
// semi-implicitly (a stiff tyre on a light wheel stays stable), then the brake, which stops the
// wheel at zero and never reverses it. Sum ends as the total tyre force. Once ω stops changing the
// remaining sub-steps would repeat the same force, so they are added at once.
struct SpinLane {
    float Xe, Xa, Ye, Ya, InvXe, InvSpan, Grip, R, Vx, InvDenom, Inertia, Brake, Motor, H;
    int Steps;
    float W, Sum, Gain;
    bool Done;
};

SpinLane MakeLane(const FrictionCurve& c, float radius, float mass, float lowSpeed, float motor, float brakeTorque,
                  float omega, int steps, float h, float vx, float load) {
    SpinLane l;
    l.Xe = std::max(c.ExtremumSlip, 1e-6f);
    l.Xa = std::max(c.AsymptoteSlip, l.Xe + 1e-6f);
    l.Ye = c.ExtremumValue;
    l.Ya = c.AsymptoteValue;
    l.InvXe = 1.0f / l.Xe;
    l.InvSpan = 1.0f / (l.Xa - l.Xe);
    l.Grip = c.Stiffness * load;
    l.R = radius;
    l.Vx = vx;
    l.InvDenom = 1.0f / std::max(std::fabs(vx), lowSpeed);
    l.Inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
    l.Brake = std::max(brakeTorque, 0.0f) * h / l.Inertia;
    l.Motor = motor;
    l.H = h;
    l.Steps = steps;
    l.W = omega;
    l.Sum = 0;
    l.Gain = h / l.Inertia;  // h / (I + h·r·∂F/∂ω), refreshed every few sub-steps (the divide is the slow part)
    l.Done = false;
    return l;
}

inline void SubStep(SpinLane& l, int i) {
    const float w = l.W;
    float slip = (w * l.R - l.Vx) * l.InvDenom;
    float s = std::fabs(slip);
    float value, slope;
    if (s <= l.Xe) {
        float u = s * l.InvXe;
        value = l.Ye * (2.0f * u - u * u);
        slope = l.Ye * (2.0f - 2.0f * u) * l.InvXe;
    } else if (s >= l.Xa) {
        value = l.Ya;
        slope = 0;
    } else {
        float u = (s - l.Xe) * l.InvSpan;
        value = l.Ye + (l.Ya - l.Ye) * (3.0f * u * u - 2.0f * u * u * u);
        slope = (l.Ya - l.Ye) * 6.0f * u * (1.0f - u) * l.InvSpan;
    }
    float fx = SignOf(slip) * value * l.Grip;
    if ((i & 3) == 0) l.Gain = l.H / (l.Inertia + l.H * l.R * std::max(slope, 0.0f) * l.Grip * l.R * l.InvDenom);
    float next = w + l.Gain * (l.Motor - fx * l.R);
    next = std::fabs(next) <= l.Brake ? 0.0f : next - SignOf(next) * l.Brake;
    l.Sum += fx;
    bool settled = std::fabs(next - w) <= 1e-6f * (1.0f + std::fabs(w));
    l.W = next;
    if (settled) {
        l.Sum += fx * static_cast<float>(l.Steps - i - 1);
        l.Done = true;
    } else if (i + 1 == l.Steps) {
        l.Done = true;
    }
}

// One sub-step is a long chain of dependent operations, so a lone wheel leaves the CPU mostly
// waiting. Lanes are independent: four share one SSE register, and two registers' chains (two
// cars) interleave almost for free.
constexpr size_t PackWidth = 4;
constexpr size_t MaxLanes = 2 * PackWidth;

// SubStep for four lanes at once, one lane per SSE slot: the same operations in the same order on
// each lane (no fused multiply-add: the build turns contraction off), so every lane's result is
// bit for bit what SubStep gives it. A lane that is done keeps its values.
struct SpinPack {
    __m128 Xe, Xa, Ye, Ya, Rise, InvXe, InvSpan, Grip, R, Vx, InvDenom, Inertia, Brake, Motor, H, Steps;
    __m128 W, Sum, Gain, Active;

    // Spare slots copy the first lane and stay inactive.
    void Load(const SpinLane* lanes, size_t n) {
        alignas(16) float v[20][PackWidth];
        alignas(16) uint32_t active[PackWidth];
        for (size_t k = 0; k < PackWidth; ++k) {
            const SpinLane& l = lanes[k < n ? k : 0];
            const float f[20] = {l.Xe, l.Xa, l.Ye, l.Ya, l.Ya - l.Ye, l.InvXe, l.InvSpan, l.Grip, l.R, l.Vx,
                                 l.InvDenom, l.Inertia, l.Brake, l.Motor, l.H, static_cast<float>(l.Steps),
                                 l.W, l.Sum, l.Gain, 0};
            for (int j = 0; j < 20; ++j) v[j][k] = f[j];
            active[k] = k < n && !l.Done ? ~0u : 0u;
        }
        __m128* dst[19] = {&Xe, &Xa, &Ye, &Ya, &Rise, &InvXe, &InvSpan, &Grip, &R, &Vx, &InvDenom, &Inertia, &Brake, &Motor, &H,
                           &Steps, &W, &Sum, &Gain};
        for (int j = 0; j < 19; ++j) *dst[j] = _mm_load_ps(v[j]);
        Active = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(active)));
    }
    void Store(SpinLane* lanes, size_t n) const {
        alignas(16) float w[PackWidth], sum[PackWidth], gain[PackWidth];
        _mm_store_ps(w, W);
        _mm_store_ps(sum, Sum);
        _mm_store_ps(gain, Gain);
        for (size_t k = 0; k < n; ++k) {
            lanes[k].W = w[k];
            lanes[k].Sum = sum[k];
            lanes[k].Gain = gain[k];
            lanes[k].Done = true;
        }
    }
    static __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
    // SignOf: 1 above zero, -1 below, 0 for zero and NaN.
    static __m128 SignOf(__m128 v) {
        const __m128 zero = _mm_setzero_ps();
        return _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(v, zero), _mm_set1_ps(1.0f)), _mm_and_ps(_mm_cmplt_ps(v, zero), _mm_set1_ps(-1.0f)));
    }
    static __m128 Abs(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }

    // Sub-step i; `taken` holds i + 1 in every slot.
    void Step(bool refreshGain, __m128 taken) {
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
        const __m128 slip = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(W, R), Vx), InvDenom);
        const __m128 s = Abs(slip);
        const __m128 low = _mm_cmple_ps(s, Xe), high = _mm_cmpge_ps(s, Xa);
        // Below the extremum (u1), between extremum and asymptote (u3).
        const __m128 u1 = _mm_mul_ps(s, InvXe);
        const __m128 value1 = _mm_mul_ps(Ye, _mm_sub_ps(_mm_mul_ps(two, u1), _mm_mul_ps(u1, u1)));
        const __m128 u3 = _mm_mul_ps(_mm_sub_ps(s, Xe), InvSpan);
        const __m128 cubic = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(3.0f), u3), u3), _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, u3), u3), u3));
        const __m128 value3 = _mm_add_ps(Ye, _mm_mul_ps(Rise, cubic));
        const __m128 value = Select(low, value1, Select(high, Ya, value3));
        const __m128 fx = _mm_mul_ps(_mm_mul_ps(SignOf(slip), value), Grip);
        if (refreshGain) {
            // The slope only feeds the gain, so it is worked out only when the gain is.
            const __m128 slope1 = _mm_mul_ps(_mm_mul_ps(Ye, _mm_sub_ps(two, _mm_mul_ps(two, u1))), InvXe);
            const __m128 slope3 = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Rise, _mm_set1_ps(6.0f)), u3), _mm_sub_ps(one, u3)), InvSpan);
            const __m128 slope = Select(low, slope1, Select(high, zero, slope3));
            // std::max(slope, 0): max_ps returns its second operand unless the first is greater.
            const __m128 pos = _mm_max_ps(zero, slope);
            const __m128 stiff = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(H, R), pos), Grip), R), InvDenom);
            Gain = Select(Active, _mm_div_ps(H, _mm_add_ps(Inertia, stiff)), Gain);
        }
        __m128 next = _mm_add_ps(W, _mm_mul_ps(Gain, _mm_sub_ps(Motor, _mm_mul_ps(fx, R))));
        next = Select(_mm_cmple_ps(Abs(next), Brake), zero, _mm_sub_ps(next, _mm_mul_ps(SignOf(next), Brake)));
        __m128 sum = _mm_add_ps(Sum, fx);
        const __m128 settled = _mm_cmple_ps(Abs(_mm_sub_ps(next, W)), _mm_mul_ps(_mm_set1_ps(1e-6f), _mm_add_ps(one, Abs(W))));
        const __m128 rest = _mm_sub_ps(Steps, taken);  // sub-steps left after this one
        sum = Select(settled, _mm_add_ps(sum, _mm_mul_ps(fx, rest)), sum);
        W = Select(Active, next, W);
        Sum = Select(Active, sum, Sum);
        Active = _mm_andnot_ps(_mm_or_ps(settled, _mm_cmple_ps(Steps, taken)), Active);
    }
};

// Up to Packs * 4 lanes, the packs' chains stepped side by side.
template <size_t Packs>
void SpinLanesPacked(SpinLane* lanes, size_t n) {
    SpinPack p[Packs];
    int most = 0;
    for (size_t k = 0; k < n; ++k) most = std::max(most, lanes[k].Steps);
    for (size_t q = 0; q < Packs; ++q) p[q].Load(lanes + q * PackWidth, std::min(PackWidth, n - q * PackWidth));
    __m128 taken = _mm_set1_ps(1.0f);  // a whole number, exact in a float
    for (int i = 0; i < most; ++i) {
        __m128 any = p[0].Active;
        for (size_t q = 1; q < Packs; ++q) any = _mm_or_ps(any, p[q].Active);
        if (_mm_movemask_ps(any) == 0) break;
        const bool refresh = (i & 3) == 0;
        for (size_t q = 0; q < Packs; ++q) p[q].Step(refresh, taken);
        taken = _mm_add_ps(taken, _mm_set1_ps(1.0f));
    }
    for (size_t q = 0; q < Packs; ++q) p[q].Store(lanes + q * PackWidth, std::min(PackWidth, n - q * PackWidth));
}

void SpinLanes(SpinLane* lanes, size_t n) {
    if (n == 1) {
        // A lone wheel: its state in a local the compiler keeps in registers (no store and reload
        // on the chain each sub-step).
        SpinLane l = lanes[0];
        for (int i = 0; !l.Done; ++i) SubStep(l, i);
        lanes[0] = l;
    } else if (n > PackWidth) {
        SpinLanesPacked<2>(lanes, n);
    } else if (n > 1) {
        SpinLanesPacked<1>(lanes, n);
    }
}

}  // namespace

struct PhysicsWheel::Contact {
    RigidBody* Body = nullptr;
    RaycastHit Ray;
    Vec3 Up{0}, Fwd{0}, Side{0};
    float Vx = 0, Vy = 0, Denom = 1, Load = 0;
    int Steps = 1;
};

RigidBody* PhysicsWheel::FindBody() {
    const uint32_t epoch = ChangeEpoch::Now();
    if (!_found || epoch != _foundEpoch) {
        _foundBody = Node() ? Node()->GetComponentInParent<RigidBody>() : nullptr;
        _foundEpoch = epoch;
        _found = true;
    }
    return _foundBody;
}

bool PhysicsWheel::PrepareRay(float dt, Contact& c, IgnoringRay& ray) {
    _body = nullptr;
    SceneNode* node = Node();
    RigidBody* rb = node ? FindBody() : nullptr;
    BodyState* bs = rb ? rb->State() : nullptr;
    PhysicsWorld* world = PhysicsWorld::Instance();
    if (!bs || !bs->InWorld || rb->IsKinematic() || !world || !(dt > 0)) {
        Airborne(dt);
        return false;
    }
    _body = rb;
    if (rb->IsSleeping()) {
        if (MotorTorque == 0) return false;  // parked: nothing to do until something wakes it
        rb->WakeUp();
    }
    c.Body = rb;
    c.Up = node->Rotation() * math::Up;
    ray.Origin = node->TransformPoint(Center);
    ray.Dir = -c.Up;
    ray.MaxDistance = std::max(SuspensionDistance, 0.0f) + Radius;
    ray.Mask = world->LayerCollisionMask(rb->Node()->Layer);
    ray.Ignore = bs;
    return true;
}

bool PhysicsWheel::FinishBegin(float dt, Contact& c, bool hit) {
    if (!hit) {
        Airborne(dt);
        return false;
    }
    RigidBody* rb = c.Body;
    Quat mountRot = Node()->Rotation();
    Vec3 up = c.Up;
    float travelMax = std::max(SuspensionDistance, 0.0f);
    float reach = travelMax + Radius;
    RaycastHit& ray = c.Ray;

    // Suspension: travel from full extension; the spring rests at (1 - TargetPosition) of it.
    const float compression = std::max(reach - ray.Distance, 0.0f);
    _travel = std::min(compression, travelMax);
    float rate = _lastTravel < 0 ? 0.0f : (compression - _lastTravel) / dt;
    _lastTravel = compression;
    float rest = (1.0f - math::Clamp01(TargetPosition)) * travelMax;
    float load = std::max(0.0f, Spring * (_travel - rest) + Damper * rate);
    // Past full compression the wheel meets its bump stop: a stiff, critically damped stop on this
    // wheel's share of the chassis. Without it a car meeting a ramp fast sinks onto its floor and
    // the body, not the wheels, hits the slope. Only fixed or driven ground carries it: loose things
    // under a wheel (a torn-off panel, a crate) get no push back, so a stop on them would lift the
    // car out of nothing.
    const bool fixedGround = !ray.Body || ray.Body->IsKinematic();
    if (compression > travelMax && fixedGround) {
        const float share = rb->Mass() * BumpStopMassShare;
        const float stop = share * (BumpStopOmega * BumpStopOmega * (compression - travelMax) +
                                    2.0f * BumpStopOmega * std::max(rate, 0.0f));
        load += std::min(stop, share * BumpStopMaxAccel);
    }

    // Contact patch frame in the ground plane.
    Vec3 n = ray.Normal;
    Quat wheelRot = mountRot * glm::angleAxis(SteerAngle * Deg2Rad, math::Up);
    Vec3 fwd = wheelRot * math::Forward;
    fwd = fwd - n * glm::dot(fwd, n);
    float fl = glm::length(fwd);
    fwd = fl > 1e-6f ? fwd / fl : glm::normalize(glm::cross(wheelRot * math::Right, n));
    Vec3 side = glm::cross(n, fwd);
    Vec3 v = rb->GetPointVelocity(ray.Point);
    float vx = glm::dot(v, fwd);
    float vy = glm::dot(v, side);
    float denom = std::max(std::fabs(vx), LowSpeed);

    // Spin and forward force are sub-stepped next, with the chassis velocity held.
    int steps = glm::length(rb->Velocity()) < _speedThreshold ? _stepsBelow : _stepsAbove;
    c.Steps = std::max(steps, 1);
    c.Body = rb;
    c.Up = up;
    c.Fwd = fwd;
    c.Side = side;
    c.Vx = vx;
    c.Vy = vy;
    c.Denom = denom;
    c.Load = load;
    return true;
}

void PhysicsWheel::EndStep(float dt, const Contact& c, float fx) {
    RigidBody* rb = c.Body;
    PhysicsWorld* world = PhysicsWorld::Instance();
    const RaycastHit& ray = c.Ray;
    const Vec3 up = c.Up, fwd = c.Fwd, side = c.Side, n = ray.Normal;
    const float vx = c.Vx, vy = c.Vy, denom = c.Denom, load = c.Load;
    float alpha = std::atan2(vy, denom);
    float fy = -SignOf(alpha) * SidewaysFriction.Evaluate(alpha) * SidewaysFriction.Stiffness * load;

    // Near standstill the curve's slope acts as a very stiff damper on the chassis; applied once per
    // step it would overshoot and jitter. Never push harder than what stops this wheel's share of
    // the car (load / g) in about two steps.
    float g = std::max(glm::length(world->Gravity()), 0.1f);
    float patchMass = load / g;
    float cap = 0.5f * patchMass / dt;
    float slideX = std::fabs(_omega * Radius - vx);
    fx = math::Clamp(fx, -cap * slideX, cap * slideX);
    fy = math::Clamp(fy, -cap * std::fabs(vy), cap * std::fabs(vy));

    // Low speed: blend in the patch spring (sideways always, forward while the brake holds).
    float peakX = ForwardFriction.ExtremumValue * ForwardFriction.Stiffness * load;
    float peakY = SidewaysFriction.ExtremumValue * SidewaysFriction.Stiffness * load;
    float patchSpeed = std::sqrt(vx * vx + vy * vy);
    float blend = StictionSpeed > 0 ? 1.0f - math::Clamp01(patchSpeed / StictionSpeed) : 0.0f;
    if (blend > 0 && patchMass > 0) {
        fy = math::LerpUnclamped(fy, Stiction(_stickY, vy, dt, patchMass, peakY), blend);
        if (BrakeTorque > 0 && _omega == 0) fx = math::LerpUnclamped(fx, Stiction(_stickX, vx, dt, patchMass, peakX), blend);
        else _stickX = 0;
    } else {
        _stickX = _stickY = 0;
    }

    // Combined slip: keep the pair inside the friction ellipse.
    if (peakX > 0 && peakY > 0) {
        float e = (fx / peakX) * (fx / peakX) + (fy / peakY) * (fy / peakY);
        if (e > 1) {
            float k = 1.0f / std::sqrt(e);
            fx *= k;
            fy *= k;
        }
    }

    rb->AddForceAtPosition(n * load, ray.Point);
    rb->AddForceAtPosition(fwd * fx + side * fy, ray.Point + up * ForceAppPointDistance);

    _grounded = true;
    _hitDistance = ray.Distance;
    _hit.Point = ray.Point;
    _hit.Normal = n;
    _hit.ForwardDir = fwd;
    _hit.SidewaysDir = side;
    _hit.ForwardSlip = (_omega * Radius - vx) / denom;
    _hit.SidewaysSlip = alpha;
    _hit.Force = load;
    _hit.Collider = ray.Collider;
    _spin = math::Repeat(_spin + _omega * dt * Rad2Deg, 360.0f);
}

void PhysicsWheel::Step(float dt) {
    PhysicsWheel* self = this;
    StepAll(&self, 1, dt);
}

void PhysicsWheel::ResetIfNotFinite() {
    if (std::isfinite(_omega + _spin + _travel + _lastTravel + _hitDistance + _stickX + _stickY)) return;
    _omega = _spin = _travel = _hitDistance = _stickX = _stickY = 0;
    _lastTravel = -1;
    Log::WarningOnce("Physics: wheel " + (Node() ? Node()->Name : std::string()) +
                     " had a non-finite state and starts again at rest");
}

void PhysicsWheel::StepAll(PhysicsWheel* const* wheels, size_t count, float dt) {
    // A group goes through the same three phases as a single wheel, in wheel order, so the forces
    // reach each chassis in the same order as stepping the wheels one by one.
    for (size_t first = 0; first < count; first += MaxLanes) {
        size_t end = std::min(count, first + MaxLanes);
        PhysicsWheel* grounded[MaxLanes];
        Contact contacts[MaxLanes];
        SpinLane lanes[MaxLanes];
        // The group's rays first, cast together (a car's wheels share their broadphase query);
        // nothing a wheel does before its ray changes what another wheel's ray meets.
        PhysicsWheel* casting[MaxLanes];
        IgnoringRay rays[MaxLanes];
        RaycastHit hits[MaxLanes];
        bool hit[MaxLanes];
        size_t m = 0;
        for (size_t k = first; k < end; ++k) {
            PhysicsWheel* w = wheels[k];
            w->ResetIfNotFinite();
            if (w->PrepareRay(dt, contacts[m], rays[m])) casting[m++] = w;
        }
        RaycastIgnoringBatch(rays, m, hits, hit);
        size_t n = 0;
        for (size_t j = 0; j < m; ++j) {
            PhysicsWheel* w = casting[j];
            Contact& c = contacts[n];
            if (n != j) c = contacts[j];
            c.Ray = hits[j];
            if (!w->FinishBegin(dt, c, hit[j])) continue;
            lanes[n] = MakeLane(w->ForwardFriction, w->Radius, w->Mass, w->LowSpeed, w->MotorTorque, w->BrakeTorque,
                                w->_omega, c.Steps, dt / static_cast<float>(c.Steps), c.Vx, c.Load);
            grounded[n++] = w;
        }
        SpinLanes(lanes, n);
        for (size_t k = 0; k < n; ++k) {
            grounded[k]->_omega = lanes[k].W;
            grounded[k]->EndStep(dt, contacts[k], lanes[k].Sum / static_cast<float>(lanes[k].Steps));
        }
    }
}

}  // namespace engine
