/*
 * Reads the counts that saved collision lists carry and checks them before any list is sized from
 * them. The outputs change only when every check passes. A bad count marks the file as failed.
 */
#include "Collision2D_SavedCounts.h"

#include "Core_File.h"

namespace Collision2D {

void RefuseRead(Core::File& file)
{
    // Asking for one item of one byte more than remains makes CheckCount fail, which marks the
    // file.
    file.CheckCount(1, file.GetRemaining() + 1);
}

bool ReadHeldAndUsed(Core::File& file, int32_t& held, int32_t& used, uint64_t recordBytes)
{
    int32_t savedHeld = 0;
    int32_t savedUsed = 0;
    Core::File::ReadInt32(file, savedHeld);
    Core::File::ReadInt32(file, savedUsed);
    if (file.HasReadFailed())
        return false;
    // Used must stay below held: for example, held 8 with used 8 is refused.
    if (savedUsed < 0 || savedUsed >= savedHeld || savedHeld > MaxSavedRecords) {
        RefuseRead(file);
        return false;
    }
    if (!file.CheckCount(static_cast<uint64_t>(savedUsed), recordBytes))
        return false;
    held = savedHeld;
    used = savedUsed;
    return true;
}

bool ReadGrowthStep(Core::File& file, int32_t& step)
{
    int32_t saved = 0;
    Core::File::ReadInt32(file, saved);
    if (file.HasReadFailed())
        return false;
    if (saved < 1 || saved > MaxSavedRecords) {
        RefuseRead(file);
        return false;
    }
    step = saved;
    return true;
}

} // namespace Collision2D
