// The framework's message boxes, where code of the editor and the widgets
// has always included them (gui/dialogs/ZMessageBox.h holds the class).
#pragma once

#include "gui/dialogs/ZMessageBox.h"
