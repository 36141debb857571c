// The messages a file stream and the console stream (a file stream on the
// standard handles) raise with, through ZFileStream::RaiseFileError: {0} is
// the file's path, {1} the system's error text.
//
//   zfilestream::kWriteFailed   a write that did not go through
//   zfilestream::kSeekFailed    a seek, or a size, that the system refused
#pragma once

namespace zfilestream {

constexpr const char* kWriteFailed = "Error writing to file \"{0}\", error \"{1}\".";
constexpr const char* kSeekFailed = "Error performing seek \"{0}\", error \"{1}\".";

}  // namespace zfilestream
