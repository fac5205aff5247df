/*
 * Remembers, per key of call, texture unit, enum and texture, the value each filtered state call
 * last sent, and passes a call on to the target table only when that value is new or differs.
 * FilterStateCalls points a table's entries at the Filtered functions. Each one builds a key, asks
 * Changes, and calls Below() when told to. The units last selected through ActiveTextureARB and
 * ClientActiveTextureARB supply the unit part of per-unit keys. Changing the target or calling
 * ForgetFilteredState empties the map, so the next call of every kind is passed on.
 */
#include "Renderer_GLStateFilter.h"

#include <GL/glext.h>

#include <array>
#include <cstring>
#include <unordered_map>

namespace Renderer {

namespace {

// Which call a kept value belongs to.
enum class Entry : uint64_t {
    // The entry's number fills the key's top eight bits, which Key does not mask, so entries must
    // stay below 256.
    Switch = 1,
    ActiveTexture,
    ClientActiveTexture,
    Binding,
    TextureParameter,
    TextureEnvironment,
    BlendFunction,
    AlphaFunction,
    DepthMask,
    DepthFunction,
    CullFace,
    ShadeModel,
    LightModel,
    MatrixMode,
    ClientArray,
};

using Value = std::array<uint32_t, 4>;

// The values OpenGL holds as far as the filter knows, by key: the call, a
// texture unit, an enum (capability, target or parameter) and a texture.
struct FilterState {
    // Binding entries hold the texture name in element 0, switches hold 1 or 0, and unused
    // elements stay 0.
    std::unordered_map<uint64_t, Value> values;
    // Zero-based index of the unit last selected, used in per-unit keys; 0 again after a forget.
    GLenum unit = 0;
    GLenum clientUnit = 0;
};

DrawRoute& Route()
{
    // Every Changes result depends on this, so it must match the route of the renderer drawing in
    // the current context.
    static DrawRoute route = DrawRoute::Fast;
    return route;
}

FilterState& State()
{
    static FilterState state;
    return state;
}

const GLFunctions*& Target()
{
    // Starts at the driver's own table, so a passed-on call never comes back into the filter.
    static const GLFunctions* target = &GetDriverGLFunctions();
    return target;
}

const GLFunctions& Below() { return *Target(); }

// Bits 56-63 hold the entry, 48-55 the unit's low 8 bits, 32-47 the enum's low 16 bits and 0-31
// the texture. For example, Key(Binding, 1, GL_TEXTURE_2D) with Binding = 4 and GL_TEXTURE_2D =
// 0x0DE1 gives 0x04010DE100000000.
uint64_t Key(Entry entry, GLenum unit, GLenum name, GLuint texture = 0)
{
    return static_cast<uint64_t>(entry) << 56 | static_cast<uint64_t>(unit & 0xFF) << 48
        | static_cast<uint64_t>(name & 0xFFFF) << 32 | texture;
}

// Enums that fit the key; others are passed on without being kept.
bool Keyable(GLenum name) { return name <= 0xFFFF; }

// Floats are compared by bit pattern, so 0.0 and -0.0 count as different and a NaN equals the same
// NaN.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Keeps the value under the key; true when the call must be passed on: the
// reference route, or a value OpenGL does not hold.
bool Changes(uint64_t key, const Value& value)
{
    // try_emplace stores the value only when the key is absent; an existing entry is compared and
    // then overwritten. Under the reference route the value is still kept, so a later switch to
    // the fast route starts from what OpenGL really holds.
    auto [it, inserted] = State().values.try_emplace(key, value);
    const bool changed = inserted || it->second != value;
    it->second = value;
    return changed || Route() != DrawRoute::Fast;
}

// Capabilities OpenGL keeps per texture unit.
bool IsUnitSwitch(GLenum capability)
{
    switch (capability) {
    case GL_TEXTURE_1D:
    case GL_TEXTURE_2D:
    case GL_TEXTURE_GEN_S:
    case GL_TEXTURE_GEN_T:
    case GL_TEXTURE_GEN_R:
    case GL_TEXTURE_GEN_Q:
        return true;
    default:
        return false;
    }
}

bool SwitchChanges(GLenum capability, bool on)
{
    if (!Keyable(capability))
        return true;
    // Only per-unit capabilities carry the unit. Others use unit 0, so enabling GL_BLEND after
    // selecting any unit hits the same key.
    const GLenum unit = IsUnitSwitch(capability) ? State().unit : 0;
    return Changes(Key(Entry::Switch, unit, capability), Value{on ? 1u : 0u});
}

void FilteredEnable(GLenum capability)
{
    if (SwitchChanges(capability, true))
        Below().Enable(capability);
}

void FilteredDisable(GLenum capability)
{
    if (SwitchChanges(capability, false))
        Below().Disable(capability);
}

void FilteredActiveTexture(GLenum unit)
{
    // The unit is recorded before the check, so it is tracked even when the call is swallowed.
    // GL_TEXTURE1_ARB becomes 1.
    State().unit = unit - GL_TEXTURE0_ARB;
    if (Changes(Key(Entry::ActiveTexture, 0, 0), Value{unit}))
        Below().ActiveTextureARB(unit);
}

void FilteredClientActiveTexture(GLenum unit)
{
    State().clientUnit = unit - GL_TEXTURE0_ARB;
    if (Changes(Key(Entry::ClientActiveTexture, 0, 0), Value{unit}))
        Below().ClientActiveTextureARB(unit);
}

// The texture bound to the target of the current unit, when known.
bool BoundTexture(GLenum target, GLuint& texture)
{
    // False when nothing has been bound on this unit through the filter since the last forget; the
    // caller then passes the call on without keeping it.
    const auto it = State().values.find(Key(Entry::Binding, State().unit, target));
    if (it == State().values.end())
        return false;
    texture = it->second[0];
    return true;
}

void FilteredBindTexture(GLenum target, GLuint texture)
{
    // An enum too wide for the key short-circuits, so the call is passed on and nothing is kept.
    if (!Keyable(target) || Changes(Key(Entry::Binding, State().unit, target), Value{texture}))
        Below().BindTexture(target, texture);
}

void FilteredTexParameteri(GLenum target, GLenum name, GLint value)
{
    GLuint texture = 0;
    // The parameters of texture 0 are not kept: each target has one.
    const bool kept = Keyable(name) && BoundTexture(target, texture) && texture != 0;
    // The key holds unit 0 and the texture name, so a parameter set once is known wherever that
    // texture is later bound.
    if (!kept || Changes(Key(Entry::TextureParameter, 0, name, texture), Value{static_cast<uint32_t>(value)}))
        Below().TexParameteri(target, name, value);
}

void FilteredTexEnvi(GLenum target, GLenum name, GLint value)
{
    const bool kept = target == GL_TEXTURE_ENV && Keyable(name);
    // Only GL_TEXTURE_ENV values are kept, one set per unit.
    if (!kept || Changes(Key(Entry::TextureEnvironment, State().unit, name), Value{static_cast<uint32_t>(value)}))
        Below().TexEnvi(target, name, value);
}

// Deleted textures leave their bindings (OpenGL binds 0 instead) and their
// parameters, which a new texture of the same name does not have.
void FilteredDeleteTextures(GLsizei count, const GLuint* textures)
{
    auto& values = State().values;
    for (GLsizei i = 0; i < count; ++i) {
        const GLuint texture = textures[i];
        // The whole map is scanned once for each deleted name.
        for (auto it = values.begin(); it != values.end();) {
            const Entry entry = static_cast<Entry>(it->first >> 56);
            // A key's low 32 bits are its texture name.
            const bool parameter = entry == Entry::TextureParameter && static_cast<GLuint>(it->first) == texture;
            if (parameter)
                it = values.erase(it);
            else {
                if (entry == Entry::Binding && it->second[0] == texture)
                    it->second[0] = 0;
                ++it;
            }
        }
    }
    // Deletion is always passed on, after the kept values are updated.
    Below().DeleteTextures(count, textures);
}

void FilteredBlendFunc(GLenum source, GLenum destination)
{
    if (Changes(Key(Entry::BlendFunction, 0, 0), Value{source, destination}))
        Below().BlendFunc(source, destination);
}

void FilteredAlphaFunc(GLenum function, GLclampf reference)
{
    // The reference joins the function in the value through its bits.
    if (Changes(Key(Entry::AlphaFunction, 0, 0), Value{function, Bits(reference)}))
        Below().AlphaFunc(function, reference);
}

void FilteredDepthMask(GLboolean flag)
{
    if (Changes(Key(Entry::DepthMask, 0, 0), Value{flag}))
        Below().DepthMask(flag);
}

void FilteredDepthFunc(GLenum function)
{
    if (Changes(Key(Entry::DepthFunction, 0, 0), Value{function}))
        Below().DepthFunc(function);
}

void FilteredCullFace(GLenum mode)
{
    if (Changes(Key(Entry::CullFace, 0, 0), Value{mode}))
        Below().CullFace(mode);
}

void FilteredShadeModel(GLenum mode)
{
    if (Changes(Key(Entry::ShadeModel, 0, 0), Value{mode}))
        Below().ShadeModel(mode);
}

void FilteredLightModelf(GLenum name, GLfloat value)
{
    if (!Keyable(name) || Changes(Key(Entry::LightModel, 0, name), Value{Bits(value)}))
        Below().LightModelf(name, value);
}

void FilteredLightModelfv(GLenum name, const GLfloat* values)
{
    // Only the ambient colour's four values are known to be read.
    const bool kept = name == GL_LIGHT_MODEL_AMBIENT;
    // The other vector parameters are passed on without being kept.
    if (!kept
        || Changes(Key(Entry::LightModel, 0, name),
                   Value{Bits(values[0]), Bits(values[1]), Bits(values[2]), Bits(values[3])}))
        Below().LightModelfv(name, values);
}

void FilteredMatrixMode(GLenum mode)
{
    if (Changes(Key(Entry::MatrixMode, 0, 0), Value{mode}))
        Below().MatrixMode(mode);
}

bool ClientArrayChanges(GLenum array, bool on)
{
    if (!Keyable(array))
        return true;
    // Only texture coordinate arrays are per client unit; the other arrays share unit 0.
    const GLenum unit = array == GL_TEXTURE_COORD_ARRAY ? State().clientUnit : 0;
    return Changes(Key(Entry::ClientArray, unit, array), Value{on ? 1u : 0u});
}

void FilteredEnableClientState(GLenum array)
{
    if (ClientArrayChanges(array, true))
        Below().EnableClientState(array);
}

void FilteredDisableClientState(GLenum array)
{
    if (ClientArrayChanges(array, false))
        Below().DisableClientState(array);
}

} // namespace

// Seventeen entries are always replaced, and the two unit selections only when present; every
// other entry goes straight to whatever the table already holds.
void FilterStateCalls(GLFunctions& table)
{
    table.Enable = &FilteredEnable;
    table.Disable = &FilteredDisable;
    table.BindTexture = &FilteredBindTexture;
    table.TexParameteri = &FilteredTexParameteri;
    table.TexEnvi = &FilteredTexEnvi;
    table.DeleteTextures = &FilteredDeleteTextures;
    table.BlendFunc = &FilteredBlendFunc;
    table.AlphaFunc = &FilteredAlphaFunc;
    table.DepthMask = &FilteredDepthMask;
    table.DepthFunc = &FilteredDepthFunc;
    table.CullFace = &FilteredCullFace;
    table.ShadeModel = &FilteredShadeModel;
    table.LightModelf = &FilteredLightModelf;
    table.LightModelfv = &FilteredLightModelfv;
    table.MatrixMode = &FilteredMatrixMode;
    table.EnableClientState = &FilteredEnableClientState;
    table.DisableClientState = &FilteredDisableClientState;
    // The unit selections exist only where the driver offers them.
    if (table.ActiveTextureARB)
        table.ActiveTextureARB = &FilteredActiveTexture;
    if (table.ClientActiveTextureARB)
        table.ClientActiveTextureARB = &FilteredClientActiveTexture;
}

// The kept values describe what the old target received, so they are forgotten.
const GLFunctions* SetFilteredCallTarget(const GLFunctions* target)
{
    const GLFunctions* previous = Target();
    Target() = target;
    ForgetFilteredState();
    return previous;
}

void SetFilterRoute(DrawRoute route)
{
    // The map is left as it is, because values kept under the reference route are still exact.
    Route() = route;
}

void ForgetFilteredState()
{
    // Also resets both selected units to 0.
    State() = FilterState();
}

} // namespace Renderer
