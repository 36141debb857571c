/*
 * Turns help mark-up into HTML and makes the pictures of a manual. Text is escaped first, then its
 * known tags are replaced from a table; icon tags are removed by a separate step. Pictures of
 * controls are cut from Capture in window coordinates, while a caption item without a control of
 * its own is painted afresh. Both ways build a name from the control's path, find one that is free
 * in ImagesFolder, save a PNG and return the attributes for an image tag. Capture and ImagesFolder
 * must be set first, as an empty capture gives an empty string.
 */
#include "gui/help/ZManualGenerator.h"

#include <algorithm>

#include <cmath>
#include <memory>

#include "core/ZFormatter.h"
#include "core/ZStringReplace.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "system/ZFile.h"

namespace {

// The framework's case-insensitive order (accents folded as well).
bool Before(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, ZString::kWhole) < 0;
}

}  // namespace

// Returns true when the name was already listed. The list stays sorted because a new name goes in
// at the place the binary search found, and the next search relies on that order.
bool ZManualGenerator::AddWindowName(const ZString& name) {
  const auto at = std::lower_bound(windowNames_.begin(), windowNames_.end(), name, Before);
  // The entry found is not before the name; if the name is not before it either, the two are
  // equal. "Filter" and "FILTER" thus count as one.
  if (at != windowNames_.end() && !Before(name, *at)) return true;
  windowNames_.insert(at, name);
  return false;
}

namespace manual_markup {

struct TagRow {
  const char* tag;
  const char* html;
};

// In this order: "<shortcut>" holds its ">", so "<shortcutnop>" is never
// taken for it.
constexpr TagRow kTags[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};

}  // namespace manual_markup

namespace manual_markup {

// Plain Latin letters only: "<" before an accented letter is text, not a tag.
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Where a tag starts: "<" and a letter, "</" and a letter, or "<!".
bool StartsTag(const ZString& text, int32_t at) {
  // A "<" at the very end sees 0 here and counts as text. "1 < 2" and "<5" are text as well, but
  // "a<b" starts a tag.
  const char16_t next = at + 1 < text.Length() ? text.At(at + 1) : 0;
  if (IsLetter(next) || next == u'!') return true;
  return next == u'/' && at + 2 < text.Length() && IsLetter(text.At(at + 2));
}

// The length of an entity ("&name;", "&#123;", "&#x1F;") at `at`, or 0.
int32_t EntityLength(const ZString& text, int32_t at) {
  // k walks to the closing semicolon: in "&#x1F;" at 0 it stops at 5, and the length is 6.
  int32_t k = at + 1;
  const int32_t n = text.Length();
  if (k < n && text.At(k) == u'#') {
    ++k;
    const bool hex = k < n && (text.At(k) == u'x' || text.At(k) == u'X');
    if (hex) ++k;
    const int32_t first = k;
    while (k < n && (hex ? IsHexDigit(text.At(k)) : IsDigit(text.At(k)))) ++k;
    // A number needs at least one digit, so "&#;" and "&#x;" stay text.
    if (k == first) return 0;
  } else {
    // Only the names a help text writes on purpose: any other "&word;"
    // is text ("&regular;" would otherwise read as "®ular;").
    static const char* const kNames[] = {"amp",   "lt",     "gt",     "quot",  "apos",  "nbsp",  "copy", "reg",
                                         "deg",   "micro",  "times",  "plusmn", "middot", "hellip", "ndash",
                                         "mdash", "larr",   "rarr",   "uarr",  "darr",  "infin", "le",   "ge"};
    const int32_t first = k;
    while (k < n && IsLetter(text.At(k))) ++k;
    if (k == first || k >= n || text.At(k) != u';') return 0;
    const ZString name = text.Mid(first, k - first);
    bool known = false;
    for (const char* candidate : kNames) known = known || name == candidate;
    if (!known) return 0;
  }
  // For a number this is the first test of the semicolon: "&#12" without one is text. Names have
  // passed the same test above.
  return k < n && text.At(k) == u';' ? k + 1 - at : 0;
}

}  // namespace manual_markup

// Entities already in the text pass through whole, so "&amp;" does not become "&amp;amp;".
ZString ZManualGenerator::EscapeText(const ZString& text) {
  using namespace manual_markup;
  ZString out;
  const int32_t n = text.Length();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = text.At(i);
    if (c == u'<' && StartsTag(text, i)) {
      // A tag whole, to its ">" (one without its end to the end of the
      // text, which the icon tags' rule removes).
      int32_t end = i + 1;
      while (end < n && text.At(end) != u'>') ++end;
      // With no ">" found, end is n, one past the last character; the min keeps the length right:
      // "<b" gives min(2, 1) - 0 + 1 = 2.
      out.Append(text.Mid(i, std::min(end, n - 1) - i + 1));
      // The loop's own step then moves past the ">".
      i = end;
    } else if (c == u'<') {
      out.Append(ZString("&lt;"));
    } else if (c == u'>') {
      out.Append(ZString("&gt;"));
    } else if (c == u'&') {
      const int32_t entity = EntityLength(text, i);
      if (entity > 0) {
        out.Append(text.Mid(i, entity));
        // One less than the entity's length, since the loop adds the last step.
        i += entity - 1;
      } else {
        out.Append(ZString("&amp;"));
      }
    } else {
      out.Append(text.Mid(i, 1));
    }
  }
  return out;
}

ZString ZManualGenerator::MarkupToHtml(ZString text) {
  // The text between the tags is HTML text: a bare "&", "<" or ">" of a
  // help text becomes its entity, so the page parses and shows it.
  text = EscapeText(text);
  // Tags without a row stay as they are, so an italic tag reaches the page as HTML and icon tags
  // are left for ReplaceIconTags. A row matches a tag without attributes only.
  for (const manual_markup::TagRow& row : manual_markup::kTags) ZReplaceNoCase(text, ZString(row.tag), ZString(row.html));
  return text;
}

// The removed icon may have been the subject of its sentence. Before a capital or a digit the tag
// just goes; otherwise "This" takes its place, so an icon followed by " opens the menu" becomes
// "This opens the menu".
void ZManualGenerator::ReplaceIconTags(ZString& text) {
  const ZString icon("<img icon");
  // The text is rebuilt on each pass, so the search starts again at 0. It ends because each pass
  // removes one tag and puts none in.
  for (int32_t at = text.FindNoCase(icon, 0); at >= 0; at = text.FindNoCase(icon, 0)) {
    int32_t end = at + icon.Length();
    while (end < text.Length() && text.At(end) != u'>') ++end;
    // A tag without its ">" takes the rest of the text with it, which leaves "This" at the end.
    ZString rest = end < text.Length() ? text.Mid(end + 1, ZString::kWhole) : ZString();
    int32_t k = 0;
    while (k < rest.Length() && rest.At(k) <= 0x20) ++k;
    const char16_t next = k < rest.Length() ? rest.At(k) : 0;
    const bool keeps = (next >= u'A' && next <= u'Z') || (next >= u'0' && next <= u'9');
    ZString joined = text.Mid(0, at);
    if (!keeps) joined.Append(ZString("This"));
    joined.Append(rest);
    text = joined;
  }
}

// --- pictures

namespace manual_images {

constexpr int32_t kMaxBaseLength = 250;
constexpr int32_t kMaxDisplayWidth = 800;
constexpr int32_t kLastNumber = 999;

// Right and bottom are the last pixels inside, so a control of no width has right = left - 1,
// which Valid rejects.
ZRect RectOf(const ZControl& c) {
  return ZRect{c.PositionInWindow.x, c.PositionInWindow.y, c.PositionInWindow.x + c.ShownWidth() - 1,
               c.PositionInWindow.y + c.ShownHeight() - 1};
}

bool Valid(const ZRect& r) { return r.right >= r.left && r.bottom >= r.top; }

ZString RemoveSlashes(ZString text) {
  ZReplaceNoCase(text, ZString("/"), ZString());
  ZReplaceNoCase(text, ZString("\\"), ZString());
  return text;
}

// Made to stand inside an image tag, hence the blanks at both ends. A negative width leaves the
// width out, and the picture shows at its own size.
ZString Attribute(const ZString& file, int32_t width) {
  ZString out(" src=\"images/");
  out.Append(file);
  out.Append(ZString("\" "));
  if (width >= 0) {
    out.Append(ZString("width=\""));
    out.Append(FormatInteger(width, 10, 0, u' '));
    out.Append(ZString("\" "));
  }
  return out;
}

}  // namespace manual_images

// Walks up from the control to its window, which is included, and puts each name in front.
// Controls without a name are skipped: "Gain" in a nameless panel of the window "Main" gives
// "Main_Gain". The limit cuts each name, not the whole.
ZString ZManualGenerator::PathName(const ZControl& control, int32_t maxPart) {
  ZString result;
  for (const ZControl* c = &control; c != nullptr; c = c->IsWindow() ? nullptr : c->Parent()) {
    if (c->Name().IsEmpty()) continue;
    ZString name = c->Name().Length() > maxPart ? c->Name().Mid(0, maxPart) : c->Name();
    if (!result.IsEmpty()) {
      name.Append(ZString("_"));
      name.Append(result);
    }
    result = name;
  }
  return result;
}

// The name is used both for a file and inside a quoted HTML attribute, so quotes, angle brackets,
// ampersands and control characters become underscores. Slashes are not handled here; callers take
// them out of the path first.
ZString ZManualGenerator::SafeFileName(const ZString& name) {
  std::u16string out;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name.At(i);
    out.push_back(c < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'&' ? u'_' : c);
  }
  return ZString(std::u16string_view(out));
}

// Tries "a.png", then "a0.png", "a1.png" and so on. The last, "a999.png", is returned without a
// test so that the search ends. A name counts as taken once its file exists, so each picture must
// be saved before the next name is asked for.
ZString ZManualGenerator::FreeImageName(const ZString& base) const {
  ZString name = base;
  name.Append(ZString(".png"));
  if (!ZFile::FileExists(ZFile::JoinPath(ImagesFolder, name))) return name;
  for (int32_t n = 0; n <= manual_images::kLastNumber; ++n) {
    name = base;
    name.Append(FormatInteger(n, 10, 0, u' '));
    name.Append(ZString(".png"));
    if (n == manual_images::kLastNumber || !ZFile::FileExists(ZFile::JoinPath(ImagesFolder, name))) break;
  }
  return name;
}

ZString ZManualGenerator::WriteControlImage(const ZControl& control, const ZString& prefix) {
  using namespace manual_images;
  if (Capture.Width() <= 0 || Capture.Height() <= 0) return ZString();
  ZRect rect = RectOf(control);
  if (control.LinkedControl != nullptr) {
    // A control and the one attached to it (its label) are one picture:
    // whichever of the two is there, or the smallest rectangle over both.
    const ZRect attached = RectOf(*control.LinkedControl);
    if (!Valid(rect)) {
      rect = attached;
    } else if (Valid(attached)) {
      rect = ZRect{std::min(rect.left, attached.left), std::min(rect.top, attached.top),
                   std::max(rect.right, attached.right), std::max(rect.bottom, attached.bottom)};
    }
  } else if (control.ControlType == 0 && !control.Children().empty()) {
    // Starts out invalid so that the first child with an area replaces it; a start at 0, 0 would
    // stretch the union to the window's corner.
    ZRect around{0, 0, -1, -1};
    for (const ZControl* child : control.Children()) {
      const ZRect r = RectOf(*child);
      if (!Valid(r)) continue;
      around = Valid(around) ? ZRect{std::min(around.left, r.left), std::min(around.top, r.top),
                                     std::max(around.right, r.right), std::max(around.bottom, r.bottom)}
                             : r;
    }
    // Trims the control's empty margins down to its children, without reaching outside the
    // control. With no valid child its own rectangle stands.
    if (Valid(around)) rect = ZRect::Intersect(around, rect);
  }
  const int32_t w = std::max(0, rect.right - rect.left + 1), h = std::max(0, rect.bottom - rect.top + 1);
  if (w == 0 || h == 0) return ZString();
  ZBitmap picture(w, h);
  picture.Fill(ZColor(0xFFFFFFFFu));
  ZRect target{0, 0, w - 1, h - 1};
  int32_t sx = rect.left, sy = rect.top;
  picture.CopyRect(target, Capture, sx, sy);
  ZString base = prefix;
  base.Append(RemoveSlashes(PathName(control, 56)));
  base = SafeFileName(base);
  // Folder and base together keep to 250 characters: a folder of 60 leaves 190. The number and the
  // extension come on top of that, and a longer folder gives 0 instead of a negative length.
  const int32_t room = std::max(0, kMaxBaseLength - ImagesFolder.Length());
  if (base.Length() > room) base = base.Mid(0, room);
  const ZString file = FreeImageName(base);
  picture.SavePNGFile(ZFile::JoinPath(ImagesFolder, file));
  // The page shows the picture at three quarters of its pixels, at most 800 wide: 400 gives 300,
  // while 1200 would give 900 and is held at 800. The file keeps the full size.
  const int32_t shown = std::min(kMaxDisplayWidth, static_cast<int32_t>(std::nearbyint(0.75 * w)));
  return Attribute(file, shown);
}

ZString ZManualGenerator::WriteCaptionItemImage(const ZControl& control, ZCaptionButton& item, const ZString& prefix) {
  using namespace manual_images;
  if (Capture.Width() <= 0 || Capture.Height() <= 0) return ZString();
  ZStyles* style = control.Window() != nullptr ? control.Window()->GetStyle() : control.GetStyle();
  if (style != nullptr) {
    // An item shown by a control of its own is cut from the capture like other controls, and named
    // by that control's path without the prefix.
    if (ZControl* shown = style->GetCaptionButtonControl(&item)) return WriteControlImage(*shown, ZString());
  }
  // The content can be measured only through a drawer with the right style, so a bitmap of one
  // pixel serves until the size is known.
  ZBitmap measure(1, 1);
  ZDrawerToZBitmap measurer(&measure);
  measurer.style = style;
  int32_t w = 0, h = 0;
  if (item.Content) item.Content->GetSize(item.Content, measurer, w, h);
  // At least one pixel each way, so an item without content still gives a bitmap, plain white.
  w = std::max(w, 1);
  h = std::max(h, 1);
  ZBitmap picture(w, h);
  picture.Fill(ZColor(0xFFFFFFFFu));
  {
    // The drawer lives in this block alone and is gone before the picture is saved.
    ZDrawerToZBitmap drawer(&picture);
    drawer.style = style;
    if (item.Content) item.Content->Paint(item.Content, drawer, ZRect{0, 0, w - 1, h - 1}, nullptr, 255);
  }
  ZString base = prefix;
  base.Append(RemoveSlashes(PathName(control, 56)));
  base.Append(ZString("_"));
  // The item's name goes into a file name too: no folder steps in it.
  base.Append(RemoveSlashes(item.Name));
  base = SafeFileName(base);
  const ZString file = FreeImageName(base);
  picture.SavePNGFile(ZFile::JoinPath(ImagesFolder, file));
  // -1 leaves the width out: this picture is not scaled down as the controls' are.
  return Attribute(file, -1);
}
