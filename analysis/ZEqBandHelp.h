// The help items of the equalizer's band handles, for the help window and
// the manual: the mouse gestures on points and widths, and for the band
// handles of the side-chain equalizer the right-button type menu.
#pragma once

class ZDataNode;

// Appends the four gesture items, and with `withTypeMenu` the right-button
// item last, as "controlitem" children of `help` whose values are the
// texts. User-interface thread; allocates nodes.
void ExportEqBandHelp(ZDataNode& help, bool withTypeMenu);
