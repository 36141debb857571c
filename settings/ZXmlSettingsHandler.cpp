#include "settings/ZXmlSettingsHandler.h"

#include <algorithm>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlReader.h"
#include "system/ZStream.h"
#include "system/ZZlibStream.h"

namespace {

constexpr int32_t kLineBlockBytes = 1024;
constexpr int32_t kTextOutsideArgument = 32;

// The stream's bytes for the codec, counted against the document byte
// limit so that a small compressed input cannot unfold into unbounded text.
class LimitedStreamSource final : public ZCodecSource {
 public:
  LimitedStreamSource(ZStream& stream, int64_t maxBytes, int64_t* total)
      : ZCodecSource(kLineBlockBytes), stream_(stream), maxBytes_(maxBytes), total_(*total) {}

  int64_t ReadBytes(void* data, int64_t size) override {
    const int64_t n = stream_.Read(data, size);
    if (n > 0) {
      total_ += n;
      if (total_ > maxBytes_) ZDocumentLimits::RaiseTooLarge();
    }
    return n;
  }

 private:
  ZStream& stream_;
  int64_t maxBytes_;
  int64_t& total_;
};

[[noreturn]] void RaiseTextAfterRoot(int32_t line) {
  ZFormatter message(ZString("Invalid file contents. Text after the end of the document's root element on line {0}."));
  message.AddInteger(line);
  throw ZXmlDocumentEndError(message.Result(), kErrorReadWrite);
}

// What may follow the root's end tag: blanks, comments and processing
// instructions, to the end of the input.
void ReadToDocumentEnd(ZXmlReader& reader) {
  while (reader.SkipBlanks()) {
    const int32_t line = reader.Line();
    if (reader.Peek() != u'<') RaiseTextAfterRoot(line);
    reader.Advance();
    const char16_t special = reader.ReadSpecial();
    if (special == u'!') {
      if (!reader.SkipBlanks() || reader.Peek() != u'-') RaiseTextAfterRoot(line);
      reader.Advance();
      reader.ReadUntilSequence(ZString("-->"));
      continue;
    }
    if (special != 0) RaiseTextAfterRoot(line);
    const ZString name = reader.ReadName();
    if (name.IsEmpty() || name.At(0) != u'?') RaiseTextAfterRoot(line);
    // "<?name?>" leaves only its ">"; otherwise the instruction runs to "?>".
    if (name.Length() > 1 && name.At(name.Length() - 1) == u'?' && reader.SkipBlanks() && reader.Peek() == u'>')
      reader.Advance();
    else
      reader.ReadUntilSequence(ZString("?>"));
  }
}

// LoadXml; *bytesRead counts the bytes taken from the stream, also when it
// raises.
void LoadXmlInto(ZDataNode& node, ZStream& stream, int64_t* bytesRead) {
  node.Clear();
  ZDataNodeXmlHandler handler(node);
  const ZCodec* codec = ZCodec::Find(ZString("utf-8"));
  LimitedStreamSource source(stream, ZDocumentLimits::MaxBytes(), bytesRead);
  codec->ReadHeader(source);
  ZXmlReader reader(source, codec);
  if (!handler.Parse(reader)) throw ZException(ZString("Error parsing a XML file."));
  if (const ZDataNode* open = handler.OpenNode()) {
    ZFormatter message(
        ZString("Invalid file contents. The document ends on line {0} before the element '{1}' is closed."));
    message.AddInteger(reader.Line());
    message.AddString(open->Name());
    throw ZXmlDocumentEndError(message.Result(), kErrorReadWrite);
  }
  if (handler.RootClosed()) ReadToDocumentEnd(reader);
  if (node.Name().IsEmpty()) throw ZException(ZString("The XML does not contain any elements."));
}

}  // namespace

ZDataNodeXmlHandler::ZDataNodeXmlHandler(ZDataNode& root) : root_(&root), maxRecords_(ZDocumentLimits::MaxRecords()) {}

void ZDataNodeXmlHandler::CountRecords(int64_t count) {
  records_ += count;
  if (records_ > maxRecords_) ZDocumentLimits::RaiseTooManyRecords();
}

bool ZDataNodeXmlHandler::OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) {
  if (closing) {
    // An end tag before the root opened closes nothing and is refused.
    if (current_ == nullptr || ZCompareNamesNoCase(name, current_->Name()) != 0)
      throw ZException(ZString("Invalid file contents. Invalid closing element name."), kErrorReadWrite);
    // The root's end tag ends the document, also for a root that is a
    // sub-item of a larger tree: its parent is not this document's.
    if (current_ == root_) {
      current_ = nullptr;
      rootClosed_ = true;
      return true;
    }
    current_ = current_->Parent();
    return false;
  }

  CountRecords(1 + static_cast<int64_t>(attributes.size()));
  if (current_ == nullptr) {
    current_ = root_;
    root_->SetName(name);
  } else {
    current_ = current_->AppendSubItem(name);
  }
  for (ZXmlAttribute& a : attributes) {
    ZVariant value(a.value);
    current_->AppendAttribute(ZHashedName(a.name), value);
  }
  attributes.clear();
  return false;
}

bool ZDataNodeXmlHandler::OnText(const ZString& text) {
  ZString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) return false;
  if (current_ == nullptr) {
    ZFormatter message(ZString("Text outside of any element. '{0}'"));
    message.AddString(trimmed.Mid(0, kTextOutsideArgument));
    throw ZException(message.Result());
  }
  ZVariant& value = current_->Value();
  if (!value.IsEmpty()) value.AppendText(ZString(" "));
  value.AppendText(trimmed);
  return false;
}

void ZDataNode::LoadXml(ZStream& stream) {
  int64_t bytesRead = 0;
  LoadXmlInto(*this, stream, &bytesRead);
}

void ZDataNode::LoadXmlFromStream(ZStream& stream) {
  int64_t start = 0;
  try {
    start = stream.GetPosition();
  } catch (const ZException&) {
    start = 0;
  }
  int64_t inflated = 0;
  try {
    ZZlibStream inflating;
    inflating.Open(&stream, false, 100);
    LoadXmlInto(*this, inflating, &inflated);
    inflating.Close();
    return;
  } catch (const ZException&) {
    // Once the zlib data gave text, the document was compressed and its
    // complaint is the real one; reading the zlib bytes as text would only
    // hide it (and would slip past the limits a refusal reported).
    if (inflated > 0) throw;
  }
  stream.Seek(start, kSeekStart);
  int64_t bytesRead = 0;
  LoadXmlInto(*this, stream, &bytesRead);
}
