// The one way the program writes a file: the new content goes to a uniquely
// named temporary file in the target's folder, is flushed and synced, and is
// then renamed over the target. A failure leaves the old file byte-identical.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Replaces the content of `path` with `data`. The old file's permissions are
// kept (a new file gets the usual 0666 less the umask); a symbolic link is
// written through to its target, so the link stays a link. Returns false and
// fills `error` (when given) on failure.
bool WriteFileReplacing(const std::string& path, std::string_view data, std::string* error = nullptr);

// Test seam: when set, called before each step ("open", "write", "sync",
// "rename"); returning false makes that step fail as a device error would.
using FileWriteFaultHook = std::function<bool(std::string_view step)>;
void SetFileWriteFaultHook(FileWriteFaultHook hook);
