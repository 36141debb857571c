/*
 * Pulls tokens from a reader in one loop and turns them into calls of OnElement and OnText. Each
 * pass takes the text before a '<', then lets the special character after it choose between an end
 * tag and a declaration; without one, a start tag or an instruction follows. Tag names are not
 * matched here: an end tag is reported whatever is open, so the receiver has to compare names.
 */
#include "settings/ZXmlHandler.h"

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "settings/ZXmlEntities.h"
#include "settings/ZXmlReader.h"

namespace {

[[noreturn]] void RaiseBadXml(const char* pattern, const ZString& argument) {
  ZFormatter formatter{ZString(pattern)};
  formatter.AddString(argument);
  throw ZException(formatter.Result(), kErrorReadWrite);
}

// The character met, or a blank when there was none.
ZString CharArgument(char16_t c) { return c != 0 ? ZString(&c, 1) : ZString(" "); }

// The reader counts '?' as a name character, so "<?xml" arrives as the single name "?xml".
bool IsProcessingInstruction(const ZString& name) { return name.Length() > 0 && name.At(0) == u'?'; }

}  // namespace

ZXmlHandler::~ZXmlHandler() = default;

bool ZXmlHandler::Parse(ZXmlReader& reader) {
  const ZXmlEntityTable entities;
  ZXmlAttributeList attributes;
  int32_t cycles = 0;
  int32_t depth = 0;

  // cycles counts finished passes, not those left by break. "abc" alone ends in the first pass and
  // gives false, while "<a>" finishes one pass and gives true.
  for (;; ++cycles) {
    // Decoding comes after the search for '<', so an "&lt;" in the text cannot start a tag.
    const ZString text = entities.Unescape(reader.ReadTextUntil(u'<'));
    if (!text.IsEmpty()) {
      if (OnText(text) || reader.AtEnd()) break;
    } else if (reader.AtEnd()) {
      break;
    }

    const char16_t special = reader.ReadSpecial();
    if (special == u'/') {
      const ZString name = reader.ReadName();
      if (reader.ReadSpecial() != u'>')
        RaiseBadXml("Invalid file contents. Invalid closing element syntax. '{0}'", name);
      // Surplus end tags must not take the count below zero, or later elements could nest deeper
      // than kMaxDepth.
      if (depth > 0) --depth;
      attributes.clear();
      if (OnElement(name, attributes, true)) return true;
      continue;
    }
    if (special == u'!') {
      char16_t kind = 0;
      // Peek checks no bounds, so it may be used only after SkipBlanks gave true; at the end of
      // the input kind stays 0.
      if (reader.SkipBlanks()) {
        kind = reader.Peek();
        reader.Advance();
      }
      if (kind == u'[') {
        const ZString section = reader.ReadTextUntil(u'[');
        // The content is consumed for every section, whatever its name, so that a '<' inside it is
        // not taken for a tag.
        ZString content = reader.ReadUntilSequence(ZString("]]>"));
        if (ZCompareTextNoCase(section, ZString("CDATA")) == 0) {
          content.TrimLeft();
          content.TrimRight();
          if (!content.IsEmpty()) OnText(content);
        }
      } else if (kind == u'-') {
        reader.ReadUntilSequence(ZString("-->"));
      } else {
        reader.ReadDelimited(u'>', true);
      }
      continue;
    }
    if (special != 0) continue;  // stray "<<", "<>", "<=" or '<"': both dropped

    // A start tag, an empty-element tag or a processing instruction.
    const ZString name = reader.ReadName();
    // After ReadSpecial gave 0 the name is empty only when the input has ended, as with a '<' as
    // its last character.
    if (name.IsEmpty()) RaiseBadXml("Invalid file contents. No element name found. '{0}'", ZString(" "));
    const bool instruction = IsProcessingInstruction(name);
    attributes.clear();

    char16_t terminator = 0;
    for (;;) {
      if (reader.SkipBlanks() && ZXmlReader::ClassOf(reader.Peek()) == ZXmlReader::kSpecial) {
        terminator = reader.Peek();
        reader.Advance();
        break;
      }
      // An input that ends inside the tag also comes here: the name is empty and ReadSpecial gives
      // 0, so the missing '=' raises and the loop cannot run on forever.
      ZString attributeName = reader.ReadName();
      if (attributeName == "?") {
        const char16_t c = reader.ReadSpecial();
        if (c != u'>') RaiseBadXml("Invalid file contents. Invalid special element sequence. '{0}'", CharArgument(c));
        // "?>" closes only an instruction; an element cannot end with it.
        if (!instruction)
          RaiseBadXml("Invalid file contents. Invalid special element sequence. '{0}'", ZString("?"));
        terminator = u'?';
        break;
      }
      const char16_t equals = reader.ReadSpecial();
      if (equals != u'=')
        RaiseBadXml("Invalid file contents. Invalid character found where attribute was expected. '{0}'",
                    CharArgument(equals));
      ZString value;
      if (reader.SkipBlanks() && reader.Peek() == u'"') {
        reader.Advance();
        value = reader.ReadDelimited(u'"', false);
      } else {
        value = reader.ReadName();
      }
      // The value is decoded only after its closing quote was found, so "&quot;" can stand inside
      // it.
      attributes.push_back({std::move(attributeName), entities.Unescape(value)});
    }

    bool closed = false;
    if (terminator == u'/') {
      const char16_t c = reader.ReadSpecial();
      if (c != u'>') RaiseBadXml("Invalid file contents. Invalid element finishing sequence. '{0}'", CharArgument(c));
      closed = true;
    } else if (terminator != u'>' && terminator != u'?') {
      RaiseBadXml("Invalid file contents. Special character found where attribute was expected. '{0}'",
                  CharArgument(terminator));
    }

    if (instruction) {
      // A text held in memory is already decoded, so its encoding attribute has nothing to switch.
      if (reader.HasLineSource()) {
        for (const ZXmlAttribute& a : attributes) {
          if (ZCompareTextNoCase(a.name, ZString("encoding")) == 0) {
            reader.SetCodec(ZCodec::Find(a.value));
            break;
          }
        }
      }
      continue;
    }

    // Tested before the event, so the receiver never sees an element beyond the limit. With 256
    // open, even an empty-element tag is refused.
    if (depth >= kMaxDepth)
      throw ZException(ZString("Invalid file contents. The document is nested deeper than 256 levels."), kErrorReadWrite);
    if (OnElement(name, attributes, false)) return true;
    if (closed) {
      // The receiver may have left the attributes in the list, and a closing event must carry
      // none.
      attributes.clear();
      if (OnElement(name, attributes, true)) return true;
    } else {
      ++depth;
    }
  }
  return cycles > 0;
}
