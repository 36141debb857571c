// The icons of the signal generator editor's four quick shape buttons,
// built into the library as compressed masks (gui/graphedit/
// ZQuickShapeIcons.cpp, written by tools/make-quick-shape-icons.py).
#pragma once

#include <cstdint>

class ZAlphaMask;

// Index 0 sine, 1 triangle, 2 rectangle, 3 saw: the mask loaded, drawn at
// half size (pixel ratio 2). Another index leaves the mask empty.
void LoadQuickShapeIcon(ZAlphaMask& mask, int32_t index);
