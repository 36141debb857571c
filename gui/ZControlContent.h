// The shared content of a control or of a list item: its text, an optional
// icon, and whether the text is formatted mark-up (list texts that begin
// with "~"). Contents are immutable once made and shared by counted
// references (std::shared_ptr), so a list and its controls may hold the
// same one. ZTextContent is the plain text form; the control framework
// supplies the formatted one.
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
};

using ZControlContentRef = std::shared_ptr<const ZControlContent>;

class ZTextContent final : public ZControlContent {
 public:
  explicit ZTextContent(ZString text, bool formatted = false) : text_(std::move(text)), formatted_(formatted) {}
  ZString GetText() const override { return text_; }
  bool IsFormatted() const override { return formatted_; }

 private:
  ZString text_;
  bool formatted_;
};
