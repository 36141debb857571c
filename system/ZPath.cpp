// The path texts of ZFile: taking paths apart, joining them, the normal form
// and relative paths. Apart from NormalizePath reading the current folder,
// nothing here touches the file system.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

inline bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

int32_t FindLast(const ZString& text, char16_t unit, int32_t before) {
  for (int32_t i = before - 1; i >= 0; --i)
    if (text.At(i) == unit) return i;
  return -1;
}

// A backslash anywhere wins over a later slash: texts written with
// backslashes may carry slashes inside their names.
int32_t LastSeparator(const ZString& path) {
  const int32_t backslash = FindLast(path, u'\\', path.Length());
  return backslash >= 0 ? backslash : FindLast(path, u'/', path.Length());
}

bool IsExactly(const ZString& text, char16_t unit) { return text.Length() == 1 && text.At(0) == unit; }

bool StartsWithParent(const ZString& name) {
  return name.At(0) == u'.' && name.At(1) == u'.' && (name.Length() == 2 || name.At(2) == u'/');
}

// The folder (with its trailing '/') ends in a ".." part of its own, which
// a further ".." must not cancel.
bool EndsWithParentPart(const ZString& folder) {
  const int32_t n = folder.Length();
  if (n < 3 || folder.At(n - 1) != u'/' || folder.At(n - 2) != u'.' || folder.At(n - 3) != u'.') return false;
  return n == 3 || folder.At(n - 4) == u'/';
}

ZString Concat(const ZString& a, const ZString& b) {
  ZString result(a);
  result.Append(b);
  return result;
}

// The current folder in normal form; empty when the system cannot tell
// (it was deleted, or is out of reach).
ZString CurrentFolder() {
  std::string buffer(512, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) break;
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ZString();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return ZFile::NormalizePath(zplatform::FromUtf8(buffer));
}

}  // namespace

ZString ZFile::ExtractFolder(const ZString& path) {
  const int32_t at = LastSeparator(path);
  if (at < 0) return ZString();
  // Below the root the folder is the root itself, which is no empty text.
  if (at == 0 && path.At(0) == u'/' && path.Length() > 1) return ZString("/");
  return path.Mid(0, at);
}

ZString ZFile::ExtractFileName(const ZString& path) {
  const int32_t at = LastSeparator(path);
  return at < 0 ? path : path.Mid(at + 1, ZString::kWhole);
}

ZString ZFile::ExtractExtension(const ZString& path) {
  const ZString name = ExtractFileName(path);
  const int32_t dot = FindLast(name, u'.', name.Length());
  return dot < 0 ? ZString() : name.Mid(dot + 1, ZString::kWhole);
}

ZString ZFile::ExtractFileTitle(const ZString& path) {
  const ZString name = ExtractFileName(path);
  const int32_t dot = FindLast(name, u'.', name.Length());
  return dot < 0 ? name : name.Mid(0, dot);
}

ZString ZFile::NormalizePath(const ZString& path) {
  if (path.IsEmpty()) return path;
  // Absolute: a leading separator (the root, or two of them for a network
  // path) or a drive letter's colon.
  const bool absolute = IsSeparator(path.At(0)) || path.At(1) == u':';
  ZString result;
  if (!absolute) {
    result = CurrentFolder();
    if (!result.IsEmpty() && !IsExactly(result, u'/')) result.Append(ZString("/"));
  }
  result.Append(path);
  result.ReplaceChar(u'\\', u'/');
  const int32_t n = result.Length();
  if (n > 1 && result.At(n - 1) == u'/') result.Delete(n - 1, 1);
  return result;
}

ZString ZFile::JoinPath(const ZString& folder, const ZString& name) {
  // The root "/" is a folder to join onto; a lone backslash stands for none.
  if (folder.IsEmpty() || IsExactly(folder, u'\\')) return name;
  if (name.IsEmpty() || IsExactly(name, u'/') || IsExactly(name, u'\\')) return folder;

  ZString base(folder);
  if (base.At(base.Length() - 1) != u'/') base.Append(ZString("/"));
  ZString rest(name);
  if (rest.At(0) == u'/') rest.Delete(0, 1);

  while (base.Length() >= 2 && StartsWithParent(rest)) {
    if (EndsWithParentPart(base)) break;
    rest.Delete(0, 3);
    // Back to just after the '/' that opens the folder's last part.
    const int32_t cut = FindLast(base, u'/', base.Length() - 1);
    base = cut < 0 ? ZString() : base.Mid(0, cut + 1);
  }
  base.Append(rest);
  return base;
}

ZString ZFile::ChangeExtension(const ZString& path, const ZString& extension) {
  const int32_t separator = LastSeparator(path);
  const int32_t dot = FindLast(path, u'.', path.Length());
  ZString result = dot >= 0 && dot > separator ? path.Mid(0, dot + 1) : Concat(path, ZString("."));
  result.Append(extension);
  return result;
}

ZString ZFile::ReplaceFileName(const ZString& path, const ZString& name) {
  return JoinPath(ExtractFolder(path), name);
}

ZString ZFile::GetRelativePath(const ZString& path, const ZString& base) {
  if (path.CompareNoCase(0, base, 0, ZString::kWhole) == 0) return ZString();
  if (base.IsEmpty()) return path;

  ZStringArray pathParts;
  ZStringArray baseParts;
  path.Split(u'/', pathParts, ZString());
  base.Split(u'/', baseParts, ZString());

  const int32_t shorter = pathParts.Count() < baseParts.Count() ? pathParts.Count() : baseParts.Count();
  int32_t common = 0;
  while (common < shorter && pathParts[common].CompareNoCase(0, baseParts[common], 0, ZString::kWhole) == 0) ++common;
  // Nothing shared (another drive, or a relative text against an absolute
  // one): no relative form exists.
  if (common == 0) return path;

  ZString result;
  for (int32_t i = common; i < baseParts.Count(); ++i) result = JoinPath(result, ZString(".."));
  for (int32_t i = common; i < pathParts.Count(); ++i) result = JoinPath(result, pathParts[i]);
  return result;
}
