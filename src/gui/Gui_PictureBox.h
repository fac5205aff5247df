#pragma once
#include "Gui_Control.h"

namespace GUI {

/// An image file shown inside a skinned frame: the picture is stretched
/// over the frame's centre part and tinted with the modulation colour. It
/// has no input behaviour of its own.
class PictureBox : public Control {
public:
    /// 64 x 64 with the frame of "DefaultPictureBoxSkin" and no picture.
    /// While the HUD loads a saved game only the control is built.
    PictureBox();
    /// PictureBox.new(position, size): the default box, then the position
    /// and size arguments as Control.new reads them.
    explicit PictureBox(lua_State* L);
    ~PictureBox() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    void OnSkinChanged() override;
    void Draw(float dt) override;
    /// The children's UpdatePosition, nothing else.
    void UpdatePosition() override;

    /// Loads the image file (the name is kept as given) as the picture.
    void SetPicture(const Core::String& fileName);
    const Core::String& GetPicture() const { return pictureName_; }
    /// When set the frame is not drawn, only the picture.
    void SetShowOnlyPicture(bool showOnlyPicture) { showOnlyPicture_ = showOnlyPicture; }
    bool GetShowOnlyPicture() const { return showOnlyPicture_; }
    /// The frame (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }
    /// The picture's texture (empty without a picture).
    const Core::ObjectPtr& GetPictureTexture() const { return pictureTexture_; }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<PictureBox> ScriptMethods[];
    int ScriptSetPicture(lua_State* L);
    int ScriptGetPicture(lua_State* L);
    int ScriptSetShowOnlyPicture(lua_State* L);
    int ScriptGetShowOnlyPicture(lua_State* L);

private:
    void LoadPicture();

    Core::String pictureName_;
    Core::ObjectPtr pictureContext_;
    Core::ObjectPtr pictureTexture_;
    Core::ObjectPtr skinImage_;
    bool showOnlyPicture_ = false;
};

} // namespace GUI
