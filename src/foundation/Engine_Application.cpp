/*
 * Empty default hooks and shared static state for the application. The constructor stores this as
 * the singleton, Exit posts the quit message, and the exit code lives in a file-level variable.
 */
#include "Engine_Application.h"

#include "PAL_MessagePump.h"

namespace Engine {

namespace {

Application* instance = nullptr;
int exitCode = 0;

} // namespace

Application::Application()
{
    instance = this;
}

Application::~Application() = default;

void Application::BeginFrame()
{
}

void Application::Frame()
{
}

void Application::EndFrame()
{
}

void Application::Shutdown()
{
}

void Application::OnDisplayLost()
{
}

Application* Application::GetInstance()
{
    return instance;
}

void Application::Exit()
{
    PAL::PostQuit();
}

void Application::SetExitCode(int code)
{
    exitCode = code;
}

int Application::ExitCode()
{
    return exitCode;
}

} // namespace Engine
