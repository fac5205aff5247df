/*
 * Drives a frame from the root of the scene tree: it updates the tree, lets each leaf queue its
 * render items, clears the viewport and has the global render queue draw them. g_current names the
 * graph that leaves consult for the culling frustum; the constructors and UpdateAsCurrent set it,
 * and the destructor clears it. RenderThroughCamera fixes the order of a camera pass. It stores
 * the frustum before the tree queues its items, and it clears only after queuing, because the
 * choice of clear depends on what was queued.
 */
#include "Engine_SceneGraph.h"

#include "Engine_Camera.h"
#include "Engine_Viewport.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_IRenderer.h"

namespace Engine {

namespace {

SceneGraph* g_current = nullptr;

} // namespace

SceneGraph::SceneGraph(Renderer::IRenderer* renderer)
    : renderer_(renderer)
    , nodeEffect_(Renderer::CreateDefaultEffect())
{
    renderQueue_.SetRenderer(renderer_);
    g_current = this;
}

SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other)
    , renderer_(other.renderer_)
    , viewportCount_(other.viewportCount_)
    , viewportIndex_(other.viewportIndex_)
    , nodeEffect_(Renderer::CreateDefaultEffect())
{
    renderQueue_.SetRenderer(renderer_);
    SetSceneGraph(this);
    g_current = this;
}

SceneGraph::~SceneGraph()
{
    // Nothing may reach a destroyed scene graph through the current one.
    if (g_current == this)
        g_current = nullptr;
}

SceneGraph* SceneGraph::Create() const { return CORE_NEW SceneGraph(*this); }

void SceneGraph::Save(Core::File*) {}

void SceneGraph::Load(Core::File*) {}

int SceneGraph::GetSize() const { return static_cast<int>(sizeof(SceneGraph)); }

int SceneGraph::GetNodeType() const { return SceneGraphNode; }

SceneGraph* SceneGraph::GetCurrent() { return g_current; }

void SceneGraph::Update(float dt)
{
    BeginUpdate(dt, worldTransform_);
    UpdateChildren(dt);
}

void SceneGraph::Render()
{
    if (IsShowBoundingBox())
        SubmitBoundingBoxItem(nodeEffect_);
}

void SceneGraph::RenderAll()
{
    RenderQueue* queue = RenderQueue::GetInstance();
    // Clearing after DrawAll leaves the queue empty for the next camera pass.
    queue->DrawAll();
    queue->Clear();
}

void SceneGraph::UpdateAsCurrent(float dt)
{
    g_current = this;
    Update(dt);
}

void SceneGraph::RenderThroughCamera(const Core::ObjectPtr& cameraRef, const Core::ObjectPtr& viewportRef)
{
    Camera* camera = dynamic_cast<Camera*>(cameraRef.Get());
    Viewport* viewport = dynamic_cast<Viewport*>(viewportRef.Get());
    if (!camera || !viewport)
        return;
    RenderQueue::GetInstance()->SetCamera(cameraRef);
    viewport->Begin(*renderer_);
    // The camera gets the viewport's size only after the viewport has begun, and the two End calls
    // below run in the reverse order of the Begin calls.
    camera->Begin(*renderer_, viewport->GetWidth(), viewport->GetHeight());
    cullingFrustum_ = camera->GetFrustum();
    RenderSubtree(cullingFrustum_);
    // This must follow RenderSubtree, because whether the colour clear is needed depends on the
    // items already queued.
    ClearViewport(*viewport);
    viewport->RenderBackground();
    RenderAll();
    camera->End(*renderer_);
    viewport->End(*renderer_);
}

void SceneGraph::ClearViewport(Viewport& viewport)
{
    // Under an item that paints the whole viewport opaquely the colour
    // clear would be drawn over everywhere; it is made only when the depth
    // buffer does not come to hold what the items were planned against.
    RenderQueue& queue = *RenderQueue::GetInstance();
    if (!queue.CoversViewport(Viewport::ClearedDepth)) {
        viewport.Clear(*renderer_);
        return;
    }
    viewport.ClearDepthAndStencil(*renderer_);
    float depth = 0.0f;
    // IsDepthBufferUniform writes the value it found into depth; a non-uniform buffer, or any
    // value other than the cleared depth, makes the colour clear needed as well.
    if (!renderer_->IsDepthBufferUniform(depth) || depth != Viewport::ClearedDepth)
        viewport.ClearColorBuffer(*renderer_);
}

void SceneGraph::ClearWindow(const Math::Color& color)
{
    const Renderer::RendererSettings settings = renderer_->GetSettings();
    // The temporary viewport starts at the origin, takes the width and height from the renderer's
    // settings, and is held only through windowRef.
    Core::ObjectPtr windowRef(CORE_NEW Viewport(0, 0, settings.width, settings.height));
    Viewport* window = windowRef.GetAs<Viewport>();
    window->Begin(*renderer_);
    window->SetClearColor(color);
    window->ClearColorBuffer(*renderer_);
    window->End(*renderer_);
}

} // namespace Engine
