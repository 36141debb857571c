// The formatted text a control content owns, over the GUI's stml document.
//
//   ZStmlContentDocument       a ZContentDocument holding one ZStmlDocument
//   ZInstallContentStmlParser  makes SetStml parse mark-up into one (the
//                              GUI singleton installs it at start)
//   ZContentStml               the document of a content, or null (no
//                              formatted text, or mark-up kept unparsed
//                              because no parser was installed)
//   ZStmlWidthForHeight        the narrowest width at which the document's
//                              blocks stay within a height (bisection
//                              between their least and natural widths)
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/ZControlContent.h"
#include "gui/stml/ZStmlDocument.h"

class ZStmlContentDocument final : public ZContentDocument {
 public:
  ZStmlContentDocument() = default;
  ZStmlContentDocument(const ZStmlContentDocument&) = default;
  ZContentDocument* Clone() const override { return new ZStmlContentDocument(*this); }

  ZStmlDocument document;
};

void ZInstallContentStmlParser();
ZStmlDocument* ZContentStml(const ZControlContent& content);
int32_t ZStmlWidthForHeight(ZStmlDocument& document, ZDrawer& drawer, int32_t height, int32_t fontIndex);
