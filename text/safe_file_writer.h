// Replaces a file's content all at once: the new content goes to a temporary file in the same
// folder, is flushed to disk, and only then takes the file's place.
#pragma once

#include <functional>
#include <string>

#include "base/stream.h"

namespace tintora {

class TSafeFileWriter {
public:
    // Resolves `fileName` through symbolic links, calls `produce` with a stream on a temporary
    // file beside the target, then flushes, syncs, gives it the target's permissions (or the
    // default ones for a new file) and renames it over the target. When `produce` throws or
    // any step fails, the temporary file is removed and the target is left as it was. A file
    // that cannot be created raises EFCreateError "Cannot create file \"%s\""; a failed write
    // raises EFileSaveError "Could not save text to stream".
    static void Write(const std::string& fileName, const std::function<void(TStream&)>& produce);

    // The path that a save to `fileName` really writes (symbolic links followed).
    static std::string ResolveTarget(const std::string& fileName);
};

}  // namespace tintora
