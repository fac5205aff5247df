#include "Core_MakerScope.h"

namespace Core {

namespace {

// The scopes of each kind open on this thread.
thread_local uint32_t t_gameScopes = 0;
thread_local uint32_t t_scriptScopes = 0;

uint32_t& ScopesOf(Maker maker)
{
    return maker == Maker::Game ? t_gameScopes : t_scriptScopes;
}

} // namespace

MakerScope::MakerScope(Maker maker) : maker_(maker) { ++ScopesOf(maker_); }

MakerScope::~MakerScope() { --ScopesOf(maker_); }

Maker MakerScope::Current()
{
    return t_gameScopes == 0 && t_scriptScopes != 0 ? Maker::Script : Maker::Game;
}

} // namespace Core
