#include "gui/graphedit/ZSignalTypeMenu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControlContent.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "gui/widgets/ZListItems.h"
#include "gui/widgets/ZMenu.h"
#include "modulation/generator/ZSignalGenerator.h"

namespace signal_type_menu {

// The icon's colour: style colour 1, as the menu's text.
constexpr int32_t kIconColor = 1;

}  // namespace signal_type_menu

ZSignalTypeMenu::ZSignalTypeMenu(ZControl& owner) : owner_(owner) {}

// The menu goes first: its entries borrow the icons.
ZSignalTypeMenu::~ZSignalTypeMenu() { menu_.reset(); }

const ZBitmap* ZSignalTypeMenu::Icon(int32_t shape) const {
  return shape >= 0 && shape < kShapeCount ? icons_[shape].get() : nullptr;
}

std::unique_ptr<ZBitmap> ZSignalTypeMenu::DrawShapeIcon(const ZControl& styleSource, int32_t shape) {
  ZStyles* style = styleSource.GetStyle();
  const int32_t scaledHeight = style != nullptr ? style->ScaleY(kIconHeight) : kIconHeight;
  // Odd sizes: the centre row and the middle column are whole pixels.
  const int32_t w = std::max(style != nullptr ? style->ScaleX(kIconWidth) : kIconWidth, 1) | 1;
  const int32_t h = std::max(scaledHeight, 1) | 1;
  auto icon = std::make_unique<ZBitmap>(w, h);
  const ZColor k = styleSource.GetStyleColor(signal_type_menu::kIconColor);
  const uint32_t rgb = k.Word() & 0x00FFFFFFu;
  // A transparent ground of the curve's own colour, so a scaled or
  // blended icon shows no dark fringe.
  icon->Fill(ZColor(rgb));
  ZDrawerToZBitmap drawer(icon.get());
  const ZColor bar(rgb | static_cast<uint32_t>((k.Alpha() + 1) / 4) << 24);
  const float* t = ZSignalGenerator::ShapeTable(std::clamp(shape, 0, kShapeCount - 1));
  const int32_t centre = h / 2;
  const double amplitude = static_cast<double>(scaledHeight & ~1) / 2.0;
  constexpr int32_t n = ZSignalGenerator::kTableSize;
  ZPointFArray line;
  line.Add(ZPointF{0.0, centre - amplitude * t[n - 1]});
  for (int32_t i = 0; i < w; ++i) {
    const auto index = static_cast<int32_t>(std::rint(static_cast<double>(i) * n / w)) % n;
    const double y = centre - amplitude * t[index];
    line.Add(ZPointF{static_cast<double>(i), y});
    drawer.FillRectangle(ZRect{i, centre, i, static_cast<int32_t>(std::rint(y))}, bar, kDrawOverlay);
  }
  line.Add(ZPointF{static_cast<double>(w), centre - amplitude * t[0]});
  drawer.PolyLineF(line, ZPen{ZColor(rgb | 0xFF000000u), 1, kDrawOverlay}, ZPoint{0, 0});
  return icon;
}

void ZSignalTypeMenu::Build() {
  menu_ = std::make_unique<ZMenu>(owner_, ZString("SignalTypeMenu"));
  menu_->SetColumnCount(kColumnCount);
  for (int32_t a = 0; a < kShapeCount; ++a) {
    if (icons_[a] == nullptr) {
      icons_[a] = DrawShapeIcon(owner_, a);
      ++iconsDrawn_;
    }
    ZControlContentRef caption = ZControlContentRef::FromTextAndBitmap(
        ZString::FromCString(ZSignalGenerator::ShapeName(a)), icons_[a].get(), kIconAbove);
    ZControlContent& c = caption.Edit();
    c.textFlags = kCaptionFlags;
    c.SetBorder(kCaptionBorder, kCaptionBorder);
    menu_->AddItem(ZMenuItem::FromContent(std::move(caption), a));
  }
  menu_->ZPopupMenu::Hidden.AddListener(this, &ZSignalTypeMenu::OnMenuHidden);
}

void ZSignalTypeMenu::Open(ZSignalGenerator& generator) {
  generator_ = &generator;
  // One menu for every opening: its entries and their icons are made once.
  if (menu_ == nullptr) Build();
  menu_->ShowNonModal();
}

bool ZSignalTypeMenu::ApplyChoice(ZSignalGenerator& generator, int64_t id) {
  // The menu's results are its entries' identifiers; -1 is a menu closed
  // without a choice.
  if (id < 0 || id >= kShapeCount) return false;
  generator.Settings.Shape = static_cast<double>(id);
  // As every change event of the generator: {null, the generator, 0}.
  ZSignalGeneratorPayload payload{nullptr, &generator, 0};
  generator.Event(ZSignalGenerator::kShapeEvent).ExecuteImmediately(&payload);
  return true;
}

void ZSignalTypeMenu::OnMenuHidden(ZMenuChoice* choice) {
  if (choice == nullptr || generator_ == nullptr) return;
  if (!ApplyChoice(*generator_, choice->id)) return;
  ZSignalTypeChoice chosen{nullptr, this, static_cast<int32_t>(choice->id)};
  Chosen.ExecuteImmediately(&chosen);
}
