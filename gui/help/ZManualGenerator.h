// The manual generator: what it knows of the windows whose sections it has
// written. Window names are kept sorted and compared without regard to
// case, so a window shown twice (by two controls that open it) gets one
// section.
//
//   AddWindowName  true when the name is there already, else it is added
//                  at its place and the answer is false
//   MarkupToHtml   help mark-up as HTML: the semantic and colour tags as
//                  spans of their classes, paragraphs as "<br />", levels
//                  and headers as headings, tag names in any case; all else
//                  unchanged except a bare "&", "<" or ">" between the
//                  tags, which becomes its entity (EscapeText); a
//                  converted text converts to itself
//   EscapeText     that escape alone: tags ("<" and a letter, "</" and a
//                  letter, "<!", each to its ">") and entities (numeric,
//                  or of a few names such as "&amp;", "&deg;") kept,
//                  every other "&", "<", ">" as its entity
//   PathName       the named controls from the outermost one down to the
//                  control, "_" between, each name cut to maxPart
//   WriteControlImage(control, prefix)
//                  the control's picture cut out of Capture (a plain
//                  container's: its children's), saved as a PNG in
//                  ImagesFolder under prefix + path name ("/" and "\\"
//                  removed; '"', '<', '>', '&' and control characters as '_'),
//                  numbered 0..999 past names that exist; the attribute text
//                  ' src="images/<file>" width="<0.75 x width, at most 800>" '
//                  or "" without a capture
//   WriteCaptionItemImage(control, item, prefix)
//                  the item's own button cut out, else its content painted;
//                  "<path>_<item name>" with the same cleaning
//   ReplaceIconTags  every "<img icon ...>" removed; where the text then
//                  goes on with neither a capital nor a digit (after
//                  blanks), "This" takes its place. A tag without its ">"
//                  is removed to the end of the text
//
//   WriteSubWindowSection(window, name, mode)
//                  "#" every time, other names once (case ignored); the
//                  window's screenshot into Capture, only that window
//                  reacting meanwhile; "Window has been unexpectedly
//                  closed." (code 0) when it is not displayed. Capture and
//                  the exclusive window are put back on every way out
//   WriteControl   one control's heading, picture and help text, its
//                  caption items, its control type (main window only) and
//                  its children
//   ControlTypes   control-type name to its finished HTML section, and
//                  the names in the order they were met, for the driver
//
// User-interface thread.
#pragma once

#include <vector>

#include "core/ZString.h"
#include "core/ZStringMap.h"
#include "graphics/ZBitmap.h"
#include "gui/help/ZManualWriter.h"

class ZCaptionButton;
class ZControl;
class ZTextWriter;

class ZManualGenerator final : public ZManualWriter {
 public:
  void WriteSubWindowSection(ZControl& window, const ZString& name, int32_t mode) override;
  void WriteControl(ZControl& control, const ZString& name);
  static bool HasHelpInDescendants(const ZControl& control);
  // Whether WriteControl writes a text block for the control itself (help
  // of its own, or a section kind with help below it).
  static bool WritesOwnBlock(ZControl& control);

  ZTextWriter* Output = nullptr;
  ZStringHashMap ControlTypes;
  std::vector<ZString> ControlTypeNames;
  bool InSubWindow = false;

  bool AddWindowName(const ZString& name);
  static ZString MarkupToHtml(ZString text);
  static ZString EscapeText(const ZString& text);
  static void ReplaceIconTags(ZString& text);

  static ZString PathName(const ZControl& control, int32_t maxPart);
  ZString WriteControlImage(const ZControl& control, const ZString& prefix);
  ZString WriteCaptionItemImage(const ZControl& control, ZCaptionButton& item, const ZString& prefix);
  // A free file name in ImagesFolder for the base.
  ZString FreeImageName(const ZString& base) const;
  // A name's characters that would leave the folder or break an attribute.
  static ZString SafeFileName(const ZString& name);

  ZBitmap Capture;
  ZString ImagesFolder;
  const std::vector<ZString>& WindowNames() const { return windowNames_; }

 private:
  std::vector<ZString> windowNames_;
  // The help texts of controls written so far in the outermost section,
  // each written once.
  std::vector<ZString> writtenHelp_;
};
