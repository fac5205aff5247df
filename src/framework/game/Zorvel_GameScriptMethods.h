/*
 * Provides one macro that expands to a comma-separated run of brace initialisers. Each initialiser
 * pairs the name a script calls with a pointer to the matching Script-prefixed member of the class
 * passed as the argument. Every entry ends in a comma, the last one included, so the expansion can
 * open an initialiser list and the subclass's own entries or the null terminator can follow it
 * directly. A table that begins with this expansion starts with these entries in exactly this
 * order.
 */
#pragma once
// The Game's script methods in their fixed order. The game's subclass, which
// registers its own script class, repeats them at the head of its table:
//
//   const Script::MethodEntry<MyGame> MyGame::ScriptMethods[] = {
//       ZORVEL_GAME_SCRIPT_METHODS(MyGame)
//       {nullptr, nullptr},
//   };
#include "Zorvel_Game.h"

// Class must declare or inherit every member listed, because each pointer is formed as
// &Class::Name; if one is missing, the table does not compile, so adding an entry here means
// adding the member too. Scripts see the quoted string, not the member name: "Exit" reaches
// ScriptExit, and renaming a string changes the script interface without any change to the C++
// side.
#define ZORVEL_GAME_SCRIPT_METHODS(Class) \
    {"ObjectFunction", &Class::ScriptObjectFunction}, \
    {"SetTitle", &Class::ScriptSetTitle}, \
    {"GetTitle", &Class::ScriptGetTitle}, \
    {"SetIcon", &Class::ScriptSetIcon}, \
    {"GetIcon", &Class::ScriptGetIcon}, \
    {"GetDirectory", &Class::ScriptGetDirectory}, \
    {"GetExecutableName", &Class::ScriptGetExecutableName}, \
    {"GetExecutableNameNoExtension", &Class::ScriptGetExecutableNameNoExtension}, \
    {"GetCurrentLevel", &Class::ScriptGetCurrentLevel}, \
    {"GetCurrentLevelIndex", &Class::ScriptGetCurrentLevelIndex}, \
    {"GetLevelsCount", &Class::ScriptGetLevelsCount}, \
    {"GoToLevel", &Class::ScriptGoToLevel}, \
    {"GoToNextLevel", &Class::ScriptGoToNextLevel}, \
    {"GoToPreviousLevel", &Class::ScriptGoToPreviousLevel}, \
    {"GoToLastLevel", &Class::ScriptGoToLastLevel}, \
    {"GoToFirstLevel", &Class::ScriptGoToFirstLevel}, \
    {"GoToStartingLevel", &Class::ScriptGoToStartingLevel}, \
    {"RestartLevel", &Class::ScriptRestartLevel}, \
    {"Save", &Class::ScriptSave}, \
    {"Load", &Class::ScriptLoad}, \
    {"GetCollisionEngine", &Class::ScriptGetCollisionEngine}, \
    {"GetPhysicsEngine", &Class::ScriptGetPhysicsEngine}, \
    {"GetSoundEngine", &Class::ScriptGetSoundEngine}, \
    {"GetNetworkEngine", &Class::ScriptGetNetworkEngine}, \
    {"GetSceneGraph", &Class::ScriptGetSceneGraph}, \
    {"SetMasterVolume", &Class::ScriptSetMasterVolume}, \
    {"GetMasterVolume", &Class::ScriptGetMasterVolume}, \
    {"GetResolutionWidth", &Class::ScriptGetResolutionWidth}, \
    {"GetResolutionHeight", &Class::ScriptGetResolutionHeight}, \
    {"AddCollisionAssets", &Class::ScriptAddCollisionAssets}, \
    {"GetCollisionAssets", &Class::ScriptGetCollisionAssets}, \
    {"NetworkStart", &Class::ScriptNetworkStart}, \
    {"NetworkShutdown", &Class::ScriptNetworkShutdown}, \
    {"HostNetworkGame", &Class::ScriptHostNetworkGame}, \
    {"JoinNetworkGame", &Class::ScriptJoinNetworkGame}, \
    {"IsNetworkGame", &Class::ScriptIsNetworkGame}, \
    {"IsServer", &Class::ScriptIsServer}, \
    {"GetOnlineSessionsCount", &Class::ScriptGetOnlineSessionsCount}, \
    {"GetOnlineSession", &Class::ScriptGetOnlineSession}, \
    {"ReplayRecordingStart", &Class::ScriptReplayRecordingStart}, \
    {"ReplayRecordingStop", &Class::ScriptReplayRecordingStop}, \
    {"ReplayStart", &Class::ScriptReplayStart}, \
    {"ReplayStop", &Class::ScriptReplayStop}, \
    {"SetDesiredFrameRate", &Class::ScriptSetDesiredFrameRate}, \
    {"LockFrameRate", &Class::ScriptLockFrameRate}, \
    {"IsFrameRateLocked", &Class::ScriptIsFrameRateLocked}, \
    {"GetDesiredFrameRate", &Class::ScriptGetDesiredFrameRate}, \
    {"GetCurrentFrameRate", &Class::ScriptGetCurrentFrameRate}, \
    {"GetKeyboard", &Class::ScriptGetKeyboard}, \
    {"GetMouse", &Class::ScriptGetMouse}, \
    {"SetVSync", &Class::ScriptSetVSync}, \
    {"IsVSync", &Class::ScriptIsVSync}, \
    {"ToggleFullScreen", &Class::ScriptToggleFullScreen}, \
    {"IsFullScreen", &Class::ScriptIsFullScreen}, \
    {"AutoToggleFullScreen", &Class::ScriptAutoToggleFullScreen}, \
    {"Exit", &Class::ScriptExit}, \
    {"GetReplayFiles", &Class::ScriptGetReplayFiles}, \
    {"GetSavedGames", &Class::ScriptGetSavedGames}, \
    {"SetOneWayCollision", &Class::ScriptSetOneWayCollision}, \
    {"AddManagedObject", &Class::ScriptAddManagedObject},
