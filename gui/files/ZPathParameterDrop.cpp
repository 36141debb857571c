/*
 * Decides whether a dropped path can become a parameter's value and in which form, relative to the
 * root or as it stands.
 */
#include "gui/files/ZPathParameterDrop.h"

#include "system/ZFile.h"
#include "system/ZFileFilter.h"

namespace {

bool InsideRoot(const ZString& root, const ZString& path) {
  int32_t n = root.Length();
  // A root given with its closing '/' still ends at that boundary.
  while (n > 1 && root.At(n - 1) == u'/') --n;
  // Trimming stops at one character, so n is 0 only for an empty root, which contains every path.
  if (n == 0) return true;
  if (path.Length() < n || path.CompareNoCase(0, root, 0, n) != 0) return false;
  return path.Length() == n || path.At(n) == u'/';
}

}  // namespace

bool ZPathParameterDropValue(const ZString& root, const ZFileFilterList* filters, const ZString& path,
                             ZString& value, bool& custom) {
  // Both refusals come before the outputs are written, so value and custom keep the caller's
  // contents on false.
  if (path.IsEmpty() || !ZFile::FileExists(path)) return false;
  if (filters != nullptr && !filters->Matches(path)) return false;
  custom = !InsideRoot(root, path);
  value = custom ? path : ZFile::GetRelativePath(path, root);
  return true;
}
