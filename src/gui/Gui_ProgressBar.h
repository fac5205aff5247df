#pragma once
#include "Gui_Control.h"

namespace GUI {

/// A value between a minimum and a maximum shown as a row of skinned
/// blocks, one per 16 pixels of the inner width, inside a skinned frame.
/// It takes no input and fires no event of its own.
class ProgressBar : public Control {
public:
    /// The default bar: 64 x 64, skin "DefaultProgressBarSkin", range
    /// 0..100 at 0. While the HUD loads a saved game only the control is
    /// built.
    ProgressBar();
    /// ProgressBar.new(position, size): the default bar, then the position
    /// and size arguments as Control.new reads them.
    explicit ProgressBar(lua_State* L);
    ~ProgressBar() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// RebuildBlocks; the SizeChanged event is not fired.
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void Draw(float dt) override;
    /// Nothing: the bar places its images when it draws.
    void UpdatePosition() override;

    // The setters take finite numbers only: a NaN or an infinity changes
    // nothing.

    /// Value = x held within [minimum, maximum].
    void SetValue(float x);
    /// Sets the minimum; the value is not clamped.
    void SetMinimum(float x);
    /// Sets the maximum; the value is not clamped.
    void SetMaximum(float x);
    float GetValue() const { return value_; }
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    /// Makes one block of the default skin per 16 pixels of the inner width.
    void RebuildBlocks();
    size_t GetBlockCount() const { return blocks_.size(); }
    /// The blocks the value fills: never more than the blocks that exist.
    size_t GetFilledBlockCount() const;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ProgressBar> ScriptMethods[];
    int ScriptSetMinimum(lua_State* L);
    int ScriptGetMinimum(lua_State* L);
    int ScriptSetMaximum(lua_State* L);
    int ScriptGetMaximum(lua_State* L);
    int ScriptSetValue(lua_State* L);
    int ScriptGetValue(lua_State* L);

private:
    void Build();

    Core::ObjectPtr frameImage_;
    std::vector<Core::ObjectPtr> blocks_;
    float minimum_ = 0.0f;
    float maximum_ = 100.0f;
    float value_ = 0.0f;
};

} // namespace GUI
