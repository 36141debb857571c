// Loading audio files from disk: each Load opens the file, runs its stream
// reader and closes the file on every path (the stream's destructor).
//
// Every file is outside input and the path is the user's pick: it is
// opened as given (no shell, no pattern expansion), and only a regular
// file is read, so a FIFO cannot hold the loading thread and a device
// cannot feed it without end.
#include <string>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "system/ZFileStream.h"

namespace {

constexpr int32_t kWholeFile = 2147483647;

// The extension of the path's last component, in lower case ASCII; empty
// without a dot. Both separators end a component: a name picked on either
// system reads the same.
std::u16string LowerExtension(const ZString& path) {
  const std::u16string p = path.ToU16();
  const size_t slash = p.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? p : p.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1);
  for (char16_t& ch : extension)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
  return extension;
}

}  // namespace

void ZSampleBuffer::LoadFile(const ZString& path) {
  const std::u16string extension = LowerExtension(path);
  if (extension == u"wav") return LoadWAV(path);
  if (extension.compare(0, 3, u"aif") == 0) return LoadAIFF(path);
  if (extension == u"zaf") return LoadZAF(path);
  if (extension == u"flac") return LoadFLAC(path, kWholeFile);
  if (extension == u"mp3") return LoadMP3(path);
  // Any other extension: the readers in turn, each after the one before
  // raised. MPEG audio has no signature to refuse other data by, so it
  // comes last and only for its own extensions.
  if (!LoadsWith(&ZSampleBuffer::LoadWAV, path) && !LoadsWith(&ZSampleBuffer::LoadAIFF, path) &&
      !LoadsWith(&ZSampleBuffer::LoadZAF, path) && !LoadsWith(&ZSampleBuffer::LoadWholeFLAC, path)) {
    if (extension != u"mpg" && extension != u"mpeg") {
      ZFormatter message(ZString("Unknown audio format {0}."));
      message.AddString(path);
      throw ZException(message.Result());
    }
    LoadMP3(path);
  }
  if (length_ < 1) throw ZException(ZString("Empty audio file."));
}

void ZSampleBuffer::LoadWAV(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxAudioFileBytes);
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

void ZSampleBuffer::LoadAIFF(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxAudioFileBytes);
  ReadAIFF(file);
}

void ZSampleBuffer::LoadZAF(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxAudioFileBytes);
  ReadZAF(file);
}

void ZSampleBuffer::LoadWholeFLAC(const ZString& path) { LoadFLAC(path, kWholeFile); }

bool ZSampleBuffer::LoadsWith(void (ZSampleBuffer::*load)(const ZString&), const ZString& path) {
  // Any failure, not only ZException, passes on to the next reader.
  try {
    (this->*load)(path);
    return true;
  } catch (...) {
    return false;
  }
}

void ZSampleBuffer::LoadFLAC(const ZString& path, int32_t maximumLength) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxAudioFileBytes);
  ReadFLAC(file, maximumLength);
}

void ZSampleBuffer::LoadMP3(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxAudioFileBytes);
  ReadMP3(file);
}
