#pragma once
// Counted lists of object references in a saved GUI: an unsigned 32-bit
// count, then one reference per entry.
#include "Core_File.h"
#include "Core_ObjectPtr.h"

#include <vector>

namespace GUI {

/// Writes the count, then each entry's reference.
inline void WriteReferenceList(Core::File& file, const std::vector<Core::ObjectPtr>& list)
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (const Core::ObjectPtr& entry : list)
        file.WriteObject(entry.Get());
}

/// Reads what WriteReferenceList wrote and hands each object of class T to
/// add; others are dropped. A count the file cannot hold fails the file and
/// reads nothing.
template <class T, class Add>
void ReadReferences(Core::File& file, Add add)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (!file.CheckCount(count, 1))
        return;
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        if (T* object = file.ReadObjectAs<T>())
            add(object);
    }
}

/// Reads what WriteReferenceList wrote into list, keeping only objects of
/// class T.
template <class T>
void ReadReferenceList(Core::File& file, std::vector<Core::ObjectPtr>& list)
{
    list.clear();
    ReadReferences<T>(file, [&list](T* object) { list.emplace_back(object); });
}

} // namespace GUI
