#pragma once
#include <memory_resource>
#include <vector>

namespace Collision2D {

/// Where the storage of contact record lists comes from: a pool of its
/// own, apart from the general heap. Every moving body holds some tens of
/// kilobytes of records it rarely touches; kept apart, they no longer lie
/// between the bodies and the small blocks the collision step walks every
/// frame. Its large chunks lie on huge pages (Core::HugePageMemory).
/// Thread-safe; it lives until the program ends.
std::pmr::memory_resource* RecordMemory();

/// A list of contact records. Lists made by the result sets and records
/// take their storage from RecordMemory(); a copied list takes the general
/// heap's. Contents, growth and copies behave as std::vector's.
template <class Record>
using RecordList = std::pmr::vector<Record>;

} // namespace Collision2D
