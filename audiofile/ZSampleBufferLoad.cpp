// Loading audio files from disk: each Load opens the file, runs its stream
// reader and closes the file on every path (the stream's destructor).
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZFileStream.h"

void ZSampleBuffer::LoadWAV(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadWAV(file);
  try {
    file.Seek(0, kSeekStart);
    chunks_ = std::make_unique<ZWavChunkList>();
    chunks_->Read(file);
  } catch (const ZException&) {
    // The samples stand; the list keeps the chunks read before the fault.
  } catch (...) {
    ZReportSystemException("Load custom chunks");
  }
}
