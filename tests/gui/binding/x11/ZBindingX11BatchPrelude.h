#pragma once
// The first lines of every batch of this program's files (a unity build,
// cmake/UnityBatches.cmake): the headers whose names Xlib's macros (Status,
// None...) would rename, parsed before any file of the batch includes
// Xlib (see tests/gui/x11/ZX11BatchPrelude.h).
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZAnalyzerSlotView.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZTunerView.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZGoldenImage.h"
