#pragma once

namespace PAL {

/// The running executable's file name (the part of its path after the last
/// separator). The text lives in a process-wide buffer that every call
/// overwrites.
const char* GetExecutableName();

/// The running executable's directory, without a trailing separator: the
/// root of every resource and save path. The text lives in a process-wide
/// buffer that every call overwrites.
const char* GetExecutableDirectory();

} // namespace PAL
