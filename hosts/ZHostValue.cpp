#include "hosts/ZHostValue.h"

#include "plugin/ZAudioPluginBase.h"

bool ZHostTextHasDigit(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) >= u'0' && text.At(i) <= u'9') return true;
  return false;
}

// The parsers are lenient (a name is matched by its best score, a number
// read as far as it goes), so a word that names no value still gives one:
// it is taken only when the value's own text begins with it.
bool ZParseHostText(ZAudioPluginBase& plugin, int32_t row, const ZString& text, double& normalized) {
  ZString typed = text;
  typed.TrimLeft();
  typed.TrimRight();
  if (typed.IsEmpty()) return false;
  double parsed = 0.0;
  if (!plugin.QueryParse(row, typed, parsed) || !ZHostNormalized(parsed, parsed)) return false;
  if (!ZHostTextHasDigit(typed)) {
    ZString shown = plugin.QueryNormalizedText(row, parsed);
    shown.TrimLeft();
    if (shown.Length() < typed.Length() || shown.CompareNoCase(0, typed, 0, typed.Length()) != 0) return false;
  }
  normalized = parsed;
  return true;
}
