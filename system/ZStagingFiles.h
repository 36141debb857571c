// The hidden files a create writes beside its target before it renames
// them into place (ZFileStream): ".<name>.~<eight hex digits>", so that the
// folder's owner recognises them next to the file they stand for. One that
// a save left behind (the process was killed between the create and the
// rename) holds a half-written copy and is of no use to anyone: the next
// save into that folder removes the ones of ours (regular files of this
// user) older than kStaleSeconds, and listings never show any.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZString.h"

namespace zstaging {

// A staging file's last write is never older than this while its save
// runs (each write touches it): an older one belongs to no running save.
constexpr int64_t kStaleSeconds = 60;

// The hidden name for a file's name (its last component) and a tag.
std::string StagingName(std::string_view name, uint32_t tag);
// Whether an entry's name (the system's bytes, or a framework text) has
// the shape of a staging file's.
bool IsStagingName(std::string_view name);
bool IsStagingName(const ZString& name);
// Removes the stale staging files of ours in the folder (the system's
// path; empty for the working folder). Nothing when it cannot be read;
// never raises.
void RemoveStaleStagingFiles(const std::string& folder);

}  // namespace zstaging
