// The ZBX loading attempts of the document loader, which needs to tell
// "not this form" from "this form, but damaged".
#pragma once

class ZDataNode;
class ZStream;

namespace zbx {

// Clears the node and loads the ZBX form from the stream. False when the
// stream holds no ZBX header; a recognised document whose records fail
// raises. recognised is set once the header matched.
bool TryLoad(ZDataNode& node, ZStream& stream, bool& recognised);

// The compressed form first, then the plain form from the same position;
// a document recognised in either form that then fails raises its own
// error. False when neither form is there.
bool TryLoadFromStream(ZDataNode& node, ZStream& stream, bool& recognised);

}  // namespace zbx
