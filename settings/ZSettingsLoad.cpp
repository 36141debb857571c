// Loading and saving whole settings documents in any stored form.
#include <algorithm>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "settings/ZDocumentPieces.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlSettingsHandler.h"
#include "settings/ZZbxAttempt.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"
#include "system/ZZlibMeasure.h"
#include "system/ZZlibStream.h"

namespace {

using zsettings::kPieceBytes;

int64_t PositionOrZero(ZStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

[[noreturn]] void RaiseNoStoredForm() {
  throw ZException(ZString("Invalid file contents. The data is in none of the stored forms of a settings document."),
                   kErrorReadWrite);
}

enum class ZUnfoldedForm { kNone, kZbx, kXml };

thread_local int64_t tLastInflatedBytes = 0;

// True when the zlib stream at position is measured to unfold beyond
// maxBytes; the stream is back where it was either way. False as well when
// the measurement cannot tell (the inflating goes on and decides).
bool MeasuredBeyond(ZStream& stream, int64_t position, int64_t maxBytes) {
  int64_t resume = 0;
  try {
    resume = stream.GetPosition();
  } catch (const ZException&) {
    return false;
  }
  stream.Seek(position, kSeekStart);
  const int64_t unfolded = MeasureZlibUnfolding(stream, maxBytes);
  stream.Seek(resume, kSeekStart);
  return unfolded > maxBytes;
}

// The form that the first unfolded bytes announce: ZBX by its header, XML
// by the '<' of its first tag behind nothing but blanks (and a UTF-8
// byte-order mark). A compressed document never starts otherwise, and
// telling it from the first piece keeps data that unfolds into runs of
// anything else from being inflated any further.
ZUnfoldedForm FormOf(const uint8_t* bytes, int64_t n) {
  if (n >= 4 && bytes[0] == 0x00 && bytes[1] == 'Z' && bytes[2] == 'B' && bytes[3] == 'X') return ZUnfoldedForm::kZbx;
  int64_t i = 0;
  if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < n && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return i < n && bytes[i] == '<' ? ZUnfoldedForm::kXml : ZUnfoldedForm::kNone;
}

// Inflates the stream's data from position. kNone when it holds no zlib
// data (which no plain form ever begins like); else the whole unfolded
// document is in data. Zlib data that unfolds into neither form is refused
// after its first piece; unfolding beyond the bound for storedBytes, or
// zlib data damaged after the first piece, raises too.
//
// The first quarter of the bound (at least kUnfoldSlackBytes) is kept as
// it comes, so a document that unfolds up to 16 times its size, or to
// 1 MiB (every real one), is inflated once. Past that quarter the stored
// bytes are measured (MeasureZlibUnfolding: decoded, not unfolded, a few
// milliseconds for a crafted chunk that would take tens to inflate to its
// bound) and a document measured beyond its bound is refused at once.
// Otherwise the rest is only counted as it inflates: a crafted document is
// refused having touched no more memory than that quarter, and one within
// its bound is inflated a second time, straight into a buffer of its exact
// size.
ZUnfoldedForm InflateDocument(ZStream& stream, int64_t position, int64_t storedBytes, ZBuffer& data) {
  const int64_t maxBytes = ZDocumentLimits::MaxUnfoldedBytes(storedBytes);
  const int64_t keepBytes = std::min(maxBytes, std::max(maxBytes / 4, ZDocumentLimits::kUnfoldSlackBytes));
  ZZlibStream inflating;
  inflating.Open(&stream, false, 100);
  data.Resize(kPieceBytes);
  int64_t size = 0;
  tLastInflatedBytes = 0;
  try {
    size = inflating.Read(data.Data(), kPieceBytes);
  } catch (const ZException&) {
    return ZUnfoldedForm::kNone;
  }
  const ZUnfoldedForm form = FormOf(data.Data(), size);
  if (form == ZUnfoldedForm::kNone) RaiseNoStoredForm();
  int64_t kept = size;
  ZBuffer counted;
  for (int64_t n = size; n == kPieceBytes; size += n) {
    tLastInflatedBytes = size;
    if (size > maxBytes) ZDocumentLimits::RaiseUnfoldsTooFar(storedBytes);
    if (kept < keepBytes) {
      if (data.Size() - kept < kPieceBytes) data.Resize(std::min(data.Size() * 2, keepBytes + kPieceBytes));
      n = inflating.Read(data.Data() + kept, kPieceBytes);
      kept += n;
    } else {
      if (counted.IsEmpty()) {
        if (MeasuredBeyond(stream, position, maxBytes)) ZDocumentLimits::RaiseUnfoldsTooFar(storedBytes);
        counted.Resize(kPieceBytes);
      }
      n = inflating.Read(counted.Data(), kPieceBytes);
    }
  }
  tLastInflatedBytes = size;
  if (size > maxBytes) ZDocumentLimits::RaiseUnfoldsTooFar(storedBytes);
  inflating.Close();
  if (kept < size) {
    counted.Free();
    stream.Seek(position, kSeekStart);
    inflating.Open(&stream, false, 100);
    data.Free();
    data.Resize(size);
    int64_t got = 0;
    for (int64_t n = 1; got < size && n > 0; got += n) n = inflating.Read(data.Data() + got, size - got);
    tLastInflatedBytes += got;
    if (got != size) throw ZException(ZString("Source compressed stream has invalid content."), kErrorReadWrite);
    inflating.Close();
  }
  data.Resize(size);
  return form;
}

// Every stored form in turn, compressed ones first: what LoadFromStream
// does before a failure drops the node.
void LoadAnyForm(ZDataNode& node, ZStream& stream, int64_t storedBytes) {
  const int64_t position = PositionOrZero(stream);
  {
    ZBuffer unfolded;
    const ZUnfoldedForm form = InflateDocument(stream, position, storedBytes, unfolded);
    if (form == ZUnfoldedForm::kZbx) {
      node.Clear();
      node.ReadZbx(unfolded, 4);
      return;
    }
    if (form == ZUnfoldedForm::kXml) {
      ZBlockStream text;
      text.AttachBuffer(unfolded);
      node.LoadXml(text);
      return;
    }
  }
  stream.Seek(position, kSeekStart);
  bool recognised = false;
  try {
    if (zbx::TryLoad(node, stream, recognised)) return;
  } catch (const ZException&) {
    // A ZBX document that fails is damaged, not XML: its own error says why.
    if (recognised) throw;
  }
  stream.Seek(position, kSeekStart);
  try {
    node.LoadXml(stream);
    return;
  } catch (const ZXmlDocumentEndError&) {
    // XML to its root's end, or cut inside it: no other form reads it, and
    // the line the reader names is what the user needs.
    throw;
  } catch (const ZException&) {
    // Not XML either; the text form is tried next.
  }
  stream.Seek(position, kSeekStart);
  uint8_t first = 0;
  if (stream.Read(&first, 1) != 1) ZStream::RaiseStreamReadError();
  if (first != '$') RaiseNoStoredForm();
  ZString text;
  stream.ReadTextLine(text);
  ZBlockStream decoded;
  Base64Decode(decoded, text, false);
  decoded.Seek(0, kSeekStart);
  // The decoded bytes are the stored document now.
  LoadAnyForm(node, decoded, storedBytes < 0 ? storedBytes : decoded.GetSize());
}

}  // namespace

int64_t ZDocumentLimits::LastInflatedBytes() { return tLastInflatedBytes; }

void ZDataNode::LoadFromStream(ZStream& stream, int64_t storedBytes) {
  try {
    LoadAnyForm(*this, stream, storedBytes);
  } catch (...) {
    // A refused document is dropped whole, and with it whatever of the
    // pools' memory it took.
    Clear();
    ZDataNodePool::ReleaseUnusedBlocks();
    throw;
  }
}

void ZDataNode::LoadFromFile(const ZString& path, int64_t maxBytes) {
  ZFileStream file;
  const int64_t size = file.OpenRegularFile(path, maxBytes < 0 ? ZDocumentLimits::MaxBytes() : maxBytes);
  LoadFromStream(file, size);
  file.Close();
}

void ZDataNode::SaveToFile(const ZString& path, bool compress) const {
  if (IsZbxDisabled()) {
    SaveXmlToFile(path, compress);
    return;
  }
  // The whole document is serialised before the file is touched.
  ZBlockStream document;
  SaveZbx(document, compress);
  ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
  file.Write(document.Data(), document.GetSize());
  file.Close();
}

void ZDataNode::SaveXmlToFile(const ZString& path, bool compress) const {
  ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
  SaveXml(file, compress);
  file.Close();
}

ZString ZDataNode::SaveToText() const {
  ZBlockStream document;
  SaveZbx(document, true);
  ZString text;
  Base64EncodeStream(document, text, true, true);
  return text;
}
