// ZString::MarkupToPlainText lives beside the entity table it decodes with:
// the core library that declares it comes before the settings documents.
#include "core/ZString.h"
#include "settings/ZXmlEntities.h"

namespace {

// Every occurrence of pattern (ASCII case ignored) becomes replacement.
void ReplaceNoCase(ZString& text, const char* pattern, const ZString& replacement) {
  const ZString p(pattern);
  for (int32_t at = text.FindNoCase(p, 0); at >= 0; at = text.FindNoCase(p, at + replacement.Length())) {
    ZString joined = text.Mid(0, at);
    joined.Append(replacement);
    joined.Append(text.Mid(at + p.Length(), ZString::kWhole));
    text = joined;
  }
}

}  // namespace

void ZString::MarkupToPlainText() {
  const ZString lineFeed(u"\n", 1);
  for (const char* br : {"<br />", "<br/>", "<br>"}) ReplaceNoCase(*this, br, lineFeed);
  // Tags go from the first '<' with a later '>'; a '<' without one stays.
  for (int32_t open = 0;;) {
    while (open < length_ && At(open) != u'<') ++open;
    int32_t close = open;
    while (close < length_ && At(close) != u'>') ++close;
    if (close >= length_) break;
    Delete(open, close - open + 1);
  }
  for (int32_t i = length_ - 1; i >= 0; --i)
    if (At(i) == u'>') Delete(i, 1);
  const ZXmlEntityTable entities;
  *this = entities.Unescape(*this);
  ReplaceNoCase(*this, "&nbsp;", ZString(" "));
}
