#pragma once
#include <map>
#include <string>
#include <string_view>

namespace Core {

class Object;

/// Makes a new default-constructed object of one class (count 0), or null.
using ObjectFactory = Object* (*)();

/// Orders class names bytewise as unsigned bytes; a name sorts before every
/// longer name that begins with it ("GUI::Button" < "GUI::Caret").
struct ClassNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

/// A class name and its factory. Constructing one registers the class, so
/// each serialisable class defines one static ClassRegistration:
///     static const Core::ClassRegistration reg("Engine::Node", &NewNode);
struct ClassRegistration {
    /// Registers name with factory (see RegisterClass).
    ClassRegistration(const char* name, ObjectFactory factory);
    /// An unregistered record: empty name, no factory.
    ClassRegistration() : name(""), factory(nullptr) {}

    const char* name;
    ObjectFactory factory;
};

/// The process-wide map from class name to registration. The registry owns
/// copies of the names, so names need not outlive it.
class ClassRegistry {
public:
    /// Enters name with factory; when the name is already registered, the
    /// earlier entry stays and false is returned.
    bool Register(const char* name, ObjectFactory factory);
    /// The registration of name, or null when nobody registered it.
    const ClassRegistration* Find(std::string_view name) const;
    /// Number of registered names.
    size_t GetCount() const { return classes_.size(); }

private:
    std::map<std::string, ClassRegistration, ClassNameLess> classes_;
};

/// The registry, created on the first call (static initialisation may call
/// it from any source file, in any order).
ClassRegistry& GetClassRegistry();

/// Enters name with factory in the registry; the first registration of a
/// name wins. Returns true when this call added the name.
bool RegisterClass(const char* name, ObjectFactory factory);

/// The registration of name; for a name nobody registered, a record with
/// an empty name and no factory. Looking up an unknown name adds nothing.
ClassRegistration FindOrAddClass(const char* name);

/// A new object of the named class (count 0: the first counted pointer takes
/// it), or null for a null or unregistered name.
Object* CreateObject(const char* className);

} // namespace Core
