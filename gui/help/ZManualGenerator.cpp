#include "gui/help/ZManualGenerator.h"

#include <algorithm>

#include "core/ZStringReplace.h"

namespace {

// The framework's case-insensitive order (accents folded as well).
bool Before(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, ZString::kWhole) < 0;
}

}  // namespace

bool ZManualGenerator::AddWindowName(const ZString& name) {
  const auto at = std::lower_bound(windowNames_.begin(), windowNames_.end(), name, Before);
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

ZString ZManualGenerator::MarkupToHtml(ZString text) {
  for (const manual_markup::TagRow& row : manual_markup::kTags) ZReplaceNoCase(text, ZString(row.tag), ZString(row.html));
  return text;
}

void ZManualGenerator::ReplaceIconTags(ZString& text) {
  const ZString icon("<img icon");
  for (int32_t at = text.FindNoCase(icon, 0); at >= 0; at = text.FindNoCase(icon, 0)) {
    int32_t end = at + icon.Length();
    while (end < text.Length() && text.At(end) != u'>') ++end;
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
