#pragma once
#include <cstdint>

namespace Core {
class File;
}

/// Checks on the counts that saved collision data carries.
namespace Collision2D {

/// The most records a saved list may say it holds, and the largest growth
/// step it may carry: far beyond any scene, small enough that a hostile
/// count allocates little.
constexpr int32_t MaxSavedRecords = 1 << 16;

/// Marks the file as failed (every later read copies nothing).
void RefuseRead(Core::File& file);

/// Reads a held count and a used count (4 bytes each) and checks them: the
/// used count lies in 0..held - 1, held is at most MaxSavedRecords, and the
/// file still holds used records of at least recordBytes each. held and
/// used change only when the counts pass; false (the file marked as
/// failed) otherwise.
bool ReadHeldAndUsed(Core::File& file, int32_t& held, int32_t& used, uint64_t recordBytes);

/// Reads a growth step (4 bytes) into step when it lies in
/// 1..MaxSavedRecords; false (step unchanged, the file marked as failed)
/// otherwise.
bool ReadGrowthStep(Core::File& file, int32_t& step);

} // namespace Collision2D
