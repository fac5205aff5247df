// A pyramid of unit boxes on the ground, stepped at 60 steps per second for
// ten seconds, in the engine's rigid-body world and in a reference 2D physics
// library built only into this benchmark, with the same iteration count.
// Reported: time per step (counter step_ms) and how far the pyramid has
// drifted after the ten seconds (drift: the largest distance of a box from
// where it started). The engine has no box collision of its own (the game's
// collision step feeds it contacts), so a small box-box contact generator
// below plays that part; its share of the step is reported apart
// (contacts_ms), and engine_ms is the step without it. The engine runs with
// its solver's warm start off (as the game does) and on (warm 1); the
// reference library always warm-starts.
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr int Steps = 600; // ten seconds
constexpr float Half = 0.5f; // half the side of a box
constexpr float Gap = 0.125f; // between neighbours of a row
constexpr float Friction = 0.6f;
constexpr float Gravity = 10.0f;

struct Pose {
    float x, y;
};

// Box centres of a pyramid of the given rows, bottom row first, resting on
// the ground at y = 0.
std::vector<Pose> PyramidPoses(int rows)
{
    std::vector<Pose> poses;
    for (int row = 0; row < rows; ++row) {
        const int count = rows - row;
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * (2.0f * Half + Gap);
            poses.push_back({x, Half + static_cast<float>(row) * 2.0f * Half});
        }
    }
    return poses;
}

float Drift(const std::vector<Pose>& start, const std::vector<Pose>& now)
{
    float largest = 0.0f;
    for (size_t i = 0; i < start.size(); ++i)
        largest = std::max(largest, std::hypot(now[i].x - start[i].x, now[i].y - start[i].y));
    return largest;
}

// ---- The engine's world, with box contacts made here ---------------------------

struct Box {
    Math::Vector2D centre;
    Math::Vector2D axisX; // unit, the box's own x axis
    Math::Vector2D axisY;
};

Math::Vector2D Corner(const Box& b, float sx, float sy)
{
    return b.centre + b.axisX * (sx * Half) + b.axisY * (sy * Half);
}

// Overlap of the two boxes' projections on a unit axis (negative: apart).
float OverlapOn(const Box& a, const Box& b, const Math::Vector2D& axis)
{
    auto radius = [&](const Box& box) {
        return Half * (std::fabs(box.axisX.Dot(axis)) + std::fabs(box.axisY.Dot(axis)));
    };
    return radius(a) + radius(b) - std::fabs((b.centre - a.centre).Dot(axis));
}

struct ContactPoint {
    Math::Vector2D point;
    float depth;
};

// Clips the segment p, q to the side of the line (n . x <= offset).
int ClipSegment(Math::Vector2D segment[2], const Math::Vector2D& n, float offset)
{
    const float d0 = n.Dot(segment[0]) - offset;
    const float d1 = n.Dot(segment[1]) - offset;
    if (d0 > 0.0f && d1 > 0.0f)
        return 0;
    if (d0 > 0.0f)
        segment[0] = segment[0] + (segment[1] - segment[0]) * (d0 / (d0 - d1));
    else if (d1 > 0.0f)
        segment[1] = segment[1] + (segment[0] - segment[1]) * (d1 / (d1 - d0));
    return 2;
}

// The contacts of reference box r against incident box i across r's face
// with outward normal n; points lie on the incident box.
int FaceContacts(const Box& r, const Box& i, const Math::Vector2D& n, ContactPoint out[2])
{
    // The incident face: the one of i most against n.
    const std::array<Math::Vector2D, 4> normals = {i.axisX, i.axisX * -1.0f, i.axisY, i.axisY * -1.0f};
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (normals[k].Dot(n) < normals[best].Dot(n))
            best = k;
    const Math::Vector2D inward = normals[best];
    const Math::Vector2D along = (best < 2) ? i.axisY : i.axisX;
    const Math::Vector2D faceCentre = i.centre + inward * Half;
    Math::Vector2D segment[2] = {faceCentre - along * Half, faceCentre + along * Half};
    // Clip by the reference face's two side planes.
    const Math::Vector2D side(-n.y, n.x);
    const float extent = Half;
    const float centreSide = side.Dot(r.centre);
    if (ClipSegment(segment, side, centreSide + extent) == 0)
        return 0;
    if (ClipSegment(segment, side * -1.0f, -centreSide + extent) == 0)
        return 0;
    const float faceOffset = n.Dot(r.centre) + Half;
    int count = 0;
    for (const Math::Vector2D& p : segment) {
        const float depth = faceOffset - n.Dot(p);
        if (depth >= 0.0f)
            out[count++] = {p, depth};
    }
    return count;
}

class EngineWorld {
public:
    EngineWorld(int rows, uint32_t iterations, bool warmStart, bool carry) : start_(PyramidPoses(rows))
    {
        engine_.SetAccuracy(iterations);
        engine_.GetSolver().SetWarmStart(warmStart);
        if (!carry)
            engine_.MaximumCarriedContacts = 0;
        const float inertia = (2.0f * Half) * (2.0f * Half) * 2.0f / 12.0f;
        for (const Pose& pose : start_) {
            auto* body = new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, inertia, Math::Vector2D()),
                                                  Physics2D::EulerIntegrator, nullptr, nullptr, nullptr);
            body->SetPosition(Math::Vector2D(pose.x, pose.y));
            body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), Gravity));
            ids_.push_back(engine_.AddRigidBody(body));
        }
        engine_.SetContactListUpdate(&EngineWorld::AddContacts);
        engine_.SetContactListUpdateData(this);
    }

    void Frame()
    {
        engine_.Update(Step);
        engine_.PostCollisionUpdate(Step);
    }

    std::vector<Pose> Poses() const
    {
        std::vector<Pose> poses;
        for (uint32_t id : ids_) {
            const Math::Vector2D& p = engine_.GetRigidBody(id)->GetPosition();
            poses.push_back({p.x, p.y});
        }
        return poses;
    }

    const std::vector<Pose>& Start() const { return start_; }
    double ContactSeconds() const { return contactSeconds_; }
    /// Contacts the engine solved in the last step, carried ones included.
    size_t ContactCount() const { return engine_.GetContacts().size(); }
    /// Contacts of the last step carried over from the step before.
    size_t CarriedCount() const { return engine_.GetContacts().size() - madeContacts_; }

private:
    static void AddContacts(Physics2D::PhysicsEngine* engine, void* data)
    {
        auto& world = *static_cast<EngineWorld*>(data);
        const auto begin = std::chrono::steady_clock::now();
        world.MakeContacts(*engine);
        world.madeContacts_ = engine->GetContacts().size();
        world.contactSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

    void MakeContacts(Physics2D::PhysicsEngine& engine)
    {
        boxes_.clear();
        for (uint32_t id : ids_) {
            const Physics2D::RigidBody* body = engine.GetRigidBody(id);
            const float angle = body->GetOrientation() * 3.14159265f / 180.0f;
            const Math::Vector2D x(std::cos(angle), std::sin(angle));
            boxes_.push_back({body->GetPosition(), x, Math::Vector2D(-x.y, x.x)});
        }
        // Sweep along x: boxes sorted by their centres; two boxes can touch
        // only when their centres lie within twice the reach of a turned box.
        const float reach = Half * 1.4143f;
        order_.resize(boxes_.size());
        for (size_t k = 0; k < order_.size(); ++k)
            order_[k] = k;
        std::sort(order_.begin(), order_.end(),
                  [&](size_t a, size_t b) { return boxes_[a].centre.x < boxes_[b].centre.x; });
        for (size_t a = 0; a < order_.size(); ++a) {
            const Box& first = boxes_[order_[a]];
            AddGroundContacts(engine, order_[a], first);
            for (size_t b = a + 1; b < order_.size(); ++b) {
                const Box& second = boxes_[order_[b]];
                if (second.centre.x - first.centre.x > 2.0f * reach)
                    break;
                if (std::fabs(second.centre.y - first.centre.y) <= 2.0f * reach)
                    AddBoxContacts(engine, order_[a], order_[b]);
            }
        }
    }

    void AddGroundContacts(Physics2D::PhysicsEngine& engine, size_t k, const Box& box)
    {
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Math::Vector2D corner = Corner(box, sx, sy);
                if (corner.y > 0.0f)
                    continue;
                engine.AddContact(ids_[k], 0, corner, Math::Vector2D(0.0f, 1.0f), box.centre, Math::Vector2D(),
                                  -corner.y, 0.0f, Friction, 1);
            }
    }

    // Separating axes of both boxes; the one of least overlap names the
    // reference face. The contact normal points from the second body to
    // the first, as the engine expects.
    void AddBoxContacts(Physics2D::PhysicsEngine& engine, size_t ka, size_t kb)
    {
        const Box& a = boxes_[ka];
        const Box& b = boxes_[kb];
        float least = 1e30f;
        Math::Vector2D axis;
        bool aIsReference = true;
        for (const Box* owner : {&a, &b})
            for (const Math::Vector2D& candidate : {owner->axisX, owner->axisY}) {
                const float overlap = OverlapOn(a, b, candidate);
                if (overlap < 0.0f)
                    return;
                if (overlap < least - 1e-4f) {
                    least = overlap;
                    axis = candidate;
                    aIsReference = owner == &a;
                }
            }
        const Box& reference = aIsReference ? a : b;
        const Box& incident = aIsReference ? b : a;
        Math::Vector2D n = axis;
        if (n.Dot(incident.centre - reference.centre) < 0.0f)
            n = n * -1.0f;
        ContactPoint points[2];
        const int count = FaceContacts(reference, incident, n, points);
        // Normal from body 2 (b) towards body 1 (a).
        const Math::Vector2D normal = aIsReference ? n * -1.0f : n;
        for (int p = 0; p < count; ++p)
            engine.AddContact(ids_[ka], ids_[kb], points[p].point, normal, a.centre, b.centre, points[p].depth, 0.0f,
                              Friction, 1);
    }

    Physics2D::PhysicsEngine engine_;
    std::vector<Pose> start_;
    std::vector<uint32_t> ids_;
    std::vector<Box> boxes_;
    std::vector<size_t> order_;
    double contactSeconds_ = 0.0;
    size_t madeContacts_ = 0;
};

// ---- The reference library's world -----------------------------------------------

class ReferenceWorld {
public:
    ReferenceWorld(int rows, int iterations) : start_(PyramidPoses(rows)), iterations_(iterations)
    {
        // Every box stays awake, as the engine's do.
        world_.SetAllowSleeping(false);
        b2BodyDef groundDef;
        b2Body* ground = world_.CreateBody(&groundDef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-100.0f, 0.0f), b2Vec2(100.0f, 0.0f));
        ground->CreateFixture(&edge, 0.0f)->SetFriction(Friction);
        b2PolygonShape box;
        box.SetAsBox(Half, Half);
        for (const Pose& pose : start_) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(pose.x, pose.y);
            b2Body* body = world_.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f; // mass 1 for a unit box
            fixture.friction = Friction;
            body->CreateFixture(&fixture);
            bodies_.push_back(body);
        }
    }

    void Frame() { world_.Step(Step, iterations_, iterations_); }

    std::vector<Pose> Poses() const
    {
        std::vector<Pose> poses;
        for (const b2Body* body : bodies_)
            poses.push_back({body->GetPosition().x, body->GetPosition().y});
        return poses;
    }

    const std::vector<Pose>& Start() const { return start_; }

    /// Points of the touching contacts after the last step: each one is
    /// solved as a normal and a friction row, as one of the engine's contacts.
    int ContactPointCount() const
    {
        int points = 0;
        for (const b2Contact* contact = world_.GetContactList(); contact != nullptr; contact = contact->GetNext())
            if (contact->IsTouching())
                points += contact->GetManifold()->pointCount;
        return points;
    }

private:
    b2World world_{b2Vec2(0.0f, -Gravity)};
    std::vector<Pose> start_;
    std::vector<b2Body*> bodies_;
    int iterations_;
};

// CPU time of this thread in seconds: the machine may be busy with other work.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Ten simulated seconds; step_ms is the thread's CPU time per step.
template <class World> void RunPyramid(benchmark::State& state, World& world)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        for (int i = 0; i < Steps; ++i)
            world.Frame();
        seconds += ThreadSeconds() - begin;
    }
    const double steps = Steps * static_cast<double>(state.iterations());
    state.counters["step_ms"] = 1000.0 * seconds / steps;
    state.counters["drift"] = Drift(world.Start(), world.Poses());
    state.counters["boxes"] = static_cast<double>(world.Start().size());
}

void BM_EnginePyramid(benchmark::State& state)
{
    EngineWorld world(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)), state.range(2) != 0,
                      state.range(3) != 0);
    RunPyramid(state, world);
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
    state.counters["carried"] = static_cast<double>(world.CarriedCount());
    const double contactsMs = 1000.0 * world.ContactSeconds() / (Steps * static_cast<double>(state.iterations()));
    state.counters["contacts_ms"] = contactsMs;
    state.counters["engine_ms"] = state.counters["step_ms"] - contactsMs;
}

void BM_ReferencePyramid(benchmark::State& state)
{
    ReferenceWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RunPyramid(state, world);
    state.counters["contacts"] = world.ContactPointCount();
}

// Rows {20, 44} at 10 iterations, and the game's own 150.
void PyramidArguments(benchmark::internal::Benchmark* b)
{
    for (int rows : {20, 44})
        for (int iterations : {10, 150})
            b->Args({rows, iterations});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The same, each with the engine's warm start off and on, carrying
// contacts into the next frame as the engine does (up to 500). At 10
// iterations also with no contact carried, which leaves the engine about
// as many contacts to solve as the reference library has touching points.
void EngineArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "iterations", "warm", "carry"});
    for (int rows : {20, 44})
        for (int iterations : {10, 150})
            for (int warm : {0, 1})
                for (int carry : {1, 0})
                    if (carry != 0 || iterations == 10)
                        b->Args({rows, iterations, warm, carry});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EnginePyramid)->Apply(EngineArguments);
BENCHMARK(BM_ReferencePyramid)->Apply(PyramidArguments);

} // namespace
