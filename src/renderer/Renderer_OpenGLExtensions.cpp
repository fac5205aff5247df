/*
 * Splits the platform's space-separated extension string for the current context into a list, held
 * by OpenGLExtensions, and answers name lookups by exact comparison against that list. Fill has to
 * be called again to see another context's extensions.
 */
#include "Renderer_OpenGLExtensions.h"

#include "Renderer_GLFunctions.h"

#include <cstring>

namespace Renderer {

void FillExtensionList(const char* text, std::vector<Core::String>& list)
{
    list.clear();
    // The list is cleared before this check, so a null text still empties any earlier contents.
    if (!text)
        return;
    const char* start = text;
    for (const char* c = text; *c; ++c) {
        if (*c == ' ') {
            // Each space closes the entry that runs from start up to it. For example, "a  b"
            // yields "a", "", "b", because the second space closes an empty entry.
            list.emplace_back(std::string_view(start, static_cast<size_t>(c - start)));
            start = c + 1;
        }
    }
    // Adds the piece after the last space. When the text ends in a space, start sits on the
    // terminator and nothing is added, so "a b " yields only "a" and "b".
    if (*start)
        list.emplace_back(std::string_view(start));
}

bool ListHasExtension(const std::vector<Core::String>& list, const char* name)
{
    for (const Core::String& entry : list) {
        if (entry == name)
            return true;
    }
    return false;
}

void OpenGLExtensions::Fill()
{
    FillExtensionList(GetGLFunctions().GetPlatformExtensionsString(), list_);
}

bool OpenGLExtensions::Has(const char* name) const
{
    return ListHasExtension(list_, name);
}

} // namespace Renderer
