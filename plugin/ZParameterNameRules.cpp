/*
 * Turns stored parameter names of older forms into current ones by matching fixed literals and
 * cutting fixed lengths, without a look at the parameter table. The general rewrite yields a new
 * string; the other rewrites change the string they are given and return whether they matched.
 * Their order matters: the tail rewrite looks for the group prefix that the multi-parameter
 * rewrite puts in front, so it has to run after it.
 */
#include "plugin/ZParameterNameRules.h"

#include <cstring>
#include <string>

#include "core/ZAsciiClasses.h"
#include "core/ZFormatter.h"
#include "plugin/ZTextEdits.h"

namespace {

bool EqualsNoAccent(const ZString& text, const char* literal) {
  const ZString other(literal);
  return text.Length() == other.Length() && text.CompareNoAccent(0, other, 0, ZString::kWhole) == 0;
}

bool BeginsWithNoAccent(const ZString& text, const char* literal) {
  const ZString other(literal);
  return text.Length() >= other.Length() && text.CompareNoAccent(0, other, 0, other.Length()) == 0;
}

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

// Older names kept the band or module in parentheses after the name.
void MoveParenthesesToFront(ZString& n) {
  for (;;) {
    const int32_t i = ZFindText(n, ZString("("), 0);
    if (i < 0) return;
    const int32_t j = ZFindText(n, ZString(")"), i + 1);
    if (j < 0) return;
    // Without a character before "(" there is nothing to cut.
    if (i == 0) return;
    // The inner text ends at the first ")", so each pass removes one ")" and adds none, and the
    // loop comes to an end.
    const ZString inner = n.Mid(i + 1, j - i - 1);
    int32_t s = 0;
    // The inner text goes before the nearest capitalised word ahead of the parenthesis, or to the
    // front if no word after the first has a capital: "EQ - Gain (Band 1)" finds the G at 5 and
    // becomes "EQ - Band 1 Gain".
    for (int32_t k = i - 1; k >= 1; --k) {
      if (IsUpper(n.At(k)) && n.At(k - 1) <= 32) {
        s = k;
        break;
      }
    }
    n.Delete(i - 1, j - i + 2);
    ZString insert(inner);
    insert.Append(ZString(" "));
    ZInsertText(n, s, insert);
  }
}

const char* ParameterOneForm(const ZString& tail) {
  if (EqualsNoAccent(tail, "Value")) return "Parameter 1 Value";
  if (EqualsNoAccent(tail, "MaxValue")) return "Parameter 1 MaxValue";
  if (EqualsNoAccent(tail, "Range")) return "Parameter 1 Range";
  return nullptr;
}

}  // namespace

// Every build of a host parameter table copies each row's name several
// times: names widen on the stack (the pool's bytes widen as a literal's
// do), a long one in a heap buffer.
ZString ZCopyOfPooledName(const char* name) {
  const size_t n = std::strlen(name);
  char16_t small[128];
  std::u16string large;
  char16_t* units = small;
  if (n > sizeof small / sizeof small[0]) {
    large.resize(n);
    units = large.data();
  }
  for (size_t i = 0; i < n; ++i) units[i] = ztext::WidenByte(name[i]);
  return ZString(units, static_cast<int32_t>(n));
}

ZString ZRewriteOlderName(const ZString& name) {
  ZString n(name);
  const ZString band("Equalizer band");
  // The search resumes two characters on, behind the "EQ" just written.
  for (int32_t at = n.FindNoCase(band, 0); at >= 0; at = n.FindNoCase(band, at + 2))
    ZReplaceText(n, at, band.Length(), ZString("EQ"));
  const ZString velocity(" - Velocity max");
  // The length test keeps the start of the comparison from going negative. Only the last 12
  // characters, "Velocity max", are replaced, so the " - " stays.
  if (n.Length() >= velocity.Length() &&
      n.CompareNoCase(n.Length() - velocity.Length(), velocity, 0, velocity.Length()) == 0)
    ZReplaceText(n, n.Length() - 12, 12, ZString("Enable"));
  MoveParenthesesToFront(n);
  if (BeginsWithNoAccent(n, "MIDI controllers - Controller "))
    ZReplaceText(n, 0, 30, ZString("MIDI controllers - "));
  if (BeginsWithNoAccent(n, "MIDI note controllers - Note controller "))
    ZReplaceText(n, 0, 40, ZString("MIDI note controllers - "));
  return n;
}

bool ZRewriteMultiParameterName(ZString& n) {
  const int32_t p = n.FindNoCase(ZString("MultiParameter "), 0);
  if (p < 0) return false;
  const int32_t following = n.Length() - p - 15;
  ZReplaceText(n, p, 15, ZString("Param "));
  // The count was taken before the replacement: "MultiParameter 2 - Value" has 9 characters left
  // and gets the group, "MultiParameter 12" has 2 and becomes plain "Param 12".
  if (p == 0 && following > 3) ZInsertText(n, 0, ZString("MultiParameters - "));
  return true;
}

bool ZRewriteModulatorName(ZString& n) {
  int32_t prefix = 0;
  if (BeginsWithNoAccent(n, "LFO "))
    prefix = 4;
  else if (BeginsWithNoAccent(n, "Modulators - LFO "))
    prefix = 17;
  else
    return false;
  ZString rest = n.Mid(prefix, ZString::kWhole);
  int32_t i = 0;
  bool negative = false;
  if (i < rest.Length() && rest.At(i) == u'-') {
    negative = true;
    ++i;
  }
  // Digits are taken while k is below 100000000, so it stays within nine digits and cannot
  // overflow.
  int64_t k = 0;
  while (i < rest.Length() && ztext::IsAsciiDigit(rest.At(i)) && k < 100000000) k = k * 10 + (rest.At(i++) - u'0');
  if (negative) k = -k;
  rest.Delete(0, k > 9 ? 5 : 4);
  if (const char* form = ParameterOneForm(rest)) rest = ZString(form);
  ZFormatter text(ZString("Modulators - Mod {0} - {1}"));
  text.AddInteger(k);
  text.AddString(rest);
  n = text.Result();
  return true;
}

bool ZRewriteMultiParameterTail(ZString& n) {
  const ZString marker("MultiParameters - Param ");
  const int32_t q = ZFindText(n, marker, 0);
  if (q < 0) return false;
  int32_t i = q + marker.Length();
  while (i < n.Length() && ztext::IsAsciiDigit(n.At(i))) ++i;
  // Steps over the " - " after the number; a name that ends sooner fails the next test and stays
  // unchanged.
  i += 3;
  if (i > n.Length()) return false;
  const ZString tail = n.Mid(i, ZString::kWhole);
  const char* form = ParameterOneForm(tail);
  if (form == nullptr) return false;
  n.Delete(i, ZString::kWhole);
  n.Append(ZString(form));
  return true;
}
