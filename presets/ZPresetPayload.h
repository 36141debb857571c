// The settings a compact preset keeps in its value: unfolded into memory
// within ZDocumentLimits::MaxUnfoldedBytes of the value's stored size
// (beyond it: the limit's "Invalid file contents." message, nothing
// parsed), then parsed in any stored form with the same bound.
//
// User-interface thread; allocates.
#pragma once

class ZDataNode;

void ReadPresetPayload(const ZDataNode& preset, ZDataNode& out);
