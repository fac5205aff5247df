// Mass properties: the inverse rule, copy versus assignment, the saved form.
#include "PhysicsTestSupport.h"

#include "Physics2D_MassProperties.h"

#include <cmath>
#include <limits>

namespace {

using Physics2D::MassProperties;

TEST(MassProperties, InversesFollowTheZeroRuleAndNeverOverflow)
{
    struct Case {
        float value;
        float inverse;
    };
    const Case cases[] = {
        {2.0f, 0.5f},
        {0.0f, 0.0f},   // infinitely heavy, not infinite
        {-4.0f, -0.25f}, // accepted as given
        {1e-40f, 0.0f},  // 1 / value overflows: as heavy as 0
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        MassProperties mass(c.value, c.value, Math::Vector2D(1.0f, 2.0f));
        EXPECT_EQ(mass.GetInverseMass(), c.inverse) << c.value;
        EXPECT_EQ(mass.GetInverseInertia(), c.inverse) << c.value;
        MassProperties set;
        set.SetMass(c.value);
        set.SetInertia(c.value);
        EXPECT_EQ(set.GetInverseMass(), c.inverse) << c.value;
        EXPECT_EQ(set.GetInverseInertia(), c.inverse) << c.value;
    }
}

TEST(MassProperties, ACopyRecomputesTheInversesAndAnAssignmentKeepsThem)
{
    MassProperties loaded;
    // A stored form whose inverses do not match its values (as a file may
    // hold them).
    Core::MemoryFile file;
    for (float value : {2.0f, 7.0f, 4.0f, 9.0f, 1.0f, -1.0f})
        Core::File::WriteInt32(file, value);
    loaded.Load(file);
    EXPECT_EQ(loaded.GetInverseMass(), 7.0f);

    const MassProperties copy(loaded);
    EXPECT_EQ(copy.GetInverseMass(), 0.5f);
    EXPECT_EQ(copy.GetInverseInertia(), 0.25f);
    MassProperties assigned;
    assigned = loaded;
    EXPECT_EQ(assigned.GetInverseMass(), 7.0f);
    EXPECT_EQ(assigned.GetInverseInertia(), 9.0f);
    EXPECT_EQ(assigned.GetCenterOfMass(), Math::Vector2D(1.0f, -1.0f));

    const std::vector<unsigned char> bytes = physicstest::BytesOf([&](Core::File& f) { loaded.Save(f); });
    EXPECT_EQ(bytes, std::vector<unsigned char>(file.GetData(), file.GetData() + file.GetLength()))
        << "all six values bit for bit";
}

} // namespace
