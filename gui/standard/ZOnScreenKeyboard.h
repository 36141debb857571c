// The on-screen keyboard: push buttons that type into an edit field. The
// keys shown follow the target edit's filter (its keyboard groups, or
// letters and numbers without a filter): a letter page of three rows and a
// space bar, a number page, and the special keys BackSpace and Delete, with
// Tab and Enter for a multi-line target (full). The keys never take the
// focus; a press hands the target the events a real key would: a
// character event, or a key down and a key up.
//
//   character keys  capitals at the start of the text and after a '.', '!'
//                   or '?' with nothing but blanks and signs between, small
//                   letters elsewhere (AutomaticCapitals); digits and signs
//                   as they are; disabled where the filter refuses them
//   special keys    8 BackSpace, 46 Delete, 9 Tab (with Ctrl, so that the
//                   edit inserts a tab), 13 Enter
//   layouts         full: the "Close" strip at the bottom, the keys above
//                   it, the edit on top stretching; otherwise the edit on
//                   top, the "Close" strip at the bottom, the keys between
//   AddButtonLine   one row of one-character keys ("ButtonLine") in the
//                   parent's last layout, between margins
//   target          the edit that receives the keys; cleared when that
//                   edit goes first
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZCharacterFilter;
class ZEdit;
class ZLayout;

class ZOnScreenKeyboard : public ZControl {
 public:
  ZOnScreenKeyboard(ZControl* parent, const ZString& name, const ZCharacterFilter* filter, bool full);
  ~ZOnScreenKeyboard() override;

  static void AddButtonLine(ZOnScreenKeyboard& keyboard, ZControl& parent, const ZString& text,
                            const ZCharacterFilter* filter, int32_t leftMargin, int32_t rightMargin);

  void SetTarget(ZEdit* target);
  ZEdit* Target() const { return target_; }
  // Where the pop-up puts its edit and its "Close" button.
  ZLayout* EditLayout() const { return editLayout_; }
  ZLayout* CloseLayout() const { return closeLayout_; }
  // The key of a character, or with special of a special key's value
  // ('.' and Delete share 46); null when the keyboard has none.
  ZButton* FindKey(int32_t value, bool special = false) const;
  // What a character key sends to the target as it stands now.
  char16_t CharacterFor(char16_t key) const;

  bool AutomaticCapitals = true;
  bool Capitals = false;

 private:
  // The key's value lives in its attachment slot of tag 0.
  static int32_t ValueOf(const ZControl& key);
  ZButton* AddKey(ZControl& parent, ZLayout& layout, const ZString& name, const ZControlContentRef& caption,
                  int32_t value, bool special);
  void AddLetterPage(ZLayout& groups, const ZCharacterFilter* filter);
  void AddNumberPage(ZLayout& groups, const ZCharacterFilter* filter, bool alone);
  void AddSpecialKeys(ZLayout& groups, bool full);
  bool AtSentenceStart() const;
  void OnCharacterKey(ZControlNotice* notice);
  void OnSpecialKey(ZControlNotice* notice);
  void OnTargetDestroyed(ZControlNotice* notice);
  void Send(ZControlEvent event);

  ZAlphaMask enterIcon_;
  ZAlphaMask backspaceIcon_;
  ZLayout* editLayout_ = nullptr;
  ZLayout* closeLayout_ = nullptr;
  ZEdit* target_ = nullptr;
};
