#pragma once
#include "Core_String.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Text.h"

#include <cstdint>

/// The match's message log: a text whose older lines scroll out at the top
/// as messages are appended at the bottom. It has no script and its level
/// events do nothing.
class ScrollTextField : public Zorvel::Text {
public:
    /// Empty text, no font (also the registry's factory).
    ScrollTextField() = default;

    /// The script constructor: text (argument 1) and font name (argument 2)
    /// when both are given; the object's script events are on.
    explicit ScrollTextField(lua_State* L);

    /// Appends two line feeds and text, a message of lines text lines, after
    /// dropping as many lines from the top as keep the log at
    /// MaxMessageLines.
    void AppendMessage(const Core::String& text, int32_t lines);

    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The Text's script methods less the game's left-out ones.
    static Script::MethodEntry<ScrollTextField> ScriptMethods[114];

    /// The number of lines the log holds.
    static constexpr int32_t MaxMessageLines = 15;

    /// The lines every log is taken to hold, shared by all of them; it
    /// starts at MaxMessageLines and is neither saved nor reset.
    static int32_t messageLineCount;
};
