// The small icons the edit field and the on-screen keyboard load into
// their own masks: the "Key" button's keyboard, and the Enter and
// BackSpace keys' arrows. Raises "Alphamask stream content is invalid."
// only if the embedded data were damaged.
#pragma once

class ZAlphaMask;

void LoadKeyboardIcon(ZAlphaMask& mask);
void LoadEnterIcon(ZAlphaMask& mask);
void LoadBackspaceIcon(ZAlphaMask& mask);
