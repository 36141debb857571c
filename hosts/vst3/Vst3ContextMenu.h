// The host's context menu for a parameter.
//
//   IComponentHandler3  createContextMenu(view, parameter or null); the
//                       plug-in releases the menu
//   IContextMenu        getItemCount, getItem, addItem, removeItem, popup
//                       (position relative to the view's top left)
//   IContextMenuTarget  executeMenuItem(tag); called only for items the
//                       plug-in added
//   IContextMenuItem    a name, a tag and flags (264 bytes)
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

class IPlugView;

struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };

  String128 name;
  int32 tag;
  int32 flags;
};
static_assert(sizeof(IContextMenuItem) == 264);
static_assert(offsetof(IContextMenuItem, tag) == 256);
static_assert(offsetof(IContextMenuItem, flags) == 260);

class IContextMenuTarget : public FUnknown {
 public:
  static constexpr Uid iid{0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D};

  virtual tresult executeMenuItem(int32 tag) = 0;
};

class IContextMenu : public FUnknown {
 public:
  static constexpr Uid iid{0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D};

  using Item = IContextMenuItem;

  virtual int32 getItemCount() = 0;
  virtual tresult getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(UCoord x, UCoord y) = 0;
};

class IComponentHandler3 : public FUnknown {
 public:
  static constexpr Uid iid{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};

  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
};

}  // namespace vst3
