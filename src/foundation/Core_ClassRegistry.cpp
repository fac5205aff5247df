/*
 * Keeps one process-wide, lazily created map from class name to factory, so objects can be made by
 * name through CreateObject. Static ClassRegistration objects fill it during start-up; the first
 * registration of a name wins, and lookups never add entries.
 */
#include "Core_ClassRegistry.h"

#include <algorithm>
#include <cstring>

namespace Core {

bool ClassNameLess::operator()(std::string_view a, std::string_view b) const
{
    const size_t common = std::min(a.size(), b.size());
    // memcmp compares unsigned bytes, so names with high bytes sort after plain ASCII ones.
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

ClassRegistration::ClassRegistration(const char* name, ObjectFactory factory) : name(name), factory(factory)
{
    RegisterClass(name, factory);
}

bool ClassRegistry::Register(const char* name, ObjectFactory factory)
{
    if (!name)
        return false;
    const auto [entry, added] = classes_.emplace(name, ClassRegistration());
    if (added) {
        // Points at the map's own key copy, which stays in place while the node lives, so the
        // caller's string may go away.
        entry->second.name = entry->first.c_str();
        entry->second.factory = factory;
    }
    return added;
}

const ClassRegistration* ClassRegistry::Find(std::string_view name) const
{
    const auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

ClassRegistry& GetClassRegistry()
{
    static ClassRegistry registry;
    return registry;
}

bool RegisterClass(const char* name, ObjectFactory factory) { return GetClassRegistry().Register(name, factory); }

ClassRegistration FindOrAddClass(const char* name)
{
    const ClassRegistration* found = name ? GetClassRegistry().Find(name) : nullptr;
    return found ? *found : ClassRegistration();
}

Object* CreateObject(const char* className)
{
    const ClassRegistration registration = FindOrAddClass(className);
    return registration.factory ? registration.factory() : nullptr;
}

} // namespace Core
