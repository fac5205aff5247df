#pragma once
#include <string>

/// The folder that holds the project's "Resources" folder (with the real
/// library scripts): the build folder, which links to it, or the source
/// tree. Found by walking up from the working directory and from the test
/// executable's directory; empty when there is none. Tests hand it to
/// PAL::SetResourceRoot.
std::string FindProjectResourceRoot();
