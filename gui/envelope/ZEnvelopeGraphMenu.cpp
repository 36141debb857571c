/*
 * Builds and runs the pop-up menu of an envelope graph. The constructor stores the caller's point
 * list by address and has Build create the controls, which read their starting state from the
 * envelope and the listed points. Most controls call a handler of the menu at once, while Insert
 * points and Clear points carry only a result number that ExecuteMenu passes to CarryOut after the
 * pop-up returns. Caption toggles go through ZMenuToggle, which updates its own state before it
 * calls the menu. Clearing empties the shared list, because its pointers would otherwise refer to
 * removed points.
 */
#include "gui/envelope/ZEnvelopeGraphMenu.h"

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZSelector.h"

namespace envelope_menu {

constexpr uint8_t kOneLineCentred = 24;
constexpr int32_t kWindowType = 2;
constexpr int32_t kSnapXIcon = 56;
constexpr int32_t kSnapYIcon = 57;

constexpr const char* kMenuHelp =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open the menu "
    "using right mouse button in the graph. Please note that if you select some points in the graph, or click on a "
    "point for example, the menu will be different and will cover only those features related to the selected set "
    "of points.";
constexpr const char* kSnapDescription = "In snap to grid mode most operations are moved to the nearest grid.";
constexpr const char* kSnapXHelp =
    "<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
constexpr const char* kSnapYHelp =
    "<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
constexpr const char* kSnapHelp =
    "<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
// The leading space matters, since Build appends this text directly to the closing full stop of
// the export and import help.
constexpr const char* kCsvExample =
    " CSV file is a simple text format, which has multiple lines with X and Y coordinates delimited by ';'. For "
    "example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";

// A toggle on a panel's caption: its state follows the caption bar's
// switch, then the menu's handler runs.
class ZMenuToggle final : public ZCaptionButton, public ZEventReceiver {
 public:
  using Handler = void (ZEnvelopeGraphMenu::*)(ZControlNotice*);
  // The toggle keeps a reference to the menu, so it must not outlive it. The starting state is
  // assigned rather than clicked, so building the menu runs no handler.
  ZMenuToggle(ZEnvelopeGraphMenu& menu, Handler handler, const char* name, const char* title, bool on, const char* help)
      : menu_(menu), handler_(handler) {
    Name = ZString(name);
    Content = ZControlContentRef::FromText(ZString(title), kOneLineCentred);
    Toggle = true;
    Pressed = on;
    HelpText = ZString(help);
    ClickEvent.AddListener(this, &ZMenuToggle::OnClick);
  }
  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return state_; }
  void SetStateFlags(uint32_t flags) override { state_ = flags; }

 private:
  // Pressed has to be up to date before the handler runs, because handlers such as
  // OnLockSidesChange take no value from the notice and read Pressed through the menu's stored
  // button pointer.
  void OnClick(ZControlNotice* notice) {
    // A missing notice, or a sender that is not a ZButton, gives null here. The next line then
    // flips the stored state instead of copying the button's.
    auto* button = notice != nullptr ? dynamic_cast<ZButton*>(notice->control) : nullptr;
    Pressed = button != nullptr ? button->IsOn() : !Pressed;
    (menu_.*handler_)(notice);
  }

  ZEnvelopeGraphMenu& menu_;
  // Must not be null, as OnClick calls through it without a test.
  Handler handler_;
  uint32_t state_ = 0;
};

// The panel takes ownership of the toggle. The returned pointer is only borrowed, for the menu's
// button members.
ZCaptionButton* AddToggle(ZControl& panel, ZEnvelopeGraphMenu& menu, ZMenuToggle::Handler handler, const char* name,
                          const char* title, bool on, const char* help) {
  auto toggle = std::make_unique<ZMenuToggle>(menu, handler, name, title, on, help);
  // Taken before the move, which leaves the unique_ptr empty.
  ZCaptionButton* made = toggle.get();
  panel.AddCaptionButton(std::move(toggle));
  return made;
}

// Each call makes a new layout on the owner, so a caller that wants several controls in one group
// has to keep the reference.
ZSideLayout& Group(ZControl& owner) { return *new ZSideLayout(owner, ZSideLayout::kTop); }

}  // namespace envelope_menu

// Makes a button with a bold title and a description below it. The button starts with empty
// content and gets the formatted text in one step at the end.
ZButton* ZButton::CreateDescribed(ZControl* parent, const ZString& name, const ZString& title,
                                  const ZString& description) {
  auto* button = new ZButton(parent, name, ZControlContentRef());
  ZFormatter text(ZString("<p><b>{0}</b><p>{1}"));
  // The order of the two calls decides the placeholders: the title fills {0} and the description
  // {1}, giving for example "<p><b>Clear curvature</b><p>Sets the curvature...".
  text.AddString(title);
  text.AddString(description);
  ZControlContentRef content;
  ZControlContent& c = content.Edit();
  c.SetStml(text.Result());
  c.alignment = 1;
  button->SetContent(content);
  return button;
}

// The list is kept as a pointer, not copied: CarryOut and the handlers work on the caller's own
// vector, so changes to it are visible to the caller.
ZEnvelopeGraphMenu::ZEnvelopeGraphMenu(ZGraphEditor& view, ZEnvelopeGraph& graph, ZPoint click,
                                       std::vector<ZEnvelopePoint*>& points, bool offerInsert)
    : ZMenuWindow(view, ZString("EnvelopeMenu")),
      view_(&view),
      envelope_(graph.Envelope()),
      graph_(&graph),
      points_(&points),
      click_(click) {
  HelpText = ZString(envelope_menu::kMenuHelp);
  // If Build stops early, the controls it did not reach keep their null member pointers. The
  // handlers therefore have to cope with missing controls, as On() does by reading them as off.
  try {
    Build(offerInsert);
  } catch (const ZException&) {
    // The window shows what was built.
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::ZEnvelopeGraphMenu");
  }
}

// Members are destroyed in reverse order of declaration, so presets_ has to stay the last member
// for it to go first.
ZEnvelopeGraphMenu::~ZEnvelopeGraphMenu() = default;

// A null help text lets the caller set HelpText on the returned button. A null handler suits
// buttons that work through ModalValue alone.
ZButton* ZEnvelopeGraphMenu::AddAction(ZLayout& group, const char* name, const char* title, const char* help,
                                       void (ZEnvelopeGraphMenu::*handler)(ZControlNotice*)) {
  auto* button = new ZButton(this, ZString(name),
                             ZControlContentRef::FromString(ZString(title), envelope_menu::kOneLineCentred));
  if (help != nullptr) button->HelpText = ZString(help);
  if (handler != nullptr) button->ClickEvent.AddListener(this, handler);
  group.AddControl(*button);
  return button;
}

// The number of listed points, n, decides which operations appear, while the envelope's total
// count decides the caption and whether Insert and Clear are enabled.
void ZEnvelopeGraphMenu::Build(bool offerInsert) {
  using namespace envelope_menu;
  SetEnvelopePresetType(presets_, *graph_, *this);
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);
  presets_.SettingsChangedEvent.AddListener(this, &ZEnvelopeGraphMenu::OnPresetsLoaded);

  const int32_t n = static_cast<int32_t>(points_->size());
  lockedCount_ = 0;
  // A point counts once if it is locked. The total is compared with n below to choose the Locked
  // box's starting state.
  for (const ZEnvelopePoint* p : *points_) lockedCount_ += p->HasAny(ZEnvelopePoint::kLocked) ? 1 : 0;
  const int32_t count = envelope_ != nullptr ? envelope_->Count() : 0;
  // This test has to come before n == 1, since both hold for the only point of a one-point
  // envelope and the wider caption wins there. With 3 of 8 points listed, both fail and the
  // caption reads "Properties of 3 points".
  if (n == count) {
    SetCaption(ZString("Properties of all points"), 2);
  } else if (n == 1) {
    SetCaption(ZString("Point properties"), 2);
  } else {
    ZFormatter caption(ZString("Properties of {0} points"));
    caption.AddInteger(n);
    SetCaption(caption.Result(), 2);
  }
  ControlType = kWindowType;
  AddCloseButton(ZControlContentRef());

  const bool drawing = envelope_ != nullptr && envelope_->DrawingMode != 0;
  ZSideLayout& options = Group(*this);
  DrawingModeCheck = new ZCheckBox(this, ZString("DrawingMode"), ZString("Drawing mode"),
                                   ZString("Drawing mode hides smoothing and curvatures and lets you draw the shape."),
                                   ZCheckBoxValue::Initial(drawing ? 1 : 0));
  // The listener is added after the box got its starting value, so showing the current state does
  // not write it back to the envelope.
  DrawingModeCheck->Changed.AddListener(this, &ZEnvelopeGraphMenu::OnGlobalChange);
  options.AddControl(*DrawingModeCheck);
  // Starts checked when all listed points are locked. With 2 of 3 locked, lockedCount_ is 2 and n
  // is 3, so the box starts unchecked, and checking it locks all three.
  LockedCheck = new ZCheckBox(this, ZString("Locked"), ZString("Locked"),
                              ZString("Locked points cannot be moved or changed."),
                              ZCheckBoxValue::Initial(lockedCount_ == n ? 1 : 0));
  LockedCheck->Changed.AddListener(this, &ZEnvelopeGraphMenu::OnLockChange);
  options.AddControl(*LockedCheck);

  ZSideLayout& snapping = Group(*this);
  // Builds one snap box together with its grid button. Both boxes share OnGlobalChange, which
  // reads them through SnapXCheck and SnapYCheck, so the returned pointers must be stored there.
  const auto snap = [&](const char* name, const char* title, bool on, const char* help, const char* buttonName,
                        int32_t icon, int32_t axis, const char* buttonHelp) {
    auto* box = new ZCheckBox(this, ZString(name), ZString(title), ZString(kSnapDescription),
                              ZCheckBoxValue::Initial(on ? 1 : 0));
    box->HelpText = ZString(help);
    box->Changed.AddListener(this, &ZEnvelopeGraphMenu::OnGlobalChange);
    snapping.AddControl(*box);
    // The button is a child of the box, not of the menu. Its name is functional: OnSnapGridButton
    // compares it with "SnapX" and treats any other name as the Y axis, so renaming it here alone
    // would redirect the choice.
    auto* grid = new ZButton(box, ZString(buttonName), ZControlContentRef::FromStdIcon(icon, 0));
    (void)axis;  // the button's name tells the axis: "SnapX" or "SnapY"
    if (buttonHelp != nullptr) grid->HelpText = ZString(buttonHelp);
    grid->ClickEvent.AddListener(this, &ZEnvelopeGraphMenu::OnSnapGridButton);
    (new ZSideLayout(*box, ZSideLayout::kRight))->AddControl(*grid);
    return box;
  };
  SnapXCheck = snap("SnaptogridX", "Snap to grid X", envelope_ != nullptr && envelope_->SnapToGridX, kSnapXHelp,
                    "SnapX", kSnapXIcon, 0, nullptr);
  SnapYCheck = snap("SnaptogridY", "Snap to grid Y", envelope_ != nullptr && envelope_->SnapToGridY, kSnapYHelp,
                    "SnapY", kSnapYIcon, 1, kSnapHelp);

  ZSideLayout& points = Group(*this);
  if (offerInsert) {
    ZButton* insert = AddAction(points, "Insert", "Insert points",
                                "<name>Insert point</name> button creates a point at mouse position.", nullptr);
    // The result number takes the place of a handler. ExecuteMenu gets it back from the pop-up and
    // CarryOut then adds the point.
    insert->ModalValue = kInsertResult;
    // The limit applies to the whole envelope, not to the listed points. With a maximum of 100 the
    // button is enabled at 99 points and disabled at 100.
    insert->SetEnabled(count < graph_->MaximumPoints);
  }
  AddAction(points, "StepSequencer", "Step sequencer",
            "<name>Step sequencer</name> button generates the envelope from step sequencer.",
            &ZEnvelopeGraphMenu::OnStepSequencer);
  if (n >= 1) {
    ZButton* clear =
        AddAction(points, "", "Clear points", "<name>Clear points</name> button deletes all points.", nullptr);
    clear->ModalValue = kClearResult;
    // Compares the envelope's total with the minimum. With a minimum of 2, clearing is offered
    // from 3 points on.
    clear->SetEnabled(count > graph_->MinimumPoints);
  }

  ZSideLayout& operations = Group(*this);
  // OnDistribute moves the points between the first and the last listed one, so fewer than three
  // leave nothing to move.
  if (n >= 3)
    AddAction(operations, "", "Distribute points",
              "<name>Distribute points</name> button makes all points equally spaced.",
              &ZEnvelopeGraphMenu::OnDistribute);
  if (n >= 1) {
    AddAction(operations, "", "Randomize", "<name>Randomize</name> button slightly modifies the Y coordinates.",
              &ZEnvelopeGraphMenu::OnRandomize);
    AddAction(operations, "", "Mirror X", "<name>Mirror X</name> button inverts the X coordinates of all points.",
              &ZEnvelopeGraphMenu::OnInvertX);
    AddAction(operations, "", "Mirror Y", "<name>Mirror Y</name> button inverts the Y coordinates of all points.",
              &ZEnvelopeGraphMenu::OnInvertY);
  }
  ZString exportHelp("<name>Export CSV</name> feature lets you export the graph to a CSV file.");
  exportHelp.Append(ZString(kCsvExample));
  ZString importHelp("<name>Import CSV</name> feature lets you select a CSV file and imports the graph points from it.");
  importHelp.Append(ZString(kCsvExample));
  // The help is a ZString assembled above, so AddAction gets null and the text is assigned to the
  // button it returns.
  AddAction(operations, "", "Export CSV", nullptr, &ZEnvelopeGraphMenu::OnExportCSV)->HelpText = exportHelp;
  AddAction(operations, "", "Import CSV", nullptr, &ZEnvelopeGraphMenu::OnImportCSV)->HelpText = importHelp;
  AddAction(operations, "", "Expression evaluator",
            "<name>Expression evaluator</name> lets you generate points based on a mathematic formula. The only "
            "input variable is 'x', so as an example you may write 'ln(x^3 + 1) - sin(x*x)'.<p><p>",
            &ZEnvelopeGraphMenu::OnExpressionEvaluator);
  AddAction(operations, "", "Analyse audio",
            "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, extract "
            "its level envelope and use those levels to construct the graph's curve.",
            &ZEnvelopeGraphMenu::OnAnalyseAudio);

  // BuildPanels reads the front of the list, so it must not be called with an empty one.
  if (n >= 1) BuildPanels(n);
}

// Builds the Curvature and Smoothing panels. Both show the state of the first listed point, even
// when the others differ, but a change made in them is written to all listed points.
void ZEnvelopeGraphMenu::BuildPanels(int32_t n) {
  using namespace envelope_menu;
  (void)n;
  const ZEnvelopePoint& first = *points_->front();
  // The icons are drawn before the selector is filled, because each item is given the address of
  // its mask. The masks are members of the menu, so those addresses stay valid as long as it
  // lives.
  for (int32_t type = 0; type < kCurvatureTypeCount; ++type) DrawCurvatureIcon(CurvatureIcons[type], type);

  auto* curvature = new ZPanel(this, ZString("IDNotDefined"), true);
  curvature->SetCaption(ZString("Curvature"), 2);
  Group(*this).AddControl(*curvature);
  CurvatureSelector = new ZSelector(curvature, ZString("Value"), nullptr, false, false);
  for (int32_t type = 0; type < kCurvatureTypeCount; ++type) {
    ZControlContentRef item =
        ZControlContentRef::FromTextAndMask(ZString(EnvelopePointTypeNames().Word(type)), &CurvatureIcons[type], 0, 9);
    ZControlContent& c = item.Edit();
    c.textFlags = 9;
    c.iconPlacement = 3;
    CurvatureSelector->AddItem(item);
  }
  // The clamp keeps an unknown type within the list: -1 selects the first entry, and a value past
  // the end the last. Selecting before the listener is added keeps OnCurvatureChange from writing
  // the first point's type to the rest.
  CurvatureSelector->SetSelected(std::clamp(first.Type, 0, kCurvatureTypeCount - 1), false);
  CurvatureSelector->Changed.AddListener(this, &ZEnvelopeGraphMenu::OnCurvatureChange);
  Group(*curvature).AddControl(*CurvatureSelector);
  ZButton* clearCurvature = ZButton::CreateDescribed(curvature, ZString("Clear"), ZString("Clear curvature"),
                                                     ZString("Sets the curvature to the default value, a straight line."));
  clearCurvature->ClickEvent.AddListener(this, &ZEnvelopeGraphMenu::OnClearCurvature);
  Group(*curvature).AddControl(*clearCurvature);
  IntegralCurvatureButton = AddToggle(
      *curvature, *this, &ZEnvelopeGraphMenu::OnIntegralCurvature, "IntegralCurvature", "Integral curvature",
      first.HasAny(ZEnvelopePoint::kWholeRepeats),
      "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always have an integral "
      "number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it will be also possible to have for "
      "example 2.3 rectangles, which will however cause a discontinuity.");

  auto* smoothing = new ZPanel(this, ZString("IDNotDefined"), true);
  smoothing->SetCaption(ZString("Smoothing"), 2);
  Group(*this).AddControl(*smoothing);
  LockSidesButton = AddToggle(*smoothing, *this, &ZEnvelopeGraphMenu::OnLockSidesChange, "LockSides", "Lock sides",
                              first.HasAny(ZEnvelopePoint::kSymmetricSmoothing),
                              "<name>Lock sides</name> makes the smoothing factor equal on both sides.");
  ProportionalButton =
      AddToggle(*smoothing, *this, &ZEnvelopeGraphMenu::OnProportionalChange, "Proportional", "Proportional",
                first.HasAny(ZEnvelopePoint::kCenteredZone),
                "<name>Proportional</name> makes the smoothing area size defined by the smaller side.");
  // Only the low byte of SmoothingType decides the starting state: 0x100 shows as off and 0x101 as
  // on.
  FasterSmoothingButton = AddToggle(
      *smoothing, *this, &ZEnvelopeGraphMenu::OnSmoothnessCheckChange, "FasterSmoothness", "Faster smoothing",
      (first.SmoothingType & 0xFF) != 0,
      "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often cause unnecessary "
      "curving.");
  ZButton* clearSmoothing = ZButton::CreateDescribed(smoothing, ZString("Clear"), ZString("Clear smoothing"),
                                                     ZString("Sets the smoothing length to zero, thus smoothing is disabled."));
  clearSmoothing->ClickEvent.AddListener(this, &ZEnvelopeGraphMenu::OnClearSmoothing);
  Group(*smoothing).AddControl(*clearSmoothing);
}

// Both catch branches return before CarryOut, so a pop-up that failed changes no points.
void ZEnvelopeGraphMenu::ExecuteMenu() {
  int32_t result = 0;
  try {
    result = PopupAtCursor();
  } catch (const ZException&) {
    return;
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::ExecuteMenu");
    return;
  }
  CarryOut(result);
}

// Runs after the pop-up has returned. A result other than the two handled here, such as the 1
// OnStepSequencer ends the menu with, does nothing.
void ZEnvelopeGraphMenu::CarryOut(int32_t result) {
  if (result == kClearResult) {
    try {
      // The guard's scope ends with the try block, so the lock is released before NotifyAndRepaint
      // runs.
      ZLockGuard hold(envelope_ != nullptr ? envelope_->Lock : nullptr, true, 1);
      if (envelope_ != nullptr) {
        for (ZEnvelopePoint* p : *points_) {
          // A point fixed on either axis stays in the envelope, even if the other axis is free.
          if (p->HasAny(ZEnvelopePoint::kFixedX | ZEnvelopePoint::kFixedY)) continue;
          // RemovePoint takes an index, and removing a point shifts the later ones: after index 2
          // goes, the old index 3 is 2. The index is therefore looked up anew by address for each
          // listed point, which needs the remaining points to keep their addresses.
          for (int32_t i = 0; i < envelope_->Count(); ++i)
            if (&envelope_->Point(i) == p) {
              // The search must stop after the removal, since p no longer refers to a point of the
              // envelope.
              envelope_->RemovePoint(i, false, true);
              break;
            }
        }
      }
    } catch (const ZException&) {
      return;
    } catch (...) {
      ZReportSystemException("ZEnvelopeGraphMenu::ExecuteMenu");
      return;
    }
    // The removed points are gone: the list must not be read again.
    points_->clear();
    NotifyAndRepaint("ZEnvelopeGraphMenu::ExecuteMenu");
  } else if (result == kInsertResult) {
    try {
      // Uses the position handed to the constructor, not where the mouse was when the menu entry
      // was chosen.
      graph_->AddPoint(*view_, 0, click_.x, click_.y, 0, false);
      graph_->ResetPointer(0);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZEnvelopeGraphMenu::ExecuteMenu");
    }
  }
}

// Called by CarryOut and EditPoints once their lock is released. The context is the name used when
// an unexpected exception is reported. If the notification throws, the repaint is skipped.
void ZEnvelopeGraphMenu::NotifyAndRepaint(const char* context) {
  try {
    graph_->NotifyAllChanged();
    view_->Invalidate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(context);
  }
}
