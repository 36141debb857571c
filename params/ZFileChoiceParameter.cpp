/*
 * Resolves a path to a folder listing and maps a 0..1 position onto that listing and back. The
 * position calls run RefreshFileList under the lock before they use files_ or current_, so the
 * cache catches up there, while the path and folder setters leave it alone. Notifications go out
 * after the lock is released.
 */
#include "params/ZFileChoiceParameter.h"

#include <cmath>

#include "params/ZKeySuffix.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZNaturalOrder.h"

namespace {

// The position of name in a list sorted in natural order (as folder
// listings are), or 0 when it is absent. Natural order calls some distinct
// names equal ("a.wav" and "A.wav", "07.wav" and "7.wav"), so the run of
// equal entries is searched for the name itself.
int32_t FindInNaturalOrder(const ZStringArray& files, const ZString& name) {
  int32_t lo = 0, hi = files.Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = CompareNatural(files[mid], name);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      // The search may land anywhere inside the run of equal names, so it is walked down from mid
      // and then up. With "07.wav" and "7.wav" side by side, either one can be mid.
      for (int32_t i = mid; i >= 0 && CompareNatural(files[i], name) == 0; --i)
        if (files[i] == name) return i;
      for (int32_t i = mid + 1; i < files.Count() && CompareNatural(files[i], name) == 0; ++i)
        if (files[i] == name) return i;
      return 0;
    }
  }
  return 0;
}

}  // namespace

void ZFileChoiceParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                                const ZString& initialPath, int32_t type, const ZFileFilterList* filter) {
  ZParameter::Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  ChangeOptionFlag(0x02, false);
  const uint8_t bits = type == kFolderEdit ? kFolderRelativeBit : (type == kFileList ? kFileListBit : 0);
  ZLockRefGuard guard(lock_);
  path_ = initialPath;
  // Only the two type bits are replaced: a byte of 0x04 set up as a file list becomes 0x06.
  typeBits_ = static_cast<uint8_t>((typeBits_ & ~(kFolderRelativeBit | kFileListBit)) | bits);
  customPath_ = false;
  filter_ = filter;
  current_ = -1;
  selectorOption_ = kInitialSelectorOption;
  if (type != kFileList) ChangeHostFlag(kHostUnregistered, true);
}

int32_t ZFileChoiceParameter::IndexFor(double x, int32_t n) {
  // For n = 5, x = 0.5 gives 2, x = 0.625 gives 2.5 and rounds to 2, and x = 0.875 gives 3.5 and
  // rounds to 4. Callers rule out an empty list first.
  const double position = (n - 1) * x;
  // A host or a macro control may hand anything: outside 0..1, or NaN.
  if (!(position > 0.0)) return 0;
  // Must come before the cast, since converting a double too large for int32_t is undefined.
  if (position >= n - 1) return n - 1;
  return static_cast<int32_t>(std::nearbyint(position));  // ties to even
}

void ZFileChoiceParameter::RefreshFileList() const {
  const ZString base = customPath_ ? ZString() : baseFolder_;
  const ZString resolved = ZFile::NormalizePath(ZFile::JoinPath(base, path_));
  // The whole path is compared, file name included, so a step to another file of the same folder
  // also lists that folder again at the next query.
  if (resolved == resolvedPath_) return;
  resolvedPath_ = resolved;
  const ZString folder = ZFile::ExtractFolder(resolved);
  files_.Free();
  ZFile::GetFileList(false, true, folder, folder, false, files_, filter_, nullptr);
  current_ = FindInNaturalOrder(files_, ZFile::ExtractFileName(resolved));
}

bool ZFileChoiceParameter::SetNormalized(double x) {
  if (!IsFileList()) return false;
  bool changed = false;
  {
    ZLockRefGuard guard(lock_);
    RefreshFileList();
    const int32_t n = files_.Count();
    if (n >= 1) {
      const int32_t i = IndexFor(x, n);
      if (i != current_) {
        current_ = i;
        // Only the name is exchanged and the folder part of path_ is kept, so a path relative to
        // the base folder stays relative.
        path_ = ZFile::JoinPath(ZFile::ExtractFolder(path_), files_[i]);
        changed = true;
      }
    }
  }
  // Outside the guarded scope, so lock_ is not held here while listeners run.
  NotifyValueChanged();
  return changed;
}

double ZFileChoiceParameter::GetNormalized() const {
  if (!IsFileList()) return 0.0;
  ZLockRefGuard guard(lock_);
  RefreshFileList();
  const int32_t n = files_.Count();
  // Also keeps n - 1 from being a zero divisor. The third of five files gives 2 / 4 = 0.5, which
  // IndexFor turns back into 2.
  if (n < 2) return 0.0;
  return static_cast<double>(current_) / (n - 1);
}

ZString ZFileChoiceParameter::GetNormalizedText(double x) const {
  if (!IsFileList()) return ZString();
  ZLockRefGuard guard(lock_);
  RefreshFileList();
  const int32_t n = files_.Count();
  if (n == 0) return ZString("Undefined");
  return ZFile::ExtractFileTitle(files_[IndexFor(x, n)]);
}

ZString ZFileChoiceParameter::GetValueText() const { return ZFile::ExtractFileTitle(Path()); }

void ZFileChoiceParameter::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  ZDataNode& node = *context.node;
  const ZString key = MakeStoreKey(context.IsSaving() || context.HasHashPrefix(), force);
  const ZHashedName customKey(zparams::WithSuffix(key, "CustomPath"));
  ZLockRefGuard guard(lock_);
  if (context.IsSaving()) {
    node.SetAttribute(ZHashedName(key), ZVariant(path_));
    if (IsFileList() && customPath_) node.SetAttribute(customKey, ZVariant("1"));
    return;
  }
  path_ = node.GetAttributeText(ZHashedName(key), ZString());
  // HasAttribute has to run first: GetAttribute takes no key and reads the attribute just found.
  if (IsFileList()) customPath_ = node.HasAttribute(customKey) && node.GetAttribute().GetInt32() != 0;
}

void ZFileChoiceParameter::PublishPath(const ZString& path) {
  {
    ZLockRefGuard guard(lock_);
    path_ = path;
  }
  NotifyChanged(true, false, false);
}

void ZFileChoiceParameter::SetPathFromSelection(const ZString& folder, const ZString& name) {
  PublishPath(ZFile::JoinPath(folder, name));  // the name alone without a folder
}

void ZFileChoiceParameter::SetPathFromFolderEdit(const ZString& base, const ZString& text) {
  PublishPath(ZFile::JoinPath(base, text));
}

void ZFileChoiceParameter::SetPathFromEdit(const ZString& text) { PublishPath(text); }

ZString ZFileChoiceParameter::Path() const {
  ZLockRefGuard guard(lock_);
  // The returned string is constructed before the guard is destroyed, so the read is covered by
  // the lock.
  return path_;
}

ZString ZFileChoiceParameter::BaseFolder() const {
  ZLockRefGuard guard(lock_);
  return baseFolder_;
}

void ZFileChoiceParameter::SetBaseFolder(const ZString& folder) {
  ZLockRefGuard guard(lock_);
  // The listing is not touched; the next position query sees a different resolved path and
  // rebuilds it.
  baseFolder_ = folder;
}

bool ZFileChoiceParameter::IsCustomPath() const {
  ZLockRefGuard guard(lock_);
  return customPath_;
}

void ZFileChoiceParameter::SetCustomPath(bool on) {
  ZLockRefGuard guard(lock_);
  customPath_ = on;
}

int32_t ZFileChoiceParameter::CurrentIndex() const {
  ZLockRefGuard guard(lock_);
  // No refresh happens here, so after a path change this is still the index from the last listing.
  return current_;
}
