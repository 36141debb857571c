// The GUI module's style: fitting a window to the screen by shrinking the
// style, and the style settings file's reading and content.
#include <cmath>

#include "core/ZException.h"
#include "gui/styles/ZStyleCreation.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

namespace {

// "Resize" goes down in fifths; below these step counts only "Neon" is
// left (the lower one where the screen's own scale enlarges everything).
constexpr double kResizeStep = 0.2;
constexpr int32_t kStepsBelowLargeScale = 5;
constexpr int32_t kStepsAtLargeScale = 3;
constexpr double kLargeScale = 1.5;

bool WindowFits(const ZControl& control, const ZRect& area, int32_t marginX, int32_t marginY) {
  const ZWindowClient& window = ZWindowClient::Of(control);
  // Right and bottom belong to the area, hence the + 1: 0 to 1919 is 1920 wide, which holds a
  // client width of 1900 with a margin of 20 but not 21. The 64-bit sums keep large margins from
  // overflowing.
  const int64_t width = int64_t{area.right} - area.left + 1;
  const int64_t height = int64_t{area.bottom} - area.top + 1;
  return width >= int64_t{window.ClientWidth()} + marginX && height >= int64_t{window.ClientHeight()} + marginY;
}

}  // namespace

bool ZWindowsModule::EnsureWindowFitsTheScreen(ZControl& window, bool save, int32_t marginX, int32_t marginY) {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr || gui->WindowSystem() == nullptr || Style == nullptr)
    throw ZException(ZString("The GUI of the module has not been initialized."));
  // Fitting is off for the whole process: the window counts as fitting.
  if (ZWindows::DisableFitToScreen) return true;
  ZWindowSystem& system = *gui->WindowSystem();
  const ZRect area = system.GetWorkAreaAt(nullptr);
  ZWindowClient::Of(window).ApplyClientStyle();
  if (WindowFits(window, area, marginX, marginY)) return true;

  // Other modules may share this style, so it becomes this module's own before the first change.
  Style = gui->MakeStyleUnique(Style);
  ZDataNode settings;
  Style->StoreSettings(settings);
  const double resize = zstylesheet::ReadDouble(settings, "Resize", 1.0);
  // Counted in whole fifths so that repeated steps do not pile up rounding errors: 1.25 gives
  // 6.25, rounded to 6, which stands for 1.2. A value below 0.1 counts as 1.0.
  int32_t steps = resize < 0.1 ? 5 : static_cast<int32_t>(std::nearbyint(resize * 5.0));
  const int32_t floor = system.PrimaryScale < kLargeScale ? kStepsBelowLargeScale : kStepsAtLargeScale;
  // UpdateStyle ends its pass early on an exception without passing it on, so the window being
  // measured is refreshed once more by itself; the WindowFits that follows reads its new client
  // size.
  const auto restyle = [&] {
    Style->ApplySettings(settings);
    Style->Initialize(this);
    gui->UpdateStyle(Style);
    ZWindowClient::Of(window).RefreshClientStyle();
  };
  for (;;) {
    // With a floor of 5 and a Resize of 1.4 (7 steps) the loop tries 1.2, then 1.0, then "Neon"; a
    // Resize of 1.0 goes to "Neon" at once. Since steps falls by one each round, the loop ends.
    if (steps <= floor) {
      settings.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
      settings.SetAttribute(ZHashedName("SetDefaultColors"), ZVariant(ZString("1")));
      restyle();
      if (!WindowFits(window, area, marginX, marginY)) return false;
      break;
    }
    --steps;
    settings.SetAttribute(ZHashedName("Resize"), ZVariant(steps * kResizeStep));
    restyle();
    if (WindowFits(window, area, marginX, marginY)) break;
  }
  if (save) SaveStyleSettings(*this, -1);
  return true;
}

bool ZWindowsModule::LoadStyleSettings(ZDataNode& node) {
  if (PreferOwnStyleSettings) {
    const ZString own = GetStyleSettingsPath(*this, true);
    if (ZFile::FileExists(own)) {
      node.LoadFromFile(own, ZFileStream::kMaxConfigurationFileBytes);
      // Recorded after the load, so a load that raises leaves the former value.
      StyleSettingsFileInUse = 1;
      return false;
    }
  }
  node.LoadFromFile(GetStyleSettingsPath(*this, false), ZFileStream::kMaxConfigurationFileBytes);
  StyleSettingsFileInUse = 0;
  return PreferOwnStyleSettings;
}

void ZWindowsModule::StoreStyleConfiguration(ZDataNode& node) {
  node.SetName(ZString("StyleConfiguration"));
  if (Style != nullptr) Style->StoreSettings(node);
}
