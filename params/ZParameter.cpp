/*
 * Keeps a parameter's names and id, passes its flags to a bound control and holds its attachments.
 * Init sets the texts and joins the owner's list; MakeStoreKey builds its key from the id Init
 * left. Attachments sit in a fixed number of slots, allocated on the first attach: SetExtension
 * and AdoptExtension both fill a slot from FreeSlot, and FindExtension searches by key.
 */
#include "params/ZParameter.h"

#include "gui/ZParameterControl.h"
#include "params/ZOwnedObject.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZParameterHost.h"

namespace {

// Matches control characters, the space and ASCII digits.
bool IsTrimmedKeyChar(char16_t c) { return c <= 32 || (c >= u'0' && c <= u'9'); }

}  // namespace

ZParameter::~ZParameter() {
  if (extensions_ == nullptr) return;
  // Kind 2 marks an adopted object, deleted here; kind 1 is borrowed and left alone.
  for (int32_t i = 0; i < kExtensionSlots; ++i)
    if (extensions_[i].kind == 2) delete extensions_[i].owned;
}

ZString ZParameter::GetName(bool preferShort) const {
  if (preferShort && (optionFlags_ & kOptionHasShortName) != 0) return ZString(shortName_);
  return ZString(name_);
}

void ZParameter::SetShortName(const ZTinyString& shortName) {
  shortName_ = shortName;
  optionFlags_ |= kOptionHasShortName;
}

void ZParameter::AddGroupPrefix(const ZString& group) {
  // Must come before name_ changes, so that the short name keeps the unprefixed text. A short name
  // already present stays.
  if (shortName_.IsEmpty()) shortName_ = name_;
  name_ = ZTinyString(JoinWithDash(group, ZString(name_)));
}

ZParameterControl* ZParameter::CreateEditorControl(ZParameterControl*, ZParameterControl**, uint32_t*) {
  return nullptr;
}

bool ZParameter::UpdateControlState() {
  if (boundControl_ == nullptr) return false;
  boundControl_->SetEnabled((stateFlags_ & kStateEnabled) != 0);
  return boundControl_->SetVisible((guiFlags_ & kGuiVisible) != 0);
}

void ZParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help) {
  // The id "~" keeps the name but leaves the parameter without an id and clears its stored flag.
  if (id == "~") {
    name_ = ZTinyString(name);
    id_ = ZTinyString();
    ClearStoredFlag();
  } else if (!name.IsEmpty()) {
    // With an empty name this branch is skipped, and the old name and id stay even if an id was
    // passed.
    name_ = ZTinyString(name);
    id_ = id.IsEmpty() ? ZTinyString(name) : ZTinyString(id);
  }
  help_ = ZTinyString(help);
  if (owner != nullptr) {
    // Set before the list call, so owner_ is already valid while the host adds the parameter.
    owner_ = owner;
    owner->AddToParameterList(this);
  }
}

ZString ZParameter::MakeStoreKey(bool hashPrefix, bool trimmed) const {
  ZString key(hashPrefix ? "#" : "parameter");
  key.Append(ZString(id_));
  if (!trimmed || (guiFlags_ & kGuiTrimmedKey) == 0) return key;

  const int32_t n = key.Length();
  // Both characters are read from the untrimmed key, since trimming may remove them.
  const char16_t last = n >= 1 ? key.At(n - 1) : 0;
  const char16_t secondLast = n >= 2 ? key.At(n - 2) : 0;
  int32_t begin = 0;
  while (begin < n && IsTrimmedKeyChar(key.At(begin))) ++begin;
  int32_t end = n;
  while (end > begin && IsTrimmedKeyChar(key.At(end - 1))) --end;
  // Id "Gain12" gives "parameterGain"; keeping the last character makes it "parameterGain2",
  // keeping both "parameterGain12".
  ZString result = key.Mid(begin, end - begin);
  if ((optionFlags_ & kOptionKeepSecondLastKeyChar) != 0 && n >= 2) result.Append(ZString(&secondLast, 1));
  if ((optionFlags_ & kOptionKeepLastKeyChar) != 0 && n >= 1) result.Append(ZString(&last, 1));
  return result;
}

ZParameter::ExtensionSlot* ZParameter::FreeSlot() {
  if (extensions_ == nullptr) extensions_ = std::make_unique<ExtensionSlot[]>(kExtensionSlots);
  for (int32_t i = 0; i < kExtensionSlots; ++i)
    if (extensions_[i].key == -1 && extensions_[i].kind == 0) return &extensions_[i];
  return nullptr;
}

bool ZParameter::SetExtension(int32_t key, void* object) {
  // The key is not checked for an earlier use: a repeated key takes another slot, and
  // FindExtension returns the lowest match.
  ExtensionSlot* slot = FreeSlot();
  if (slot == nullptr) return false;
  *slot = ExtensionSlot{key, 1, object, nullptr};
  return true;
}

bool ZParameter::AdoptExtension(int32_t key, ZOwnedObject* object) {
  ExtensionSlot* slot = FreeSlot();
  if (slot == nullptr) {
    // Ownership passes even on failure, so the caller must not touch the object after false.
    delete object;
    return false;
  }
  *slot = ExtensionSlot{key, 2, object, object};
  return true;
}

const ZParameter::ExtensionSlot* ZParameter::FindExtension(int32_t key) const {
  if (extensions_ == nullptr) return nullptr;
  for (int32_t i = 0; i < kExtensionSlots; ++i)
    if (extensions_[i].key == key && extensions_[i].kind != 0) return &extensions_[i];
  return nullptr;
}
