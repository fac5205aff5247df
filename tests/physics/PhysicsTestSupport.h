#pragma once
// Shared set-up of the physics tests: the subsystem's settings are
// process-wide, so every test starts from the start-up values and puts them
// back afterwards.
#include "Core_MemoryFile.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace physicstest {

/// A fresh engine and the start-up settings for every test.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { RestoreSettings(); }
    ~PhysicsFixture() override { RestoreSettings(); }

    static void RestoreSettings()
    {
        // A throw-away engine restores the step and infinity settings it
        // saves; the rest have setters.
        Physics2D::PhysicsEngine::SetMaximumSimulationStep(0.02f);
        Physics2D::PhysicsEngine::SetScale(1.0f);
        Physics2D::PhysicsEngine::SetSimulationStep(0.0f);
        Physics2D::PhysicsEngine::SetPositionCorrectionFlag(false);
        Physics2D::RigidBody::MaximumAngularSpeed = 6.2831855f;
    }

    /// A body of the given mass and inertia (centre of mass at its origin)
    /// at position, added to the engine; its id.
    uint32_t AddBody(float mass, float inertia, const Math::Vector2D& position,
                     uint32_t integrator = Physics2D::EulerIntegrator)
    {
        auto* body = new Physics2D::RigidBody(Physics2D::MassProperties(mass, inertia, Math::Vector2D()), integrator,
                                              nullptr, nullptr, nullptr);
        body->SetPosition(position);
        return engine.AddRigidBody(body);
    }

    Physics2D::RigidBody& Body(uint32_t id) { return *engine.GetRigidBody(id); }

    Physics2D::PhysicsEngine engine;
};

/// The bytes an object writes.
template <class Saver>
std::vector<unsigned char> BytesOf(Saver save)
{
    Core::MemoryFile file;
    save(file);
    const auto* data = file.GetLength() != 0 ? static_cast<const unsigned char*>(file.GetData()) : nullptr;
    return std::vector<unsigned char>(data, data + file.GetLength());
}

/// The bytes of a file holding one reference to object.
inline std::vector<unsigned char> SavedBytes(Core::Object* object)
{
    return BytesOf([&](Core::File& file) { file.WriteObject(object); });
}

/// The object read back from such bytes through a file of its own (a file
/// that wrote an object hands that same object back instead of a copy).
template <class T>
Core::ObjectPtr LoadFrom(const std::vector<unsigned char>& bytes, bool* failed = nullptr)
{
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Core::ObjectPtr object(file.ReadObjectAs<T>());
    if (failed != nullptr)
        *failed = file.HasReadFailed();
    return object;
}

} // namespace physicstest
