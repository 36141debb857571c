/*
 * Joins an edit and a side button into one panel that reports through its own Changed event.
 * Typing arrives through OnEditChanged and a dialog choice through OnSelect; both end in
 * PostChanged, which queues the event rather than running it in the caller's stack. The base
 * folder links the two forms of a path: FolderOf makes the edit's text full before it goes to the
 * dialog, and OnSelect makes the chosen folder relative again.
 */
#include "gui/files/ZPathEdit.h"

#include "gui/ZStdIconTable.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/files/ZDirectoryDialog.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "system/ZFile.h"

namespace {

constexpr int32_t kSelectButtonWidth = 50;

}  // namespace

ZPathEdit::ZPathEdit(ZControl* parent, const ZString& name, const ZString& baseFolder)
    : ZPanel(parent, name), baseFolder_(baseFolder) {
  edit_ = new ZEdit(this, ZString("path"));
  edit_->UseParentHelp = true;
  SetMainControl(edit_);
  edit_->Changed.AddListener(this, &ZPathEdit::OnEditChanged);
  select_ = new ZButton(this, ZString("select"),
                        ZControlContentRef::FromStdIcon(ZStdIconTable::IndexOf(ZString("search")), 0), this,
                        &ZPathEdit::OnSelect);
  select_->UseParentHelp = true;
  select_->LayoutRatioX = 0;
  select_->MinimalClientSize = ZSize{kSelectButtonWidth, 0};
  (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*select_);
}

ZPathEdit::~ZPathEdit() = default;

ZString ZPathEdit::GetText() const {
  ZString text;
  edit_->GetText(text);
  return text;
}

void ZPathEdit::SetText(const ZString& text) { edit_->SetText(text); }

ZString ZPathEdit::FolderOf(const ZString& text) const {
  // The empty test must come first, since At(0) needs a character. With base "/data", "" gives
  // "/data", "/tmp" stays "/tmp" and "kicks" becomes "/data/kicks".
  if (text.IsEmpty()) return baseFolder_;
  if (text.At(0) == u'/' || baseFolder_.IsEmpty()) return text;
  return ZFile::JoinPath(baseFolder_, text);
}

void ZPathEdit::PostChanged() {
  ZControlNotice notice{nullptr, this, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

void ZPathEdit::OnEditChanged(ZControlNotice* notice) {
  (void)notice;
  PostChanged();
}

void ZPathEdit::OnSelect(ZControlNotice* notice) {
  (void)notice;
  ZDirectoryDialog dialog(this, Name(), ZString("Select path"), baseFolder_, true);
  // The edit's folder goes first: the stored "Root" and "Path" of the last
  // run do not replace it.
  ZDirectoryTree& tree = *dialog.Tree();
  tree.EnableSaveState = false;
  tree.SelectPath(FolderOf(GetText()), false);
  // Any result but 1 returns before the edit is touched, so no Changed is posted from here either.
  if (dialog.ShowModal() != 1) return;
  const ZString chosen = dialog.Chosen();
  // With base "/data" a chosen "/data/a/b" is written as "a/b", which FolderOf turns back into the
  // same folder.
  edit_->SetText(baseFolder_.IsEmpty() ? chosen : ZFile::GetRelativePath(chosen, baseFolder_));
  PostChanged();
}

void ZPathEdit::LoadState(ZDataNode& node) {
  ZPanel::LoadState(node);
  ZControlNotice notice{nullptr, this, 0};
  // Unlike Changed, this event is not queued: its listeners have run by the time LoadState
  // returns.
  StateRestored.ExecuteImmediately(&notice);
}
