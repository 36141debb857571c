// The manual's sections: a window's screenshot and the walk over its
// controls that writes headings, pictures and help texts.
#include <algorithm>

#include <utility>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/help/ZManualGenerator.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZModule.h"
#include "system/ZTextWriter.h"

namespace manual_sections {
namespace {

// Compared with the longer side of a control: 3 by 8 still gets a full section, 7 by 7 falls back
// to the small h6 form.
constexpr int32_t kMinSectionSide = 8;
// Caps the digit in the heading tag and container class, not HeadingLevel itself: level 7 is
// written as h5, which leaves h6 to single controls.
constexpr int32_t kMaxHeadingLevel = 5;

ZString S(const char* text) { return ZString(text); }

// Help anywhere below a control of these types is enough to give it a block, and the check for
// repeated help texts passes it by.
bool IsSectionKind(int32_t type) { return type == 2 || type == 3 || type == 4 || type == 23; }

// ASCII capitals only. An empty name and the "#" marker both fail, which makes WriteControl look
// for a title on the control itself.
bool IsCapital(const ZString& text) { return text.Length() > 0 && text.At(0) >= u'A' && text.At(0) <= u'Z'; }

// The text between the first "<name>" and the next "</name>", or "".
ZString NameInMarkup(const ZString& text) {
  const int32_t open = text.FindNoCase(S("<name>"), 0);
  if (open < 0) return ZString();
  // 6 is the length of the opening tag. With that tag at 0 and a four-letter name, start is 6,
  // close is 10 and Mid takes 4 characters.
  const int32_t start = open + 6;
  const int32_t close = text.FindNoCase(S("</name>"), start);
  if (close < 0) return ZString();
  return text.Mid(start, close - start);
}

// Every "<img icon ...>" of the title as a picture; true when one was.
template <class Picture>
bool PicturesInTitle(ZString& title, Picture&& picture) {
  bool replaced = false;
  for (int32_t at = title.FindNoCase(S("<img icon"), 0); at >= 0; at = title.FindNoCase(S("<img icon"), at)) {
    int32_t end = at;
    while (end < title.Length() && title.At(end) != u'>') ++end;
    // A tag without its end runs to the end of the title.
    title.Delete(at, end < title.Length() ? end - at + 1 : title.Length() - at);
    ZString img = S("<img");
    img.Append(picture());
    img.Append(S("/>"));
    ZString rest = title.Mid(at, title.Length() - at);
    title = title.Mid(0, at);
    title.Append(img);
    // The search goes on behind the inserted image, so what the callback returned is not scanned
    // again.
    const int32_t next = title.Length();
    title.Append(rest);
    at = next;
    replaced = true;
  }
  return replaced;
}

ZString Paragraph(const ZString& text) {
  ZString out = S("\n<p>\n");
  out.Append(text);
  out.Append(S("\n</p>"));
  return out;
}

// Without withPicture the attribute is ignored, because the title already holds its picture; with
// it, plainOpen and plainClose are.
ZString Heading(const ZString& attribute, const ZString& title, bool withPicture, const char* plainOpen,
                const char* plainClose) {
  ZString out;
  if (withPicture) {
    out = S("\n\n<h6><img");
    out.Append(attribute);
    out.Append(S("/>\n"));
  } else {
    out = S(plainOpen);
  }
  out.Append(title);
  out.Append(S(withPicture ? "</h6>" : plainClose));
  return out;
}

// The shown size: the collapsed one while collapsed.
bool SizeIsExactly(const ZBitmap& capture, const ZControl& control) {
  const ZSize size = control.CurrentSize();
  return capture.Width() == size.cx && capture.Height() == size.cy;
}

// Holds the outer section's picture and exclusive window while a nested one uses the shared
// fields. The generator must outlive this object, since capture_ refers into it.
class RestoreOnExit {
 public:
  RestoreOnExit(ZBitmap& capture, ZBitmap&& saved, ZControl* exclusive)
      : capture_(capture), saved_(std::move(saved)), exclusive_(exclusive) {}
  ~RestoreOnExit() {
    capture_ = std::move(saved_);
    ZWindowSystem::ExclusiveWindow = exclusive_;
  }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  ZBitmap& capture_;
  ZBitmap saved_;
  ZControl* exclusive_;
};

}  // namespace
}  // namespace manual_sections

// Stops at the first help text found, depth first. The control's own text does not count; that of
// hidden children does.
bool ZManualGenerator::HasHelpInDescendants(const ZControl& control) {
  for (const ZControl* child : control.Children())
    if (!child->HelpText.IsEmpty() || HasHelpInDescendants(*child)) return true;
  return false;
}

// Applies the same test with which WriteControl starts, so WriteManualPage can tell beforehand
// whether to frame the page. Change both together.
bool ZManualGenerator::WritesOwnBlock(ZControl& control) {
  ZDataNode node;
  control.ExportHelpInfo(node);
  if (!node.GetAttributeText(ZHashedName("info"), ZString()).IsEmpty()) return true;
  return manual_sections::IsSectionKind(control.ControlType) && HasHelpInDescendants(control);
}

// Prepares the capture for one window and leaves the walk to WriteControl. Hooks called from that
// walk can come back here, so calls may nest, each with its own restore object.
void ZManualGenerator::WriteSubWindowSection(ZControl& window, const ZString& name, int32_t mode) {
  using namespace manual_sections;
  ZString title = name;
  // A repeated name returns before any shared state is touched. An empty one is replaced by the
  // window's own name, which is then the one registered.
  if (!(name == S("#"))) {
    if (title.IsEmpty()) title = window.Name();
    if (AddWindowName(title)) return;
  }
  ZControl* top = window.Window() != nullptr ? window.Window() : &window;
  // Each outermost section lists a help text once; a section written again
  // lists it again.
  if (Depth <= 0) writtenHelp_.clear();
  // Must come before the two assignments below: it takes over the old picture and exclusive
  // pointer, which they would overwrite.
  RestoreOnExit restore(Capture, std::move(Capture), ZWindowSystem::ExclusiveWindow);
  Capture = ZBitmap();
  ZWindowSystem::ExclusiveWindow = top;
  if (ManualMode != 0) {
    // The full, laid-out form on the screenshot.
    window.SetCollapsed(false);
    top->RefreshStyle();
    window.SetCollapsed(false);
    top->RepaintNow();
  }
  if (!window.IsDisplayed()) throw ZException(S("Window has been unexpectedly closed."), 0);
  if (!top->GetScreenShot(Capture)) Capture = ZBitmap();
  // With mode -1, Depth 0 writes the window directly and Depth 1 as a sub-window. Only the direct
  // case passes the title on; otherwise WriteControl derives one.
  if (mode == 0 || (mode < 0 && Depth <= 0)) {
    WriteControl(window, title);
  } else if (!window.IsWindow()) {
    ++HeadingLevel;
    WriteControl(window, ZString());
    --HeadingLevel;
  } else {
    const bool raise = window.ControlType != 2;
    if (raise) ++HeadingLevel;
    if (Output != nullptr) Output->WriteLine(S("<div class=\"subwindow\">"));
    // Makes WriteControl leave out the container div, as the subwindow div already encloses the
    // block.
    InSubWindow = true;
    WriteControl(window, ZString());
    InSubWindow = false;
    if (Output != nullptr) Output->WriteLine(S("</div>"));
    if (raise) --HeadingLevel;
  }
}

// Writes the control's own parts, then recurses into its displayed children and calls its hook
// last. A control without a block is still walked if DescribedInManual is set, so help below it is
// not lost.
void ZManualGenerator::WriteControl(ZControl& control, const ZString& name) {
  using namespace manual_sections;
  ++Depth;
  // Put back at the end so that siblings start alike: a section at 1 has child sections at 2, and
  // its next sibling is at 1 again.
  const int32_t level = HeadingLevel;
  ZDataNode node;
  control.ExportHelpInfo(node);
  const ZString info = node.GetAttributeText(ZHashedName("info"), ZString());
  bool closeContainer = false;

  ZString title;
  bool write = !info.IsEmpty() || (IsSectionKind(control.ControlType) && HasHelpInDescendants(control));
  if (write) {
    if (IsCapital(name)) {
      title = name;
    } else if (control.PluginEditorWindow) {
      if (control.Module() != nullptr) title = control.Module()->DataFolderName();
    } else {
      title = NameInMarkup(info);
      if (title.IsEmpty()) title = control.GetCaption();
      if (title.IsEmpty()) title = control.Name();
    }
    write = !(info.IsEmpty() && title.IsEmpty());
    // Several controls may show one setting (a knob and the pictures
    // it moves): its help is written once, at the first of them.
    if (write && !info.IsEmpty() && !IsSectionKind(control.ControlType)) {
      // Whole texts are compared, so one differing character makes a new entry. A repeat drops the
      // block, not the walk over the children.
      if (std::find(writtenHelp_.begin(), writtenHelp_.end(), info) != writtenHelp_.end())
        write = false;
      else
        writtenHelp_.push_back(info);
    }
  }
  if (write) {
    // A title is HTML text too (its icon tags are kept for the pictures).
    title = EscapeText(title);
    ZString text = MarkupToHtml(info);
    // When an icon tag has taken the picture, the h6 form below saves no second image.
    const bool iconInTitle = PicturesInTitle(title, [&] { return WriteControlImage(control, ZString()); });
    ReplaceIconTags(text);
    const ZSize size = control.CurrentSize();
    ZString block;
    if ((IsSectionKind(control.ControlType) || control.HelpRoot) && std::max(size.cx, size.cy) >= kMinSectionSide) {
      const ZString n = FormatInteger(std::min(HeadingLevel, kMaxHeadingLevel), 10, 0, u' ');
      // Raised after n is taken: this heading keeps its level and everything beneath it starts one
      // deeper.
      ++HeadingLevel;
      if (!InSubWindow) {
        block = S("\n\n\n<div class=\"container");
        block.Append(n);
        block.Append(S("\">"));
        // The div stays open across the children, which nests their blocks inside this one.
        closeContainer = true;
      }
      block.Append(S("\n<h"));
      block.Append(n);
      block.Append(S(">"));
      block.Append(title);
      block.Append(S("</h"));
      block.Append(n);
      block.Append(S(">\n<div align=\"center\"><img class=\"mainscreenshot\" "));
      block.Append(WriteControlImage(control, ZString()));
      block.Append(S("/></div>\n"));
    } else {
      const ZString picture = iconInTitle ? ZString() : WriteControlImage(control, ZString());
      block = Heading(picture, title, !iconInTitle, "\n\n<h6>", "</h6>");
    }
    if (!text.IsEmpty()) block.Append(Paragraph(text));
    if (Output != nullptr) Output->Write(block);
  }
  // Cleared even when no block was written, so the flag covers the sub-window's outermost control
  // and none below it.
  InSubWindow = false;

  if (control.CaptionKind != 0 && control.DescribedInManual) {
    for (ZCaptionButton* item : control.CaptionButtons) {
      if (item == nullptr || !item->Visible) continue;
      if (!item->HelpText.IsEmpty()) {
        // An item whose help text carries no name is left out altogether.
        ZString itemTitle = EscapeText(NameInMarkup(item->HelpText));
        if (!itemTitle.IsEmpty()) {
          ZString text = MarkupToHtml(item->HelpText);
          const bool icon =
              PicturesInTitle(itemTitle, [&] { return WriteCaptionItemImage(control, *item, ZString()); });
          ReplaceIconTags(text);
          const ZString picture = icon ? ZString() : WriteCaptionItemImage(control, *item, ZString());
          ZString block = Heading(picture, itemTitle, !icon, "\n<h6>", "</h6>\n");
          block.Append(Paragraph(text));
          if (Output != nullptr) Output->Write(block);
        }
      }
    }
  }

  ZControl* top = control.Window();
  if (top != nullptr && top->OwnerOfWindow == nullptr) {
    const ZString type = node.GetAttributeText(ZHashedName("controlname"), ZString());
    // The first control of a type supplies picture and text; later ones are skipped before an
    // image is saved.
    if (!type.IsEmpty() && ControlTypes.Find(type) == nullptr) {
      ZString section = S("<h3>");
      section.Append(type);
      section.Append(S("</h3>\n\n<div align=\"center\"><img"));
      section.Append(WriteControlImage(control, S("CONTROLS_")));
      section.Append(S("/></div>\n\n<div class=\"controltypeinfo\">"));
      section.Append(node.GetAttributeText(ZHashedName("control"), ZString()));
      section.Append(S("</div>\n\n<ul>"));
      const ZDataNodeList& items = node.SubItems();
      for (int32_t i = 0; i < items.Count(); ++i) {
        const ZDataNode* item = items.At(i);
        if (!(item->Name() == S("controlitem"))) continue;
        section.Append(S("<li>"));
        section.Append(item->Value().GetString());
        section.Append(S("</li>\n"));
      }
      section.Append(S("</ul>"));
      // Map and list are filled together: WriteManualPage looks up each listed name and relies on
      // finding its section.
      ControlTypes.Add(type, MarkupToHtml(section));
      ControlTypeNames.push_back(type);
    }
  }

  if (control.DescribedInManual) {
    // A hook may add or remove children: walk a copy.
    const std::vector<ZControl*> children = control.Children().ToVector();
    for (ZControl* child : children) {
      if (child->Name() == S("CaptionPanel") || !child->IsDisplayed()) continue;
      // Either branch reaches the child's hook, as WriteControl calls it at its own end.
      if (child->ListInParentHelp)
        WriteControl(*child, ZString());
      else if (ManualMode != 0)
        child->AddToManual(this);
      // A child that changed what is shown (a hook's sub-window) leaves a
      // stale picture; without a new one the old stays.
      if (Capture.Width() > 0 && Capture.Height() > 0 && !SizeIsExactly(Capture, *child) && top != nullptr)
        top->GetScreenShot(Capture);
    }
  }

  if (closeContainer && Output != nullptr) Output->Write(S("</div>"));
  HeadingLevel = level;
  --Depth;
  // Depth and HeadingLevel are restored and the container is closed by now. Where Depth is back at
  // 0, a sub-window written with negative mode becomes a direct section unless the hook raises
  // Depth first.
  if (ManualMode != 0) control.AddToManual(this);
}
