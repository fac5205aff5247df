#pragma once
#include <GL/gl.h>

#include <string>
#include <vector>

// A table of OpenGL functions that writes every call as one line of text
// instead of calling the driver, so tests can state the exact calls.

/// An enum argument, shown by name.
struct E {
    GLenum value;
};
/// A GLboolean argument, shown as GL_TRUE or GL_FALSE.
struct B {
    bool value;
};
/// An unsigned argument (masks, texture names).
struct U {
    GLuint value;
};
/// The values behind a pointer argument.
using Floats = std::vector<float>;

std::string FormatArgument(E value);
std::string FormatArgument(B value);
std::string FormatArgument(U value);
std::string FormatArgument(int value);
std::string FormatArgument(double value);
std::string FormatArgument(const Floats& values);

/// One call as the recorder writes it: name(arg, arg, ...).
template <class... Args> std::string Call(const char* name, const Args&... args)
{
    std::string text = std::string(name) + "(";
    const char* separator = "";
    ((text += separator, text += FormatArgument(args), separator = ", "), ...);
    return text + ")";
}

/// Installs the recording table while it lives and puts the default table
/// back afterwards.
class GLRecorder {
public:
    GLRecorder();
    ~GLRecorder();

    /// The calls recorded so far, oldest first.
    const std::vector<std::string>& Calls() const;

    /// Forgets the calls recorded so far.
    void Clear();
};
