#pragma once
#include "Core_Object.h"

namespace Core {

/// Counted pointer to a Core::Object: holding an object adds a reference,
/// letting go drops it, and dropping the last reference deletes the object.
/// Counting is unsynchronised: counted pointers belong to the main thread.
class ObjectPtr {
public:
    ObjectPtr() : object_(nullptr) {}
    /// Takes a reference on object (when not null).
    ObjectPtr(Object* object) : object_(object) { Take(object_); }
    ObjectPtr(const ObjectPtr& other) : object_(other.object_) { Take(object_); }
    ~ObjectPtr() { Drop(object_); }

    /// Holds object instead: the new one is taken before the old one is
    /// released, so assigning an object to the pointer already holding it
    /// changes nothing.
    ObjectPtr& operator=(Object* object)
    {
        if (object != object_) {
            Take(object);
            Object* old = object_;
            object_ = object;
            Drop(old);
        }
        return *this;
    }
    ObjectPtr& operator=(const ObjectPtr& other) { return *this = other.object_; }

    /// Releases the held object and holds nothing.
    void Reset() { *this = nullptr; }

    /// The raw address, without touching the count.
    Object* Get() const { return object_; }
    /// The held object as T (which must be its class or a base of it).
    template <class T>
    T* GetAs() const
    {
        return static_cast<T*>(object_);
    }

    Object* operator->() const { return object_; }
    Object& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const ObjectPtr& other) const { return object_ == other.object_; }
    bool operator==(const Object* object) const { return object_ == object; }

private:
    static void Take(Object* object)
    {
        if (object)
            object->AddReference();
    }
    static void Drop(Object* object)
    {
        if (object)
            object->ReleaseReference();
    }

    Object* object_;
};

} // namespace Core
