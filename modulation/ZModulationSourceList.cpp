#include "modulation/ZModulationSourceList.h"

int32_t ZModulationSourceList::Add(const ZString& name) {
  names_.push_back(name);
  return Count() - 1;
}

ZString ZModulationSourceList::Name(int32_t index) const {
  return index >= 0 && index < Count() ? names_[static_cast<size_t>(index)] : ZString();
}

int32_t ZModulationSourceList::FindExact(const ZString& name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

int32_t ZModulationSourceList::FindIndex(const ZString& name) const {
  const int32_t found = FindExact(name);
  if (found >= 0) return found;
  constexpr int32_t kPrefixLength = 5;
  if (name.Length() <= kPrefixLength) return -1;
  if (name.CompareNoCase(0, ZString("Note "), 0, kPrefixLength) != 0) return -1;
  ZString rest = name.Mid(kPrefixLength, name.Length() - kPrefixLength);
  const char16_t first = rest.At(0);
  if (first >= u'a' && first <= u'z') {
    rest.MakeUnique();
    rest.MutableData()[0] = static_cast<char16_t>(first - u'a' + u'A');
  }
  return FindExact(rest);
}
