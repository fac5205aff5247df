#pragma once
#include "Core_String.h"

#include <vector>

namespace Renderer {

/// Cuts an extension string at every space, from its start to its end, into
/// the list (emptied first): a trailing space adds no entry, two adjacent
/// spaces add an empty one. A null text leaves the list empty.
void FillExtensionList(const char* text, std::vector<Core::String>& list);

/// The window system's extension list of a rendering context.
class OpenGLExtensions {
public:
    /// Empties the list and fills it from the window system's extension
    /// string of the current context (empty when the platform has none).
    void Fill();

    /// The extensions, in the driver's order.
    const std::vector<Core::String>& GetList() const { return list_; }

    /// True when the list holds exactly that name.
    bool Has(const char* name) const;

private:
    std::vector<Core::String> list_;
};

/// True when the list holds exactly that name (linear search).
bool ListHasExtension(const std::vector<Core::String>& list, const char* name);

} // namespace Renderer
