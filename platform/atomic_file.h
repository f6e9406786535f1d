#pragma once
#include <cstddef>
#include <string>

namespace varkel::platform {

// Replaces `path` with exactly these bytes, or leaves it as it was: the bytes
// go to "PATH.tmp", are flushed to the disk, and only then renamed over
// `path`. A failed write (a full disk, say) removes the temporary file and
// never touches an existing `path`. False with the reason in `error`.
bool writeFileAtomically(const char* path, const void* bytes, size_t size, std::string& error);

}  // namespace varkel::platform
