// The editor's main menu: built, shown and carried out in one call.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/ZBitmap.h"
#include "gui/ZFileChooser.h"
#include "gui/ZMessageBox.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/ZStdIconTable.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/editor/ZEditorTargets.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "params/ZParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZTickService.h"

namespace editor_main_menu {

constexpr int32_t kSizes[5] = {50, 75, 100, 150, 200};
constexpr const char* kSizeIcons[5] = {"zoomout", "zoomout", "zoomdefault", "zoomin", "zoomin"};
// The module's version text and the publisher's web address, which this
// product's identity leaves empty: the version-check address then has no
// scheme, no web address to open, and the menu's "WWW" is disabled.
constexpr const char kVersionText[] = "1.5";
constexpr const char kPublisherWeb[] = "";

int32_t Icon(const char* name) { return ZStdIconTable::IndexOf(ZString(name)); }
int32_t Tick(bool on) { return Icon(on ? "checkboxon" : "checkboxoff"); }

double DpiScaleOf(ZControl& editor) {
  ZWindowSystem* system = ZControlWindowSystem();
  return system != nullptr ? system->GetDpiScale(editor) : 1.0;
}

// The editor's size for a size entry: the reference picture at the
// percentage and the screen's scale, half of it at 100 %.
ZSize SizeOfEntry(ZSize reference, int32_t index, double dpi) {
  const double f = kSizes[index] * dpi * 0.005;
  return ZSize{static_cast<int32_t>(std::nearbyint(reference.cx * f)),
               static_cast<int32_t>(std::nearbyint(reference.cy * f))};
}

// "GPU acceleration" as the editor draws now: ticked only while it draws
// through OpenGL; the setting's change waits for the next opening, as a
// window's drawer is chosen when the window is made, which the note says;
// where OpenGL was asked for and is not to be had, the entry cannot be
// chosen.
void AddGpuEntry(ZPopupMenu& menu, ZControl& editor) {
  constexpr int64_t kGpuId = 300;
  ZWindowSystem* system = ZControlWindowSystem();
  const ZWindowSystem::Drawing drawing =
      system != nullptr && editor.HasPlatformWindow() ? system->GetDrawing(editor) : ZWindowSystem::Drawing::kSoftware;
  const bool wanted = ZGuiSettings::OpenGLMode.load() != 0;
  const bool openGL = drawing == ZWindowSystem::Drawing::kOpenGL;
  // A software renderer's fallback gives way once the user asks for the
  // GPU even there; a refusal stands for the session.
  const bool unavailable = drawing == ZWindowSystem::Drawing::kSoftwareFallback &&
                           !(wanted && ZGuiSettings::GpuOnSoftwareRenderer.load());
  if (unavailable) {
    menu.AddDisabledItem(ZString("GPU acceleration (not available)"), ZString(), Tick(false), kGpuId);
    return;
  }
  const char* text = "GPU acceleration";
  if (openGL && !wanted) text = "GPU acceleration (off when reopened)";
  if (!openGL && wanted) text = "GPU acceleration (on when reopened)";
  menu.AddItem(ZString(text), ZString(), Tick(openGL), kGpuId);
}

inline bool Is(const ZString& text, const char* name) { return ZEditorTargetIs(text, name); }

inline int32_t ReadInt(const ZString& text) { return ZEditorReadNumber(text); }

}  // namespace editor_main_menu

void ZPluginEditor::FillMainMenu(ZPopupMenu& menu) {
  using namespace editor_main_menu;
  menuToggles_.clear();
  ZDataDocument& descriptor = plugin_->Document();
  const int32_t macros = static_cast<int32_t>(plugin_->MultiParameterList.size());
  bool anyMenuItem = false;
  ZSubItemIterator items;
  items.Start(descriptor, ZString("menu"));
  while (items.Next()) {
    anyMenuItem = true;
    const ZString target = items.Current()->GetRequiredAttribute(ZHashedName("target")).GetString();
    if (Is(target, "oversampling")) {
      const int32_t p = descriptor.Oversampling.Value();
      menu.AddItem(ZString("Oversampling OFF"), ZString(), Tick(p == 0), 2000);
      for (int32_t i = 1; i <= descriptor.Oversampling.Max(); ++i) {
        ZFormatter f(ZString("Oversampling {0}x"));
        f.AddInteger(int64_t{1} << i);
        menu.AddItem(f.Result(), ZString(), Tick(p == i), 2000 + i);
      }
      continue;
    }
    // A number outside the macro list is left out, so it never indexes it.
    const int32_t n = ReadInt(target);
    if (n < 1 || n > macros) continue;
    auto* macro = dynamic_cast<ZMultiParameter*>(plugin_->MultiParameterList[static_cast<size_t>(n - 1)].get());
    if (macro == nullptr) continue;
    menu.AddItem(macro->Name, ZString(), Tick(macro->GetValue() >= 0.5),
                 1000 + static_cast<int64_t>(menuToggles_.size()));
    menuToggles_.push_back(macro);
  }
  if (anyMenuItem) menu.AddSeparator();
  // The sizes keep their zoom icons; none is marked as the current one.
  for (int32_t i = 0; i < 5; ++i) {
    ZFormatter f(ZString("{0}%"));
    f.AddInteger(kSizes[i]);
    menu.AddItem(f.Result(), ZString(), Icon(kSizeIcons[i]), i);
  }
  menu.AddItem(ZString("Copy settings"), ZString(), Icon("clipboardcopy"), 220);
  menu.AddItem(ZString("Paste settings"), ZString(), Icon("clipboardpaste"), 221);
  menu.AddItem(ZString("Save screenshot"), ZString(), Icon("save"), 210);
  menu.AddSeparator();
  // A page without an address has nothing to open: shown, not chosen.
  const auto addPage = [&menu](const char* text, const char* icon, int64_t id, bool opens) {
    if (opens)
      menu.AddItem(ZString(text), ZString(), Icon(icon), id);
    else
      menu.AddDisabledItem(ZString(text), ZString(), Icon(icon), id);
  };
  addPage("WWW", "www", 200, ZFile::IsWebAddress(VersionCheckAddress()));
  addPage("Documentation", "help", 201, ZFile::IsWebAddress(HelpPageAddress()));
  menu.AddItem(ZString("Contact support"), ZString(), Icon("mail"), 202);
  menu.AddItem(ZString("Open presets folder"), ZString(), Icon("directory"), 203);
  ZString version("Version: ");
  version.Append(ZString(kVersionText));
  menu.AddItem(version, ZString(), Icon("www"), 200);
  menu.AddSeparator();
  AddGpuEntry(menu, *this);
  if (plugin_->MaySleep) {
    const bool sleepOn = ZAudioPlugin::SleepOnSilenceEnabled.load();
    menu.AddItem(ZString("Intelligent sleep on silence"), ZString(), Tick(sleepOn), 301);
    if (sleepOn) {
      const bool asleep =
          (plugin_->Rare.MaySleepAsChild || plugin_->ParentPlugin == nullptr) && plugin_->Asleep.load();
      ZString status("Current status: ");
      status.Append(ZString(asleep ? "Disabled" : "Active"));
      menu.AddItem(status, ZString(), Icon("signal"), 302);
    }
  }
}

void ZPluginEditor::CarryOutMainMenu(int64_t id) {
  using namespace editor_main_menu;
  if (id < 0) return;
  if (id <= 4) {
    const ZSize size = SizeOfEntry(ReferenceSize(), static_cast<int32_t>(id), DpiScaleOf(*this));
    SetSize(size.cx, size.cy);
  } else if (id >= 2000) {
    plugin_->Document().Oversampling.SetValue(id - 2000);
    plugin_->ApplyOversampling(true);
  } else if (id >= 1000) {
    const size_t k = static_cast<size_t>(id - 1000);
    if (k >= menuToggles_.size()) return;
    ZMultiParameter& macro = *menuToggles_[k];
    macro.ToggleFromMenu();
  } else if (id == 200) {
    // The version line, where there is no page to tell it: the version
    // itself.
    const ZString address = VersionCheckAddress();
    if (ZFile::IsWebAddress(address)) {
      OpenWithDesktop(address);
    } else {
      ZFormatter f(ZString("{0} version {1}"));
      f.AddString(ZString(plugin_->Description().name)).AddString(ZString(kVersionText));
      ZMessageBox::ShowInformation(this, f.Result(), ZString("Version"));
    }
  } else if (id == 201) {
    const ZString address = HelpPageAddress();
    if (ZFile::IsWebAddress(address)) OpenWithDesktop(address);
  } else if (id == 202) {
    OpenWithDesktop(ZFile::MakeMailAddress(SupportMailAddress(), ZString(plugin_->Description().name)));
  } else if (id == 203) {
    OpenWithDesktop(plugin_->GetPresetFolder(ZString(), false));
  } else if (id == 210) {
    SaveScreenshot();
  } else if (id == 220) {
    ZDataNode node(ZString("settings"));
    plugin_->SavePresetToNode(node, ZString());
    ZSettingsClipboard::Copy(node, true);
  } else if (id == 221) {
    ZDataNode node(ZString("settings"));
    ZSettingsClipboard::Paste(node);
    plugin_->LoadPresetFromNode(node, ZString());
  } else if (id == 300 || id == 301) {
    if (id == 300) {
      ZGuiSettings::OpenGLMode = ZGuiSettings::OpenGLMode.load() == 0 ? 2 : 0;
      // Turned on by the user: the GPU even where it is a software one.
      ZGuiSettings::GpuOnSoftwareRenderer = ZGuiSettings::OpenGLMode.load() != 0;
    } else {
      ZAudioPlugin::SleepOnSilenceEnabled = !ZAudioPlugin::SleepOnSilenceEnabled.load();
    }
    if (ZWindows* windows = ZWindows::Instance()) windows->SaveSettings();
  }
}

ZString ZPluginEditor::VersionCheckAddress() const {
  using namespace editor_main_menu;
  ZString pattern(kPublisherWeb);
  pattern.Append(ZString("/{0}/version-check?v={1}"));
  ZFormatter f(pattern);
  f.AddString(ZString(plugin_->Description().name)).AddString(ZString(kVersionText));
  return f.Result();
}

void ZPluginEditor::OpenWithDesktop(const ZString& target) {
  // The menu's pages, mail and folder go to the desktop's opener as one
  // argument; its failure (no opener installed) reaches the user.
  ZFile::Execute(target, nullptr, ZString(), false, true);
}

ZString ZPluginEditor::ScreenshotPath(const ZString& chosen) {
  if (!ZFile::ExtractExtension(chosen).IsEmpty()) return chosen;  // "Shot.PNG", "shot.jpg": as typed
  ZString path = chosen;
  path.Append(ZString(".png"));
  return path;
}

void ZPluginEditor::SaveScreenshot() {
  // Captured before the dialog covers the editor.
  ZBitmap picture;
  if (!CaptureBitmap(picture)) throw ZException(ZString("The editor's picture could not be captured."));
  ZFileFilterList filters;
  filters.Add(ZString("PNG files"), ZString("png"));
  const std::optional<ZChosenFile> chosen =
      ZFileChooser::Choose(this, true, ZString("Save screenshot"), ZString("SaveScreenshot"), filters);
  if (!chosen) return;
  picture.SavePNGFile(ScreenshotPath(chosen->Path()));
}

void ZPluginEditor::ShowMainMenu() {
  // A right click delivered after the view closed reaches here on the tick
  // service's thread, which drives the GUI once no view is open: no menu
  // for a window that is gone.
  if (!HasPlatformWindow() && ZTickService::Instance().OnServiceThread()) return;
  try {
    // The menu widgets' menu (the GUI module installs its maker).
    std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
    if (menu == nullptr) return;
    FillMainMenu(*menu);
    const int64_t id = menu->RunModal();
    menu.reset();
    CarryOutMainMenu(id);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
  menuToggles_.clear();
}
