/*
 * Builds groups of push buttons and turns their clicks into events for one edit field. The
 * constructor sets out the layouts and then adds the key groups the filter calls for; every key
 * carries its value in a platform data slot. A click reaches OnCharacterKey or OnSpecialKey, which
 * reads that value back, makes an event and passes it to Send. SetTarget chooses the edit, whose
 * Destroyed event clears the pointer again, and without a target the keys do nothing.
 */
#include "gui/standard/ZOnScreenKeyboard.h"

#include <algorithm>
#include <vector>

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKeyboardIcons.h"
#include "system/ZCharFilters.h"

namespace {

constexpr int32_t kKeyValueTag = 0;
constexpr int32_t kPlainValue = 1;
constexpr int32_t kKeyFont = 5;
constexpr uint8_t kKeyTextFlags = 24;

// A frameless box that leaves cursor and help to what surrounds it (what
// the "container" element builds).
ZControl* NewContainer(ZControl& parent, const char* name) {
  auto* box = new ZControl(&parent, ZString(name));
  box->ControlType = 0;
  box->TabStop = false;
  box->PassCursorToParent = true;
  box->UseParentHelp = true;
  box->HelpRoot = true;
  return box;
}

// The gap between two key groups.
void AddSpacer(ZControl& parent, ZLayout& layout) {
  // With both ratios 0 the spacer keeps its 8 by 8 size while the pages beside it stretch.
  auto* spacer = new ZControl(&parent);
  spacer->ControlType = 0;
  spacer->MinimalClientSize = ZSize{8, 8};
  spacer->LayoutRatioX = 0;
  spacer->LayoutRatioY = 0;
  layout.AddControl(*spacer);
}

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

ZOnScreenKeyboard::ZOnScreenKeyboard(ZControl* parent, const ZString& name, const ZCharacterFilter* filter, bool full)
    : ZControl(parent, name) {
  ControlType = 0;
  // The special keys' captions are given the addresses of these two masks, so the masks are
  // members rather than locals of the constructor.
  LoadEnterIcon(enterIcon_);
  LoadBackspaceIcon(backspaceIcon_);
  ZLayout* groups = nullptr;
  if (full) {
    // Layouts join the control in the order they are made, so the order decides which strip takes
    // the bottom edge first: here the "Close" strip, then the keys above it, with the edit getting
    // what is left.
    closeLayout_ = new ZSideLayout(*this, ZSideLayout::kBottom);
    groups = new ZSideLayout(*this, ZSideLayout::kBottom);
    editLayout_ = new ZStackLayout(*this, ZStackLayout::kHorizontal);
  } else {
    editLayout_ = new ZSideLayout(*this, ZSideLayout::kTop);
    closeLayout_ = new ZSideLayout(*this, ZSideLayout::kBottom);
    groups = new ZStackLayout(*this, ZStackLayout::kHorizontal);
  }
  const uint8_t pages = filter != nullptr ? filter->GetKeyboardKind() : kKeysWithoutFilter;
  const bool letters = OffersLetterKeys(pages);
  if (letters) AddLetterPage(*groups, filter);
  // A number page without letters beside it is told it stands alone and gets a minimum width of
  // 150.
  if (OffersKeypad(pages)) AddNumberPage(*groups, filter, !letters);
  AddSpacer(*this, *groups);
  AddSpecialKeys(*groups, full);
}

ZOnScreenKeyboard::~ZOnScreenKeyboard() {
  // The keys and a pop-up's edit go with the control base, after this part
  // of the object: nothing of theirs may call back into it.
  DisconnectAll();
  enterIcon_.Free();
  backspaceIcon_.Free();
}

void ZOnScreenKeyboard::AddLetterPage(ZLayout& groups, const ZCharacterFilter* filter) {
  ZControl* page = NewContainer(*this, "Letters");
  page->LayoutRatioX = 10;
  // The layout must exist before the rows are added, since AddButtonLine and the space bar's box
  // put themselves into the page's last layout.
  new ZStackLayout(*page, ZStackLayout::kVertical);
  groups.AddControl(*page);
  AddButtonLine(*this, *page, ZString("QWERTYUIOP"), filter, 0, 0);
  AddButtonLine(*this, *page, ZString("ASDFGHJKL"), filter, 10, 10);
  AddButtonLine(*this, *page, ZString("ZXCVBNM"), filter, 20, 30);
  ZControl* bar = NewContainer(*page, "SpacebarContainer");
  new ZOccupyBorderLayout(*bar, 30, 0, 40, 0);
  page->Layouts().back()->AddControl(*bar);
  ZButton* space = new ZButton(bar, ZString("Spacebar"), ZControlContentRef::FromString(ZString(), kKeyTextFlags));
  space->TabStop = false;
  // The space bar does not go through AddKey because it is its box's main control, but it stores
  // its value under the same tag, so FindKey and OnCharacterKey treat it like any other character
  // key.
  space->PlatformData.Insert(kKeyValueTag, kPlainValue, u' ');
  space->ClickEvent.AddListener(this, &ZOnScreenKeyboard::OnCharacterKey);
  if (filter != nullptr && !filter->Accept(u' ')) space->SetEnabled(false);
  bar->SetMainControl(space);
  AddSpacer(*this, groups);
}

void ZOnScreenKeyboard::AddNumberPage(ZLayout& groups, const ZCharacterFilter* filter, bool alone) {
  ZControl* page = NewContainer(*this, "Numbers");
  page->LayoutRatioX = 3;
  new ZStackLayout(*page, ZStackLayout::kVertical);
  groups.AddControl(*page);
  for (const char* row : {"789", "456", "123", ".0-"}) AddButtonLine(*this, *page, ZString(row), filter, 0, 0);
  if (alone) page->MinimalClientSize.cx = 150;
}

void ZOnScreenKeyboard::AddSpecialKeys(ZLayout& groups, bool full) {
  ZControl* column = NewContainer(*this, "SpecKeys2");
  column->LayoutRatioX = 0;
  auto* stack = new ZStackLayout(*column, ZStackLayout::kVertical);
  groups.AddControl(*column);
  AddKey(*column, *stack, ZString("BackSpace"), ZControlContentRef::FromMask(&backspaceIcon_, 1, 0), 8, true);
  AddKey(*column, *stack, ZString("Delete"), ZControlContentRef::FromString(ZString("Del"), kKeyTextFlags), 46, true);
  if (!full) return;
  AddKey(*column, *stack, ZString("Tab"), ZControlContentRef::FromString(ZString("Tab"), kKeyTextFlags), 9, true);
  AddKey(*column, *stack, ZString("Enter"),
         ZControlContentRef::FromTextAndMask(ZString("Enter"), &enterIcon_, 1, kKeyTextFlags), 13, true);
}

// The special flag picks the listener: special keys send a key code, the others a character. It
// does not mark the button itself, so FindKey tells the two kinds apart by the parent's name.
ZButton* ZOnScreenKeyboard::AddKey(ZControl& parent, ZLayout& layout, const ZString& name,
                                   const ZControlContentRef& caption, int32_t value, bool special) {
  auto* key = new ZButton(&parent, name, caption);
  key->TabStop = false;
  key->PlatformData.Insert(kKeyValueTag, kPlainValue, value);
  if (special) {
    key->ClickEvent.AddListener(this, &ZOnScreenKeyboard::OnSpecialKey);
  } else {
    key->SetFont(kKeyFont);
    key->ClickEvent.AddListener(this, &ZOnScreenKeyboard::OnCharacterKey);
  }
  layout.AddControl(*key);
  return key;
}

void ZOnScreenKeyboard::AddButtonLine(ZOnScreenKeyboard& keyboard, ZControl& parent, const ZString& text,
                                      const ZCharacterFilter* filter, int32_t leftMargin, int32_t rightMargin) {
  ZControl* line = NewContainer(parent, "ButtonLine");
  if (!parent.Layouts().empty()) parent.Layouts().back()->AddControl(*line);
  new ZOccupyBorderLayout(*line, leftMargin, 0, rightMargin, 0);
  auto* keys = new ZStackLayout(*line, ZStackLayout::kHorizontal);
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    ZButton* key = keyboard.AddKey(*line, *keys, ZString(),
                                   ZControlContentRef::FromString(ZString(&c, 1), kKeyTextFlags), c, false);
    if (filter != nullptr && !filter->Accept(c)) key->SetEnabled(false);
  }
}

int32_t ZOnScreenKeyboard::ValueOf(const ZControl& key) {
  const int32_t i = key.PlatformData.Find(kKeyValueTag);
  return i >= 0 ? static_cast<int32_t>(key.PlatformData.At(i).value) : 0;
}

ZButton* ZOnScreenKeyboard::FindKey(int32_t value, bool special) const {
  // Depth first over the key groups; the special keys stand in their own
  // column.
  std::vector<ZControl*> pending(Children().begin(), Children().end());
  while (!pending.empty()) {
    ZControl* c = pending.back();
    pending.pop_back();
    auto* key = dynamic_cast<ZButton*>(c);
    // The slot is tested before its value, because ValueOf also gives 0 for a button without one.
    // The column's name settles equal values: 46 finds '.' on the number page, or Delete when
    // special is set.
    if (key != nullptr && key->PlatformData.Find(kKeyValueTag) >= 0 && ValueOf(*key) == value &&
        (key->Parent()->Name() == "SpecKeys2") == special)
      return key;
    pending.insert(pending.end(), c->Children().begin(), c->Children().end());
  }
  return nullptr;
}

// --- the target

void ZOnScreenKeyboard::SetTarget(ZEdit* target) {
  if (target_ == target) return;
  // The old edit is let go before the new one is taken, so the keyboard listens to one edit at a
  // time. Setting the same target again returns above and adds no second listener.
  if (target_ != nullptr) target_->Destroyed.DisconnectReceiver(this);
  target_ = target;
  if (target_ != nullptr) target_->Destroyed.AddListener(this, &ZOnScreenKeyboard::OnTargetDestroyed);
}

void ZOnScreenKeyboard::OnTargetDestroyed(ZControlNotice* notice) {
  if (notice != nullptr && notice->control == target_) target_ = nullptr;
}

// --- keys

bool ZOnScreenKeyboard::AtSentenceStart() const {
  const ZString& text = target_->Text();
  int32_t first = 0, last = 0;
  target_->GetSelectionRange(first, last);
  // The scan starts just before the place where typing goes in: the selection's start, or else the
  // caret.
  int32_t i = target_->HasSelection() ? first - 1 : target_->Caret() - 1;
  // In "Hi. " with the caret at 4, i starts at 3, passes the blank and stops at the '.', which
  // gives a capital; in "Hi " it meets the 'i' first and gives a small letter. For empty text i is
  // -1, the loop is skipped and a capital follows.
  for (i = std::min(i, text.Length() - 1); i >= 0; --i) {
    const char16_t c = text.At(i);
    if (IsAsciiLetterOrDigit(c)) return false;
    if (c == u'.' || c == u'!' || c == u'?') return true;
  }
  return true;
}

char16_t ZOnScreenKeyboard::CharacterFor(char16_t key) const {
  // Capitals counts when the automatic choice is off or there is no target. The null test must
  // come first, as AtSentenceStart dereferences target_.
  const bool upper = AutomaticCapitals && target_ != nullptr ? AtSentenceStart() : Capitals;
  // The letter keys hold capitals, so only lowering is needed: 'Q' is 81, and adding 32 gives 113,
  // 'q'.
  if (key >= u'A' && key <= u'Z' && !upper) return static_cast<char16_t>(key + (u'a' - u'A'));
  return key;
}

// The caller must have checked target_. The event is taken by value, so the position and modifiers
// added here do not carry over from a key down to the key up that follows.
void ZOnScreenKeyboard::Send(ZControlEvent event) {
  ZControl* window = Window();
  if (window->HasPlatformWindow()) {
    const ZPoint at = GetCursorPos();
    event.x = at.x;
    event.y = at.y;
    // The held modifiers are added to those already set, so the Ctrl that OnSpecialKey gives Tab
    // survives.
    event.modifiers = static_cast<uint8_t>(event.modifiers | GetKeyModifiers());
  }
  event.control = target_;
  target_->OnEvent(event);
}

void ZOnScreenKeyboard::OnCharacterKey(ZControlNotice* notice) {
  if (target_ == nullptr || notice == nullptr || notice->control == nullptr) return;
  ZControlEvent event;
  event.type = ZControlEvent::kCharacter;
  event.character = CharacterFor(static_cast<char16_t>(ValueOf(*notice->control)));
  Send(event);
}

void ZOnScreenKeyboard::OnSpecialKey(ZControlNotice* notice) {
  if (target_ == nullptr || notice == nullptr || notice->control == nullptr) return;
  ZControlEvent event;
  event.keyCode = ValueOf(*notice->control);
  // Ctrl+Tab inserts a tab where Tab alone would move the focus.
  if (event.keyCode == ZControlEvent::kTabKey) event.modifiers = ZControlEvent::kControlKey;
  event.type = ZControlEvent::kKeyDown;
  Send(event);
  // Handling the key down may destroy the edit; OnTargetDestroyed has then cleared target_, and
  // there is nothing left to receive the key up.
  if (target_ == nullptr) return;
  event.type = ZControlEvent::kKeyUp;
  Send(event);
}
