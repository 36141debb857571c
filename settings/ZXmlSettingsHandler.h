// Builds a settings-document tree from the events of the XML parser; also
// defines ZDataNode::LoadXml and ZDataNode::LoadXmlFromStream.
//
// The first element names the root; every further start tag appends a new
// last sub-item to the current node (same names are never merged) and
// descends; its attributes move over in document order as text values,
// repeated names included. An end tag must name the current node (ASCII
// case and accents ignored), else "Invalid file contents. Invalid closing
// element name." (code 256); the end tag of the root ends the parse, so
// nothing after it is read and nothing outside the loaded node is touched.
// Text pieces are trimmed and joined with one blank into the current node's
// value (always a text); non-blank text before the root raises "Text
// outside of any element. '{first 32 characters}'" (code 0).
//
// LoadXml reads a document to its end: after the root's end tag only
// blanks, comments and processing instructions may follow, and the root
// must be closed when the input ends, so a document written twice or cut
// short (a disk full during a save) is not taken as whole. Both raise
// ZXmlDocumentEndError (code 256) with the line, from 1:
//   "Invalid file contents. Text after the end of the document's root
//    element on line {0}."
//   "Invalid file contents. The document ends on line {0} before the
//    element '{1}' is closed." ({1}: the innermost open element)
//
// Limits of documents from outside (ZDocumentLimits): 256 open levels (the
// parser), the byte count of the text read, and the number of nodes and
// attributes built.
//
// LoadXml: the node is cleared (its name stays), then the stream is read as
// UTF-8 text (an encoding declaration may switch it). "Error parsing a XML
// file." (code 0) when the input holds no "<"; "The XML does not contain
// any elements." (code 0) when the node is still unnamed. After an error
// the node holds what was built so far.
// LoadXmlFromStream: the same through an inflating zlib stream; when that
// fails before the zlib data gave any text (the stream holds no zlib data),
// again from the stream's first position as plain text, and only the plain
// attempt's error reaches the caller. A compressed document's own complaint
// (a limit, a syntax error, damaged zlib data) reaches the caller as it is.
//
// One document per handler, on the calling thread; not for the audio
// thread.
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "settings/ZXmlHandler.h"

class ZDataNode;

// A document that is well-formed XML up to where it is not whole: text
// after its root, or a root left open. The loader of every stored form
// reports it as it is: such bytes are XML, and no other form could read
// them.
class ZXmlDocumentEndError : public ZException {
 public:
  using ZException::ZException;
};

class ZDataNodeXmlHandler : public ZXmlHandler {
 public:
  explicit ZDataNodeXmlHandler(ZDataNode& root);

  bool OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) override;
  bool OnText(const ZString& text) override;

  // Nodes (the root included) and attributes built so far.
  int64_t RecordCount() const { return records_; }
  // The innermost element still open (null before the root and after it).
  const ZDataNode* OpenNode() const { return current_; }
  // True once the root's end tag was read.
  bool RootClosed() const { return rootClosed_; }

 private:
  void CountRecords(int64_t count);

  ZDataNode* root_;
  ZDataNode* current_ = nullptr;
  bool rootClosed_ = false;
  int64_t records_ = 0;
  int64_t maxRecords_;
};
