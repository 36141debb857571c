/*
 * Sizes and copies single files through ZFileStream; a failed open becomes -1 for the size but
 * reaches the caller of a copy.
 */
#include <limits>

#include "core/ZException.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

int64_t ZFile::GetFileSize(const ZString& path) {
  try {
    // Only the size is wanted, so no size is too large.
    ZFileStream file;
    return file.OpenRegularFile(path, std::numeric_limits<int64_t>::max());
  } catch (const ZException&) {
    return -1;
  }
}

void ZFile::Copy(const ZString& source, const ZString& destination, int64_t maxBytes) {
  ZFileStream from;
  from.OpenRegularFile(source, maxBytes);
  // Opened after the source, so that a refused source leaves the destination untouched.
  ZFileStream to(destination, ZFileStream::kWrite | ZFileStream::kCreate);
  constexpr int64_t kPiece = 65536;
  unsigned char buffer[kPiece];
  for (;;) {
    const int64_t got = from.Read(buffer, kPiece);
    if (got <= 0) break;
    to.Write(buffer, got);
    // 65636 bytes end here after pieces of 65536 and 100.
    if (got < kPiece) break;
  }
  from.Close();
  to.Close();
}
