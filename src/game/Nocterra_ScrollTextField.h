#pragma once
#include "Core_String.h"
#include "Nocterra_GameClass.h"
#include "Zorvel_Text.h"

#include <cstdint>

/// The match's message log: a text whose older lines scroll out at the top
/// as messages are appended at the bottom. It has no script and its level
/// events do nothing.
class ScrollTextField : public GameClass<ScrollTextField, Zorvel::Text, 114> {
public:
    /// Empty text, no font (also the registry's factory).
    ScrollTextField() = default;

    /// The script constructor: text (argument 1) and font name (argument 2)
    /// when both are given; the object's script events are on.
    explicit ScrollTextField(lua_State* L);

    /// Appends two line feeds and text, a message of lines text lines, after
    /// dropping as many lines from the top as keep the log at
    /// MaxMessageLines. A log that would pass what its text may hold keeps
    /// its newest whole lines (a last line longer than that keeps its end).
    void AppendMessage(const Core::String& text, int32_t lines);

    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "ScrollTextField";

    /// The number of lines the log holds.
    static constexpr int32_t MaxMessageLines = 15;

    /// The lines every log is taken to hold, shared by all of them; it
    /// starts at MaxMessageLines and is neither saved nor reset.
    static int32_t messageLineCount;
};
