#include "gui/windows/ZX11WindowData.h"

#include "gui/windows/ZX11SharedImage.h"

ZX11WindowData::ZX11WindowData() = default;

// The shared copy goes first: it is detached while the window still is.
ZX11WindowData::~ZX11WindowData() { Shared.reset(); }
