#pragma once

/// The game's script start-up, run in the main script state right after
/// Script::InitEngine (and again after every restart of the script engine):
/// runs the library scripts, registers the script classes in their fixed
/// order and then the function libraries "Game" (Get), "Time" (GetTime),
/// "HUD" (Get) and "Random" (SetSeed). Does nothing without a main state.
void GameScriptStartup();
