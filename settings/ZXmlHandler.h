// The XML event parser and the receiver of its events.
//
// Parse reads from a ZXmlReader and reports to the handler's two operations:
//   OnElement   an element opened (closing false) with its attributes in
//               document order, or closed (closing true, no attributes); an
//               empty-element tag gives both; the handler may move the
//               attributes out of the list
//   OnText      character data between tags: blank runs collapsed, entities
//               decoded; CDATA content trimmed and collapsed, not decoded
// A true result of either stops the parse (the text of a CDATA section
// cannot stop it).
//
// Recognised: start, end and empty-element tags; attributes as name="value"
// (taken verbatim, line ends dropped) or a bare token, decoded, always texts;
// comments up to "-->"; "<![name[ ... ]]>" sections (only CDATA reports);
// other declarations up to ">"; the XML declaration and processing
// instructions ("<?name ... ?>", no event; an "encoding" attribute switches
// the reader's codec from the next line on). "<" followed by "<", ">", "="
// or '"' drops both characters. Names are taken as they stand, never
// decoded. No document type definitions, no single-quoted values.
//
// Parse returns false only when the input ended (or OnText stopped it)
// before the first "<". Malformed input raises ZException code 256 with
// "Invalid file contents. " and one of:
//   "Invalid closing element syntax. '{name}'"
//   "No element name found. ' '"
//   "Invalid special element sequence. '{c}'"
//   "Invalid character found where attribute was expected. '{c}'"
//   "Special character found where attribute was expected. '{c}'"
//   "Invalid element finishing sequence. '{c}'"
//   "No ending delimiter found."
//   "The document is nested deeper than 256 levels."
// where {c} is the special character met, or a blank. Elements open at
// once (opened minus closed) are limited to kMaxDepth, so an untrusted
// document cannot drive a handler's tree arbitrarily deep.
//
// One parse per handler and reader at a time, on the calling thread.
// Allocates: not for the audio thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZXmlReader;

struct ZXmlAttribute {
  ZString name;
  ZString value;
};

using ZXmlAttributeList = std::vector<ZXmlAttribute>;

class ZXmlHandler {
 public:
  static constexpr int32_t kMaxDepth = 256;

  ZXmlHandler() = default;
  ZXmlHandler(const ZXmlHandler&) = delete;
  ZXmlHandler& operator=(const ZXmlHandler&) = delete;
  virtual ~ZXmlHandler();

  virtual bool OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) = 0;
  virtual bool OnText(const ZString& text) = 0;

  // Parses from the reader's position to the end of its input, a stop of
  // the handler, or an error.
  bool Parse(ZXmlReader& reader);
};
