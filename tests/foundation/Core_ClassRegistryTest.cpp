/*
 * Tests the registry that maps class names to factories. Two static registrations under one name
 * check that the first one is kept. The tests create objects by name and probe unknown, empty,
 * null and case-changed names. They also check that a registered name is copied rather than kept
 * as the caller's pointer, and that ClassNameLess orders names byte by byte. Each test uses its
 * own "Test::" name so that its registrations stay apart from the others.
 */
#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class First : public Core::Object {
public:
    // First reports the contested name itself, so an object created under "Test::Twice" can be
    // told apart from Second by its dynamic type.
    const char* GetClassName() const override { return "Test::Twice"; }
};
class Second : public Core::Object {};

Core::Object* NewFirst() { return CORE_NEW First(); }
Core::Object* NewSecond() { return CORE_NEW Second(); }

// The first registration of a name wins.
const Core::ClassRegistration g_first("Test::Twice", &NewFirst);
// Globals in one translation unit are initialised in definition order, so g_first registers before
// g_second and its factory is the one that stays.
const Core::ClassRegistration g_second("Test::Twice", &NewSecond);

TEST(CoreClassRegistry, CreatesObjectsByRegisteredName)
{
    Core::ObjectPtr object(Core::CreateObject("Object"));
    ASSERT_TRUE(object);
    EXPECT_STREQ(object->GetClassName(), "Object");
    EXPECT_EQ(object->GetReferenceCount(), 1); // 0 until the pointer took it
}

TEST(CoreClassRegistry, FirstRegistrationOfANameWins)
{
    Core::ObjectPtr object(Core::CreateObject("Test::Twice"));
    ASSERT_TRUE(object);
    EXPECT_NE(dynamic_cast<First*>(object.Get()), nullptr);
    // Registering a name that is already taken returns false and leaves the existing factory in
    // place.
    EXPECT_FALSE(Core::RegisterClass("Test::Twice", &NewSecond));
}

TEST(CoreClassRegistry, UnknownNamesGiveNullAndDoNotGrowTheRegistry)
{
    const size_t before = Core::GetClassRegistry().GetCount();
    for (int i = 0; i < 3; ++i) {
        // A name built in a temporary buffer, as names read from files are.
        std::string name = "Test::Unknown" + std::to_string(i);
        // Asking twice for each name checks that a failed lookup leaves no entry behind for the
        // second call to find.
        EXPECT_EQ(Core::CreateObject(name.c_str()), nullptr);
        EXPECT_EQ(Core::CreateObject(name.c_str()), nullptr);
    }
    EXPECT_EQ(Core::CreateObject(""), nullptr);
    EXPECT_EQ(Core::CreateObject(nullptr), nullptr);
    EXPECT_EQ(Core::GetClassRegistry().GetCount(), before);
    // For a name that was never registered, FindOrAddClass hands back an entry whose factory is
    // null.
    EXPECT_EQ(Core::FindOrAddClass("Test::Unknown0").factory, nullptr);
}

TEST(CoreClassRegistry, NamesDifferingInCaseAreDifferentClasses)
{
    EXPECT_EQ(Core::CreateObject("object"), nullptr);
    EXPECT_EQ(Core::CreateObject("OBJECT"), nullptr);
}

TEST(CoreClassRegistry, RegistryOwnsItsNames)
{
    std::string name = "Test::Owned";
    ASSERT_TRUE(Core::RegisterClass(name.c_str(), &NewSecond));
    // Overwriting the caller's buffer after registration shows that the registry keeps its own
    // copy of the characters.
    name = "overwritten";
    const Core::ClassRegistration* found = Core::GetClassRegistry().Find("Test::Owned");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "Test::Owned");
}

TEST(CoreClassRegistry, NamesOrderBytewise)
{
    const Core::ClassNameLess less;
    struct Case {
        const char* a;
        const char* b;
        bool aFirst;
    };
    // The "A\x7f" / "A\x80" pair only orders this way when bytes compare as unsigned char; a
    // signed comparison would put 0x80, read as negative, first.
    const Case cases[] = {
        {"GUI::Button", "GUI::Caret", true},
        {"Engine::Node", "Engine::NodeX", true},  // a prefix sorts first
        {"Engine::NodeX", "Engine::Node", false},
        {"Object", "object", true},               // 'O' < 'o'
        {"A\x7f", "A\x80", true},                 // bytes compare unsigned
        {"Same", "Same", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.aFirst) << c.a << " vs " << c.b;
}

} // namespace
