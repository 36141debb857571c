/*
 * Shows a 2D direction as a line from the centre of a circle and lets the left mouse button set
 * it. The pair sits behind pair_, which points at the caller's two doubles when the constructor is
 * given them, so every edit writes straight into them. Descriptions and saved state go through
 * SetVector, which checks and normalises; the mouse path in OnEvent normalises by itself and posts
 * Changed, which SetVector does not. PaintContent and OnEvent must agree on the centre and on the
 * kYUp flag, or the line would not follow the pointer.
 */
#include "gui/widgets/ZVectorEditor.h"

#include <algorithm>
#include <cmath>

#include "core/ZTextScanner.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr double kSamePair = 1e-10;
constexpr int32_t kMinimalSide = 64;
constexpr int32_t kCentreDot = 3;

// Both fields of one of the two separators, else 0 for what is missing.
void ScanPair(const ZString& text, double& x, double& y) {
  // "0.6;0.8" does not give two fields with the comma pattern, so it falls through to the
  // semicolon one.
  x = y = 0.0;
  ZTextScanner comma(ZString("{0},{1}"), text);
  if (comma.FieldCount() == 2) {
    comma.GetDouble(x).GetDouble(y);
    return;
  }
  ZTextScanner semicolon(ZString("{0};{1}"), text);
  semicolon.GetDouble(x).GetDouble(y);
}

}  // namespace

// outside must point at two doubles that outlive the control; with null, pair_ keeps its initial
// target.
ZVectorEditor::ZVectorEditor(ZControl* parent, const ZString& name, double* outside) : ZControl(parent, name) {
  if (outside != nullptr) pair_ = outside;
  TabStop = true;
  ControlType = kDisplayType;
  LayoutRatioX = 0;
  LayoutRatioY = 0;
  LayoutPlacement = 0;
}

// Stores the direction only: (3, 4) has length 5 and becomes (0.6, 0.8). False means a non-finite
// input, with nothing changed.
bool ZVectorEditor::SetVector(double x, double y) {
  // A NaN or an infinity would reach the bound doubles through the
  // normalisation and stay there.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  VectorChanged = true;
  // Compares the pair as passed, before normalising; a match skips the repaint, though
  // VectorChanged is already set.
  if (std::fabs(x - pair_[0]) < kSamePair && std::fabs(y - pair_[1]) < kSamePair) return true;
  const double squared = x * x + y * y;
  // (0, 0) has no direction and is stored as it is, which avoids dividing by zero.
  if (squared != 0.0) {
    const double length = std::sqrt(squared);
    x /= length;
    y /= length;
  }
  pair_[0] = x;
  pair_[1] = y;
  Invalidate();
  return true;
}

void ZVectorEditor::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  if (!node.HasAttribute(ZHashedName("value"))) return;
  double x = 0.0, y = 0.0;
  ScanPair(node.GetAttribute().GetText(), x, y);
  SetVector(x, y);
}

void ZVectorEditor::GetContentSize(int32_t& width, int32_t& height) {
  ZStyles* style = GetStyle();
  width = style != nullptr ? style->ScaleX(kMinimalSide) : kMinimalSide;
  height = style != nullptr ? style->ScaleY(kMinimalSide) : kMinimalSide;
}

int32_t ZVectorEditor::Radius() const {
  // The edges are inclusive, hence the + 1: 0 to 63 is 64 pixels and gives 32. The shorter side
  // decides.
  return std::min(ClientRect.right - ClientRect.left + 1, ClientRect.bottom - ClientRect.top + 1) / 2;
}

void ZVectorEditor::PaintContent(ZControlDrawer& drawer) {
  ZStyles* style = GetStyle();
  if (style == nullptr || ClientRect.IsEmpty()) return;
  const ZColor s = style->GetColor(1, this, GetStyleState());
  // The circle and dot take the line's colour at a bit under half its alpha: 255 gives (256 * 120)
  // >> 8 = 120.
  const ZColor f = ZColor::FromRGBA(s.Red(), s.Green(), s.Blue(), static_cast<uint8_t>(((s.Alpha() + 1) * 120) >> 8));
  const int32_t cx = (ClientRect.left + ClientRect.right) / 2, cy = (ClientRect.top + ClientRect.bottom) / 2;
  const int32_t r = Radius();
  drawer.FillCircle(ZPoint{cx, cy}, kCentreDot, f, kDrawAlphaBlend);
  drawer.Circle(ZPoint{cx, cy}, r, f, kDrawAlphaBlend);
  // Screen y grows downwards, so kYUp negates it.
  const double dy = (VectorFlags & kYUp) != 0 ? -r * pair_[1] : r * pair_[1];
  drawer.Line(ZPoint{cx, cy}, ZPoint{static_cast<int32_t>(cx + r * pair_[0]), static_cast<int32_t>(cy + dy)},
              ZPen{s, 1, kDrawAlphaBlend});
}

int32_t ZVectorEditor::OnEvent(const ZControlEvent& event) {
  if (event.type != ZControlEvent::kLeftDown && event.type != ZControlEvent::kMove) return ZControl::OnEvent(event);
  Invalidate();
  // A move counts only while the button is held; otherwise it just repaints.
  if (event.type == ZControlEvent::kLeftDown || LeftPressed) {
    const int32_t cx = (ClientRect.left + ClientRect.right) / 2, cy = (ClientRect.top + ClientRect.bottom) / 2;
    const int32_t dx = event.x - cx;
    const int32_t dy = (VectorFlags & kYUp) != 0 ? cy - event.y : event.y - cy;
    const double squared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    // A press exactly on the centre clears the vector to (0, 0).
    if (squared == 0.0) {
      pair_[0] = pair_[1] = 0.0;
    } else {
      const double length = std::sqrt(squared);
      pair_[0] = dx / length;
      pair_[1] = dy / length;
    }
    VectorChanged = true;
    ZControlNotice notice;
    notice.control = this;
    Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  }
  return 1;
}

void ZVectorEditor::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Vector editor")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Vector editor is a simple control used to specify a 2D vector.")));
  node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(
      ZString("<control>Click and drag using the left mouse button</control> to set the vector direction."));
}

bool ZVectorEditor::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("x"), ZVariant(pair_[0]));
  node.SetAttribute(ZHashedName("y"), ZVariant(pair_[1]));
  return true;
}

void ZVectorEditor::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // A missing attribute keeps the current component, but SetVector then normalises the mix: x = 0
  // loaded over (0.6, 0.8) gives (0, 1).
  double y = pair_[1], x = pair_[0];
  if (node.HasAttribute(ZHashedName("y"))) y = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZHashedName("x"))) x = node.GetAttribute().GetDouble();
  SetVector(x, y);
}
