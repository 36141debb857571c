// The list value of a selector whose items are shared contents (a macro
// control's bank names, step texts or numbers), with id "value".
//
//   IndexOf(x)       the item a normalized position selects: count x - 0.5
//                    to the nearest integer (ties to even), limited to the
//                    list
//   FindText(text)   the first item whose text equals the whole text (ASCII
//                    case ignored, accents folded), or -1
//   GetText          the current item's text; empty for an empty list
//   SetText(text)    selects the item of that text and sets the changed
//                    flag; whether the selection moved (an unknown text
//                    changes nothing)
//   GetPositionOf    index / (count - 1); 0 without such an item (and for
//                    a single item)
//   GetContent...    a new reference to the content; the index is not
//                    checked (callers stay inside the list)
//
// The current index may live elsewhere (the constructor's pointer, which
// must outlive the value). User-interface thread; nothing locks.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControlContent.h"

class ZRefreshableControl;

class ZContentListValue {
 public:
  ZContentListValue() : current_(&storage_) {}
  explicit ZContentListValue(int32_t* external) : current_(external) {}

  ZString GetText() const;
  ZControlContentRef GetContent() const { return items_[static_cast<size_t>(*current_)]; }
  bool SetText(const ZString& text);
  ZString GetTextAt(double x) const;
  ZControlContentRef GetContentAt(double x) const { return items_[static_cast<size_t>(IndexOf(x))]; }
  double GetPositionOf(const ZString& text) const;
  ZControlContentRef GetContentAtIndex(int32_t i) const { return items_[static_cast<size_t>(i)]; }

  int32_t IndexOf(double x) const;
  int32_t FindText(const ZString& text) const;

  const ZString& Id() const { return id_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void SetItems(std::vector<ZControlContentRef> items) { items_ = std::move(items); }
  int32_t Index() const { return *current_; }
  void SetIndex(int32_t index) { *current_ = index; }
  int32_t DefaultIndex() const { return default_; }
  void SetDefaultIndex(int32_t index) { default_ = index; }
  bool Changed() const { return changed_; }
  void MarkChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }
  // The control that shows the list, redrawn by Refresh (may be null).
  void SetControl(ZRefreshableControl* control) { control_ = control; }
  void Refresh() const;

 private:
  ZString id_{"value"};
  std::vector<ZControlContentRef> items_;
  int32_t storage_ = 0;
  int32_t* current_;
  int32_t default_ = 0;
  bool changed_ = false;
  ZRefreshableControl* control_ = nullptr;
};
