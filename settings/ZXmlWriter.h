// Writes a settings-document tree as UTF-8 XML text; also defines
// ZDataNode::SaveXml.
//
// The document is the declaration line <?xml version="1.0" encoding="utf-8"?>
// and the root element; every line ends in LF, no byte-order mark.
//   indented  one tag per line, tabs for nesting (at most 32; values one
//             deeper), a value broken at the first blank at or after 60
//             characters of each chunk; a node without sub-items and with an
//             empty value ends its line with "/>"
//   compact   no indentation; an LF only after the root's start tag and its
//             first child, after each further child of the root, and after
//             the root's end tag; written inside the zlib stream of a
//             compressed save
// Attribute and node values are their ZVariant::GetString text (numbers
// locale-independent) escaped with the six entities; the type is not kept.
//
// Names: a name the reader would not read back as that name is never written
// raw, since a document from outside could otherwise inject elements when
// written back. Every character 0 to 32 or '!', '"', '/', '<', '=', '>',
// and a leading '?', is written as "_xHHHH_" (its UTF-16 unit in upper-case
// hexadecimal); such a name reads back in that escaped form. An empty node
// or attribute name cannot be written and is refused with "XML entity
// cannot have empty name." (code 0).
//
// Before anything is written the tree is checked against what the reader
// accepts (ZDocumentLimits: nesting depth, nodes plus attributes) and for
// empty names, so a refused save leaves the stream untouched.
//
// The writer walks the tree without recursion. It runs on the calling
// thread with its own entity table and buffer; the tree must not change
// meanwhile. Not for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZCodec;
class ZCodecSink;
class ZDataNode;
class ZXmlEntityTable;

// True when the reader reads the name back unchanged.
bool IsXmlNameWritable(const ZString& name);
// The name as it is written: unchanged when writable, else escaped.
ZString EscapeXmlName(const ZString& name);

// Raises for a tree that cannot be written or read back (see above).
void CheckXmlWritable(const ZDataNode& root);

// The two forms of one element with all its descendants into a sink through
// the codec; the table must have its lookup built. Depth 0 is the root.
void WriteXmlIndented(const ZDataNode& node, ZCodecSink& out, const ZCodec& codec, const ZXmlEntityTable& table,
                      int32_t depth);
void WriteXmlCompact(const ZDataNode& node, ZCodecSink& out, const ZCodec& codec, const ZXmlEntityTable& table,
                     int32_t depth);
