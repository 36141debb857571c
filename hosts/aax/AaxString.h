// The text out-parameter that a host hands to name and value queries.
//
//   Set     copies a zero-terminated 8-bit text (null sets the empty text)
//   Get     the text, zero-terminated
//   Length  its bytes, the terminator not counted
#pragma once

#include <cstdint>
#include <string>

namespace aax {

class String {
 public:
  String() = default;
  explicit String(const char* text) { Set(text); }

  void Set(const char* text) { text_ = text ? text : ""; }
  const char* Get() const { return text_.c_str(); }
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }

 private:
  std::string text_;
};

}  // namespace aax
