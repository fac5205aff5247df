/*
 * Implements the caret's blink-and-draw cycle. Update runs once per frame: it clears the drawn
 * flag, advances or resets the blink timer from the input state, flips lit_ each time the timer
 * reaches blinkInterval_, and draws only while lit. Draw loads position, size, clip, depth and
 * opacity into the graphics singleton, refreshes the caret's own text render context with the
 * caret texture, and submits it. Save and Load handle the same fields in the same order, so the
 * two must change together.
 */
#include "Gui_Caret.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_Paths.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Renderer_TextureRegistry.h"

namespace GUI {

namespace {

Core::Object* NewCaret() { return new Caret(); }
// Pairs the name that GetClassName returns with a factory that builds a default caret.
const Core::ClassRegistration registration("GUI::Caret", &NewCaret);

// True when any key is held or mouse button 0 is triggered; a missing keyboard or mouse instance
// counts as no input.
bool InputRelightsCaret()
{
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    return (keyboard != nullptr && keyboard->AnyKey()) || (mouse != nullptr && mouse->IsTriggered(0));
}

} // namespace

// Each caret loads its texture from the cursors folder, starts clipped to the whole screen and
// allocates its own text render context.
Caret::Caret()
    : texture_(Renderer::LoadTexture(GetCursorPathFromName("Caret.png"), true))
    , clip_(GetScreenRectangle())
    , context_(CORE_NEW Engine::TextRenderContext())
{
}

Caret::~Caret() = default;

const char* Caret::GetClassName() const { return "GUI::Caret"; }
int Caret::GetSize() const { return static_cast<int>(sizeof(Caret)); }

void Caret::Update(float dt)
{
    // Cleared first, so WasDrawn reports false for any frame in which the caret is inactive, dark,
    // or has no graphics or context.
    drawn_ = false;
    if (!active_)
        return;
    // Input keeps the caret lit and restarts the timer, so it stays solid while keys are held and
    // blinks only after blinkInterval_ of idle time.
    if (InputRelightsCaret()) {
        lit_ = true;
        blinkTimer_ = 0.0f;
    } else {
        blinkTimer_ += dt;
    }
    // Example: with the 0.5 interval and 0.2-second frames, the timer reads 0.2, 0.4, 0.6; at 0.6
    // it drops to 0 and lit_ flips, so the 0.1 overshoot is discarded rather than carried over.
    if (blinkTimer_ >= blinkInterval_) {
        blinkTimer_ = 0.0f;
        lit_ = !lit_;
    }
    if (lit_)
        Draw();
}

void Caret::Draw()
{
    Graphics* graphics = Graphics::Instance();
    auto* context = context_.GetAs<Engine::TextRenderContext>();
    // Without a graphics instance or a context nothing is queued and drawn_ stays false.
    if (graphics == nullptr || context == nullptr)
        return;
    // The graphics state is reset and then set from the caret's own fields before the quad is
    // built.
    graphics->Reset();
    graphics->SetClip(clip_);
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity_);
    graphics->UpdateImageContext(*context, TRectangle(position_.x, position_.y, width_, height_), texture_);
    Graphics::SubmitImageContext(*context);
    // drawn_ takes whatever visibility the context reports after submission.
    drawn_ = context->IsVisible();
}

// Field order is the saved format; Load reads the same sequence.
void Caret::Save(Core::File* file)
{
    Core::File::WriteVector2D(*file, position_);
    WriteRectangle(*file, clip_);
    Core::File::WriteInt32(*file, depth_);
    Core::File::WriteInt32(*file, width_);
    Core::File::WriteInt32(*file, height_);
    Core::File::WriteInt32(*file, blinkInterval_);
    Core::File::WriteInt32(*file, blinkTimer_);
    Core::File::WriteInt32(*file, opacity_);
    Core::File::WriteByte(*file, active_);
    Core::File::WriteByte(*file, lit_);
}

// The texture and render context are not part of the saved data; the ones made by the constructor
// stay.
void Caret::Load(Core::File* file)
{
    Core::File::ReadVector2D(*file, position_);
    ReadRectangle(*file, clip_);
    Core::File::ReadInt32(*file, depth_);
    Core::File::ReadInt32(*file, width_);
    Core::File::ReadInt32(*file, height_);
    Core::File::ReadInt32(*file, blinkInterval_);
    Core::File::ReadInt32(*file, blinkTimer_);
    Core::File::ReadInt32(*file, opacity_);
    Core::File::ReadByte(*file, active_);
    Core::File::ReadByte(*file, lit_);
}

} // namespace GUI
