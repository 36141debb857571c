// A row of the presets window's preset list: the list item's state header,
// its caption and the "preset" element of the set document it stands for
// (not owned; the window's commands act on it). The list box template is
// instantiated for it in gui/widgets/ZListBox.cpp, which finds the two
// caption readers below by argument lookup.
#pragma once

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/widgets/ZListItems.h"

class ZDataNode;

struct ZPresetListItem {
  ZPresetListItem() = default;
  ZPresetListItem(ZControlContentRef caption, ZDataNode* preset) : Caption(std::move(caption)), Preset(preset) {}

  ZListItemHeader Header;
  ZControlContentRef Caption;
  ZDataNode* Preset = nullptr;
};

inline ZString CaptionText(const ZPresetListItem& item) { return item.Caption.GetText(); }
inline ZControlContentRef CaptionOf(const ZPresetListItem& item) { return item.Caption; }
