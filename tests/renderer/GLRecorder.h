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
/// A primitive mode argument, shown by name (GL_POINTS ... GL_TRIANGLE_FAN).
struct M {
    GLenum value;
};
/// An address argument, shown as it is.
struct P {
    const void* value;
};

std::string FormatArgument(E value);
std::string FormatArgument(B value);
std::string FormatArgument(U value);
std::string FormatArgument(int value);
std::string FormatArgument(double value);
std::string FormatArgument(const Floats& values);
std::string FormatArgument(M value);
std::string FormatArgument(P value);

/// One call as the recorder writes it: name(arg, arg, ...).
template <class... Args> std::string Call(const char* name, const Args&... args)
{
    std::string text = std::string(name) + "(";
    const char* separator = "";
    ((text += separator, text += FormatArgument(args), separator = ", "), ...);
    (void)separator;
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

    /// What the recorded swap-interval call answers (0, success, at first).
    static void SetSwapIntervalResult(int result);
    /// What glGetIntegerv writes for a name (left alone when not set).
    static void SetInteger(GLenum name, GLint value);
    /// What glGetString answers for a name (null when not set).
    static void SetString(GLenum name, const char* text);
};
