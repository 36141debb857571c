// A pop-up menu that only records what its caller gave it, for tests of
// the code that fills and shows menus without a display: one row per entry
// ("caption|icon|identifier", "|disabled" after an entry that cannot be
// chosen), "-" per line, and how often it was shown.
// MakeRecorded is a maker for ZPopupMenu::InstallMaker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/ZPopupMenu.h"
#include "system/ZPlatformText.h"

namespace testsupport {

struct RecordedPopupMenu : ZPopupMenu {
  void AddItem(const ZString& caption, const ZString&, int32_t icon, int64_t id) override {
    rows.push_back(zplatform::ToUtf8(caption) + "|" + std::to_string(icon) + "|" + std::to_string(id));
  }
  void AddDisabledItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override {
    AddItem(caption, toolTip, icon, id);
    rows.back() += "|disabled";
  }
  void AddSeparator() override { rows.push_back("-"); }
  int64_t RunModal() override { return -1; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return static_cast<int32_t>(rows.size()); }
  void Show() override { ++shown; }

  static std::unique_ptr<ZPopupMenu> MakeRecorded(ZControl&) { return std::make_unique<RecordedPopupMenu>(); }

  std::vector<std::string> rows;
  int32_t shown = 0;
};

}  // namespace testsupport
