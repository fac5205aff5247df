/*
 * Two test tables, each a copy of the default OpenGL table with a few entries swapped for lambdas
 * and installed by its constructor; each destructor puts the default table back. The lambdas
 * capture nothing, so they can stand as plain function entries, and the counters and settings they
 * read live at namespace scope. Because of that, two live objects of one class share those values,
 * and a later constructor overwrites them. Every replaced entry first calls the default table's
 * own entry, so the real driver still does the work.
 */
#include "GLTestTables.h"

#include <string>

namespace {

int clears = 0;
int swaps = 0;

std::string removed;
int maxTextureSize = 0;
std::string filteredExtensions;

} // namespace

CountingGLTable::CountingGLTable()
{
    // Counts start from zero for each new table, so a test reads only its own clears and swaps.
    clears = 0;
    swaps = 0;
    Renderer::GLFunctions gl = Renderer::GetDefaultGLFunctions();
    gl.Clear = [](GLbitfield mask) {
        ++clears;
        // Forwards to the default table's entry, not the installed one, which is this lambda and
        // would call itself.
        Renderer::GetDefaultGLFunctions().Clear(mask);
    };
    gl.SwapBuffers = [](SDL_Window* window) {
        ++swaps;
        Renderer::GetDefaultGLFunctions().SwapBuffers(window);
    };
    Renderer::InstallGLFunctions(gl);
}

CountingGLTable::~CountingGLTable()
{
    Renderer::RestoreDefaultGLFunctions();
}

int CountingGLTable::Clears()
{
    return clears;
}

int CountingGLTable::Swaps()
{
    return swaps;
}

LimitedGLTable::LimitedGLTable(const char* removedExtension, int maxSize)
{
    removed = removedExtension ? removedExtension : "";
    maxTextureSize = maxSize;
    Renderer::GLFunctions gl = Renderer::GetDefaultGLFunctions();
    gl.GetString = [](GLenum name) -> const GLubyte* {
        const GLubyte* text = Renderer::GetDefaultGLFunctions().GetString(name);
        // Any other name, a null answer, or nothing to remove gives the driver's string unchanged.
        if (name != GL_EXTENSIONS || !text || removed.empty())
            return text;
        // Rebuilt word by word without the removed name.
        filteredExtensions.clear();
        std::string all(reinterpret_cast<const char*>(text));
        size_t start = 0;
        // The `<=` lets the last word, which has no space after it, be read. For "A B C" with "B"
        // removed the result is "A C ". Empty words from doubled or trailing spaces are dropped.
        while (start <= all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            const std::string word = all.substr(start, end - start);
            if (!word.empty() && word != removed)
                filteredExtensions += word + " ";
            start = end + 1;
        }
        // The text is kept at namespace scope, so the pointer stays valid after the lambda
        // returns, until the next extensions query rebuilds it.
        return reinterpret_cast<const GLubyte*>(filteredExtensions.c_str());
    };
    gl.GetIntegerv = [](GLenum name, GLint* values) {
        Renderer::GetDefaultGLFunctions().GetIntegerv(name, values);
        // Lowers the value only. With a cap of 2048, a driver answer of 16384 becomes 2048, while
        // 1024 stays 1024.
        if (name == GL_MAX_TEXTURE_SIZE && maxTextureSize > 0 && *values > maxTextureSize)
            *values = maxTextureSize;
    };
    Renderer::InstallGLFunctions(gl);
}

LimitedGLTable::~LimitedGLTable()
{
    Renderer::RestoreDefaultGLFunctions();
}
