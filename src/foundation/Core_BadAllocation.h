#pragma once
#include <new>

namespace Core {

/// The out-of-memory exception every allocation path of the engine raises:
/// a std::bad_alloc whose text is "bad allocation".
class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

} // namespace Core
