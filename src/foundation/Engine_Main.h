#pragma once
#include "Core_ObjectPtr.h"

namespace Engine { class Application; }

/// The game's application factory, defined by the game: fills the empty
/// reference with the application object (an Engine::Application). The
/// command line is not read.
void CreateApplication(Core::ObjectPtr& application, const char* commandLine);

/// The program's main function: starts the core, obtains the application
/// from CreateApplication and runs the frame loop (pending messages, then
/// BeginFrame, Frame and EndFrame) until the quit message arrives; then
/// calls Shutdown once, releases the application and stops the core.
/// Returns the application's exit code (Application::SetExitCode, 0 unless
/// set), or 1 when the factory produced no application.
int EngineMain(const char* commandLine);
