#include "settings/ZXmlWriter.h"

#include <algorithm>
#include <string>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlEntities.h"
#include "system/ZCodecLines.h"
#include "system/ZStream.h"
#include "system/ZZlibStream.h"

namespace {

constexpr int32_t kMaxIndent = 32;
constexpr int32_t kChunkLength = 60;
constexpr int32_t kOutputBlockBytes = 1024;
constexpr int32_t kCompressQuality = 100;

bool IsNameBreaker(char16_t c) {
  return c <= 32 || c == u'!' || c == u'"' || c == u'/' || c == u'<' || c == u'=' || c == u'>';
}

[[noreturn]] void RaiseEmptyName() { throw ZException(ZString("XML entity cannot have empty name.")); }

// Tab runs of 0 to 33 tabs, built once per write.
class Indents {
 public:
  Indents() {
    std::u16string tabs;
    for (int32_t i = 0; i <= kMaxIndent + 1; ++i) {
      texts_[i] = ZString(tabs);
      tabs.push_back(u'\t');
    }
  }
  const ZString& operator[](int32_t depth) const { return texts_[std::clamp(depth, 0, kMaxIndent + 1)]; }

 private:
  ZString texts_[kMaxIndent + 2];
};

// The element's pieces, shared by both forms.
class ElementWriter {
 public:
  ElementWriter(ZCodecSink& out, const ZCodec& codec, const ZXmlEntityTable& table)
      : out_(out), codec_(codec), table_(table) {}

  void Text(const ZString& text) { codec_.WriteText(out_, text); }
  void Line(const ZString& text) { codec_.WriteLine(out_, text); }

  // "<", the name and the attributes.
  void StartTag(const ZDataNode& node) {
    if (node.Name().IsEmpty()) RaiseEmptyName();
    Text(ZString("<"));
    Text(EscapeXmlName(node.Name()));
    for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next()) {
      if (a->key.name.IsEmpty()) RaiseEmptyName();
      Text(ZString(" "));
      Text(EscapeXmlName(ZString(a->key.name)));
      Text(ZString("=\""));
      Text(table_.Escape(a->value.GetString()));
      Text(ZString("\""));
    }
  }

  void EndTag(const ZDataNode& node) {
    Text(ZString("</"));
    Text(EscapeXmlName(node.Name()));
    Text(ZString(">"));
  }

  // The escaped value text, empty for an empty value.
  ZString ValueText(const ZDataNode& node) const {
    return node.Value().IsEmpty() ? ZString() : table_.Escape(node.Value().GetString());
  }

 private:
  ZCodecSink& out_;
  const ZCodec& codec_;
  const ZXmlEntityTable& table_;
};

bool HasContent(const ZDataNode& node) { return node.SubItems().First() != nullptr || !node.Value().IsEmpty(); }

// The value in lines of at least 60 characters, each broken at the first
// blank at or after that length (the blank itself is not written).
void WriteValueLines(ElementWriter& w, const ZString& v, const ZString& indent) {
  const int32_t n = v.Length();
  int32_t s = 0;
  while (s < n) {
    w.Text(indent);
    int32_t b = n - s <= kChunkLength ? n : s + kChunkLength;
    while (b < n && v.At(b) != u' ') ++b;
    if (b >= n) {
      w.Line(s == 0 ? v : v.Mid(s, n - s));
      return;
    }
    w.Line(v.Mid(s, b - s));
    s = b + 1;
  }
}

void WriteDocument(const ZDataNode& root, ZStream& stream, bool compact) {
  const ZCodec* codec = ZCodec::Find(ZString("utf-8"));
  ZWriteBuffer out(stream, kOutputBlockBytes);
  codec->WriteHeader(out);
  codec->WriteLine(out, ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  ZXmlEntityTable table;
  table.BuildLookup();
  if (compact)
    WriteXmlCompact(root, out, *codec, table, 0);
  else
    WriteXmlIndented(root, out, *codec, table, 0);
  out.Flush();
}

}  // namespace

bool IsXmlNameWritable(const ZString& name) {
  const int32_t n = name.Length();
  if (n == 0 || name.At(0) == u'?') return false;
  for (int32_t i = 0; i < n; ++i)
    if (IsNameBreaker(name.At(i))) return false;
  return true;
}

ZString EscapeXmlName(const ZString& name) {
  if (name.IsEmpty() || IsXmlNameWritable(name)) return name;
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name.At(i);
    if (IsNameBreaker(c) || (i == 0 && c == u'?')) {
      out += u"_x";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(static_cast<char16_t>(kHex[(c >> shift) & 15]));
      out.push_back(u'_');
    } else {
      out.push_back(c);
    }
  }
  return ZString(out);
}

void CheckXmlWritable(const ZDataNode& root) {
  const int64_t maxRecords = ZDocumentLimits::MaxRecords();
  int64_t records = 0;
  int32_t level = 1;
  const ZDataNode* node = &root;
  for (;;) {
    if (level > ZDocumentLimits::kMaxDepth) ZDocumentLimits::RaiseTooDeep();
    if (node->Name().IsEmpty()) RaiseEmptyName();
    records += 1 + node->Attributes().Count();
    if (records > maxRecords) ZDocumentLimits::RaiseTooManyRecords();
    for (const ZAttribute* a = node->Attributes().First(); a; a = a->Next())
      if (a->key.name.IsEmpty()) RaiseEmptyName();
    if (node->SubItems().First()) {
      node = node->SubItems().First();
      ++level;
      continue;
    }
    while (node != &root && !node->Next()) {
      node = node->Parent();
      --level;
    }
    if (node == &root) return;
    node = node->Next();
  }
}

void WriteXmlIndented(const ZDataNode& top, ZCodecSink& out, const ZCodec& codec, const ZXmlEntityTable& table,
                      int32_t depth) {
  const Indents indents;
  ElementWriter w(out, codec, table);
  const ZDataNode* node = &top;
  int32_t d = depth;
  for (;;) {
    const int32_t indent = std::min(d, kMaxIndent);
    w.Text(indents[indent]);
    w.StartTag(*node);
    if (!HasContent(*node)) {
      w.Line(ZString("/>"));
    } else {
      w.Line(ZString(">"));
      const ZString v = w.ValueText(*node);
      if (!v.IsEmpty()) WriteValueLines(w, v, indents[indent + 1]);
      if (node->SubItems().First()) {
        node = node->SubItems().First();
        ++d;
        continue;
      }
      w.Text(indents[indent]);
      w.EndTag(*node);
      w.Line(ZString());
    }
    // Close every element whose last sub-item is done.
    while (node != &top && !node->Next()) {
      node = node->Parent();
      --d;
      w.Text(indents[std::min(d, kMaxIndent)]);
      w.EndTag(*node);
      w.Line(ZString());
    }
    if (node == &top) return;
    node = node->Next();
  }
}

void WriteXmlCompact(const ZDataNode& top, ZCodecSink& out, const ZCodec& codec, const ZXmlEntityTable& table,
                     int32_t depth) {
  ElementWriter w(out, codec, table);
  auto closeLine = [&](int32_t d) {
    if (d <= 1) w.Line(ZString());
  };
  const ZDataNode* node = &top;
  int32_t d = depth;
  for (;;) {
    w.StartTag(*node);
    if (!HasContent(*node)) {
      w.Text(ZString("/>"));
      closeLine(d);
    } else {
      w.Text(ZString(">"));
      const ZString v = w.ValueText(*node);
      if (!v.IsEmpty()) w.Text(v);
      if (node->SubItems().First()) {
        node = node->SubItems().First();
        ++d;
        continue;
      }
      w.EndTag(*node);
      closeLine(d);
    }
    while (node != &top && !node->Next()) {
      node = node->Parent();
      --d;
      w.EndTag(*node);
      closeLine(d);
    }
    if (node == &top) return;
    node = node->Next();
  }
}

void ZDataNode::SaveXml(ZStream& stream, bool compress, bool compact) const {
  CheckXmlWritable(*this);
  if (!compress) {
    WriteDocument(*this, stream, compact);
    return;
  }
  ZZlibStream deflating;
  deflating.Open(&stream, true, kCompressQuality);
  WriteDocument(*this, deflating, true);
  deflating.Finish();
  deflating.Close();
}
