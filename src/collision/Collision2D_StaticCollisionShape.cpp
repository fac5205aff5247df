/*
 * Holds the numbering, copying and file layout the fixed shapes share. The geometry classes pass
 * in their own counter and call SaveKind and SaveNumbers, or their Load counterparts, around their
 * shape data.
 */
#include "Collision2D_StaticCollisionShape.h"

#include "Collision2D_SavedCounts.h"
#include "Core_File.h"

namespace Collision2D {

// counter++ hands out the current value and then moves on: a counter at 5 gives id 5 and becomes
// 6.
StaticCollisionShape::StaticCollisionShape(int32_t objectKind, int32_t& counter)
    : MainCollisionObject(objectKind), id(counter++)
{
}

StaticCollisionShape::StaticCollisionShape(const StaticCollisionShape& other, int32_t& counter)
    : Core::Object(other), MainCollisionObject(other), id(counter++), userId(other.userId),
      zCollision(other.zCollision), tested(other.tested)
{
}

StaticCollisionShape& StaticCollisionShape::operator=(const StaticCollisionShape& other)
{
    MainCollisionObject::operator=(other);
    userId = other.userId;
    zCollision = other.zCollision;
    tested = other.tested;
    return *this;
}

StaticCollisionShape::~StaticCollisionShape() = default;

void StaticCollisionShape::SaveKind(Core::File& file) const
{
    MainCollisionObject::Save(file);
}

void StaticCollisionShape::LoadKind(Core::File& file)
{
    // The shape's kind is kept so a file holding another kind cannot overwrite it.
    const int32_t own = objectKind_;
    MainCollisionObject::Load(file);
    if (objectKind_ != own) {
        objectKind_ = own;
        RefuseRead(file);
    }
}

void StaticCollisionShape::SaveNumbers(Core::File& file, int32_t counter) const
{
    Core::File::WriteInt32(file, counter);
    Core::File::WriteInt32(file, id);
    Core::File::WriteInt32(file, userId);
    Core::File::WriteByte(file, zCollision);
    Core::File::WriteByte(file, tested);
}

void StaticCollisionShape::LoadNumbers(Core::File& file, int32_t& counter)
{
    // Reads go into a local, and counter takes the value only when every read succeeded. A short
    // or failed file leaves the numbering as it was.
    int32_t savedCounter = counter;
    Core::File::ReadInt32(file, savedCounter);
    Core::File::ReadInt32(file, id);
    Core::File::ReadInt32(file, userId);
    Core::File::ReadByte(file, zCollision);
    Core::File::ReadByte(file, tested);
    if (!file.HasReadFailed())
        counter = savedCounter;
}

} // namespace Collision2D
