// The content a control or menu entry shows, shared by reference: a text
// and the flags that say how the control lays it out. Values that name
// their menu entries hand them out this way.
//
//   FromString(text, flags)  new shared content holding the text
//
// Immutable once made, so copies may cross threads; making one allocates.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"

class ZControlContentRef {
 public:
  ZControlContentRef() = default;

  static ZControlContentRef FromString(const ZString& text, uint32_t flags) {
    ZControlContentRef ref;
    ref.content_ = std::make_shared<const Content>(Content{text, flags});
    return ref;
  }

  bool IsEmpty() const { return content_ == nullptr; }
  ZString Text() const { return content_ ? content_->text : ZString(); }
  uint32_t Flags() const { return content_ ? content_->flags : 0u; }

 private:
  struct Content {
    ZString text;
    uint32_t flags;
  };
  std::shared_ptr<const Content> content_;
};
