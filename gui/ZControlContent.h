// The shared content of a control or of a list item: its text, an optional
// icon, and whether the text is formatted mark-up (list texts that begin
// with "~"). Contents are immutable once made and shared by counted
// references (std::shared_ptr), so a list and its controls may hold the
// same one. ZTextContent is the plain text form; the control framework
// supplies the formatted one. Making one allocates.
//
//   ZControlContentFromString(text, flags)  new plain content with layout flags
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"

class ZControlContent {
 public:
  virtual ~ZControlContent() = default;
  virtual ZString GetText() const = 0;
  // Index into the standard icon table, or -1 for none.
  virtual int32_t IconIndex() const { return -1; }
  virtual bool IsFormatted() const { return false; }
  // How a control or menu entry lays the content out.
  virtual uint32_t Flags() const { return 0; }
};

using ZControlContentRef = std::shared_ptr<const ZControlContent>;

class ZTextContent final : public ZControlContent {
 public:
  explicit ZTextContent(ZString text, bool formatted = false, uint32_t flags = 0)
      : text_(std::move(text)), formatted_(formatted), flags_(flags) {}
  ZString GetText() const override { return text_; }
  bool IsFormatted() const override { return formatted_; }
  uint32_t Flags() const override { return flags_; }

 private:
  ZString text_;
  bool formatted_;
  uint32_t flags_;
};

inline ZControlContentRef ZControlContentFromString(const ZString& text, uint32_t flags) {
  return std::make_shared<const ZTextContent>(text, false, flags);
}
