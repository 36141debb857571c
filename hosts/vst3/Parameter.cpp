/*
 * Stores parameter values, converts them to and from text and finds parameters by position or
 * identifier. The container pairs a deque, whose elements keep their addresses as it grows at the
 * back, with a map from identifier to index. Both change together and no single parameter is ever
 * removed, so an index stays right until RemoveAll.
 */
#include "hosts/vst3/Parameter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "hosts/vst3/Vst3String.h"

namespace vst3 {

namespace {

ParamValue Clamp01(ParamValue v) {
  if (!(v > 0.0)) return 0.0;  // NaN lands at 0 as well
  return v < 1.0 ? v : 1.0;
}

}  // namespace

Parameter::Parameter(const ParameterInfo& info) : info_(info), value_(Clamp01(info.defaultNormalizedValue)) {}

bool Parameter::SetNormalized(ParamValue value) {
  const ParamValue clamped = Clamp01(value);
  // Compares after clamping: with 1.0 stored, setting 1.5 answers false.
  if (clamped == value_) return false;
  value_ = clamped;
  return true;
}

void Parameter::ToString(ParamValue normalized, String128 text) const {
  char buffer[64];
  // SetPrecision stores any number, so the range is enforced here: -1 formats with 0 decimals and
  // 40 with 16.
  const int32 precision = precision_ < 0 ? 0 : (precision_ > 16 ? 16 : precision_);
  // to_chars writes no terminator, so one byte is held back for it. A value too long for the
  // buffer gives an error, and the text becomes empty.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer - 1, ToPlain(normalized), std::chars_format::fixed, precision);
  *(error == std::errc() ? end : buffer) = 0;
  Utf8ToString16(buffer, text, 128);
}

bool Parameter::FromString(const TChar* text, ParamValue& normalized) const {
  if (text == nullptr) return false;
  // Numbers are ASCII; anything wider ends the text.
  char buffer[64];
  int32 n = 0;
  while (n < static_cast<int32>(sizeof buffer) - 1 && text[n] != 0 && text[n] < 0x80) {
    buffer[n] = static_cast<char>(text[n]);
    ++n;
  }
  const char* begin = buffer;
  const char* end = buffer + n;
  while (begin < end && (*begin == ' ' || *begin == '+')) ++begin;
  double value = 0.0;
  // from_chars accepts no leading blank or plus sign, hence the skipping above. It stops at the
  // first character that is not part of the number, so "0.5 dB" reads as 0.5 and "12" is clamped
  // to 1 below. On failure normalized is not written.
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop == begin) return false;
  normalized = Clamp01(ToNormalized(value));
  return true;
}

Parameter* ParameterContainer::AddParameter(const ParameterInfo& info) {
  const int32 index = GetParameterCount();
  // emplace tests and inserts in one step, and a duplicate leaves both containers unchanged. The
  // index is the count before the parameter is appended: the third one added gets 2.
  if (!indexById_.emplace(info.id, index).second) return nullptr;
  parameters_.emplace_back(info);
  return &parameters_.back();
}

Parameter* ParameterContainer::AddParameter(const TChar* title, const TChar* units, int32 stepCount,
                                            ParamValue defaultNormalized, int32 flags, ParamID id, UnitID unitId,
                                            const TChar* shortTitle) {
  ParameterInfo info;
  std::memset(&info, 0, sizeof info);
  info.id = id;
  CopyString16(info.title, 128, title);
  CopyString16(info.shortTitle, 128, shortTitle);
  CopyString16(info.units, 128, units);
  info.stepCount = stepCount;
  info.defaultNormalizedValue = defaultNormalized;
  info.unitId = unitId;
  info.flags = flags;
  return AddParameter(info);
}

Parameter* ParameterContainer::GetParameterByIndex(int32 index) {
  if (index < 0 || index >= GetParameterCount()) return nullptr;
  return &parameters_[static_cast<size_t>(index)];
}

Parameter* ParameterContainer::GetParameter(ParamID id) {
  // Uses find because operator[] would insert an unknown identifier with index 0.
  const auto found = indexById_.find(id);
  return found == indexById_.end() ? nullptr : &parameters_[static_cast<size_t>(found->second)];
}

void ParameterContainer::RemoveAll() {
  // Both are emptied together, since a leftover map entry would index into an empty deque.
  parameters_.clear();
  indexById_.clear();
}

}  // namespace vst3
