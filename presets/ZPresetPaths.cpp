#include "presets/ZPresetPaths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"

namespace {

bool IsPlainComponent(const ZString& text, int32_t start, int32_t end) {
  const int32_t n = end - start;
  if (n <= 0) return false;
  if (text.At(start) == u'.' && (n == 1 || (n == 2 && text.At(start + 1) == u'.'))) return false;
  for (int32_t i = start; i < end; ++i) {
    const char16_t c = text.At(i);
    if (c == 0 || c == u'/' || c == u'\\') return false;
  }
  return true;
}

// Every '/'-separated component of a non-empty text is plain.
bool AllComponentsPlain(const ZString& text) {
  int32_t start = 0;
  for (int32_t i = 0; i <= text.Length(); ++i) {
    if (i < text.Length() && text.At(i) != u'/') continue;
    if (!IsPlainComponent(text, start, i)) return false;
    start = i + 1;
  }
  return true;
}

// The path with every link resolved; false when it does not resolve.
bool ResolvedPath(const std::string& path, std::string& resolved) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return false;
  resolved = real;
  std::free(real);
  return true;
}

bool LiesInside(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || root == "/" || path[root.size()] == '/';
}

// A regular file, or a link to one that resolves inside the preset folder:
// a link that leads out (or loops, or dangles) is refused whatever it names.
bool IsRegularFileEntry(const std::string& presetFolder, const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return true;
  if (!S_ISLNK(status.st_mode)) return false;
  std::string root;
  std::string resolved;
  return ResolvedPath(presetFolder, root) && ResolvedPath(path, resolved) && LiesInside(root, resolved) &&
         stat(resolved.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Each existing folder on the way from the preset folder along the plain
// relative path resolves inside the preset folder. What does not exist yet
// is plain components below an inside folder, so it stays inside too. A
// preset folder that does not resolve has nothing below it.
bool ExistingPartsInside(const ZString& presetFolder, const ZString& relative) {
  std::string root;
  std::string path = zplatform::ToUtf8(presetFolder);
  if (!ResolvedPath(path, root)) return true;
  if (relative.IsEmpty()) return true;
  const std::string rest = zplatform::ToUtf8(relative);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    path += '/';
    path.append(rest, start, end - start);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return true;
    std::string resolved;
    // A link that resolves nowhere could be made to point anywhere later.
    if (!ResolvedPath(path, resolved) || !LiesInside(root, resolved)) return false;
    start = end + 1;
  }
  return true;
}

ZString WithExtension(const ZString& name) {
  ZString file(name);
  file.Append(ZString(".preset"));
  return file;
}

}  // namespace

bool IsPlainPresetFolder(const ZString& folder) { return folder.IsEmpty() || AllComponentsPlain(folder); }

bool IsPlainPresetName(const ZString& name) { return IsPlainComponent(name, 0, name.Length()); }

void RaiseInvalidPresetPath(const ZString& path) {
  ZFormatter text(ZString("Invalid preset path \"{0}\"."));
  text.AddString(path);
  throw ZException(text.Result(), kErrorInvalidArgument);
}

ZString CheckedPresetFile(const ZString& presetFolder, const ZString& folder, const ZString& name) {
  const ZString path = ZFile::JoinPath(ZFile::JoinPath(presetFolder, folder), WithExtension(name));
  if (!IsPlainPresetFolder(folder) || !IsPlainPresetName(name) || !ExistingPartsInside(presetFolder, folder))
    RaiseInvalidPresetPath(path);
  struct stat status {};
  const std::string native = zplatform::ToUtf8(path);
  // A FIFO would block this thread in its open until a writer comes, a
  // device would be read or written: only a regular file (or a link to one
  // inside), or none yet.
  if (lstat(native.c_str(), &status) == 0 && !IsRegularFileEntry(zplatform::ToUtf8(presetFolder), native))
    RaiseInvalidPresetPath(path);
  return path;
}

bool IsListedPresetInside(const ZString& presetFolder, const ZString& entry) {
  if (entry.IsEmpty() || !AllComponentsPlain(entry)) return false;
  const int32_t cut = [&] {
    for (int32_t i = entry.Length() - 1; i >= 0; --i)
      if (entry.At(i) == u'/') return i;
    return -1;
  }();
  if (!ExistingPartsInside(presetFolder, cut < 0 ? ZString() : entry.Mid(0, cut))) return false;
  return IsRegularFileEntry(zplatform::ToUtf8(presetFolder), zplatform::ToUtf8(ZFile::JoinPath(presetFolder, entry)));
}

void LoadPresetFile(ZDataNode& document, const ZString& path) {
  // Non-blocking and regular files only: a FIFO or device put in the
  // file's place after the path checks fails here instead of holding the
  // caller.
  // The bound is checked here, from the size at the open, so that the
  // message names what a preset may hold.
  ZFileStream file;
  const int64_t size = file.OpenRegularFile(path, std::numeric_limits<int64_t>::max());
  if (size > kMaxPresetFileBytes)
    throw ZException::FromFormatter(
        ZString(),
        ZFormatter(ZString("The preset file \"{0}\" is {1} bytes, larger than the {2} bytes a preset may hold."))
            .AddString(path)
            .AddInteger(size)
            .AddInteger(kMaxPresetFileBytes),
        kErrorReadWrite);
  document.LoadFromStream(file, size);
  file.Close();
}

ZString ResolvedPresetFolder(const ZString& presetFolder, const ZString& relative) {
  if (!IsPlainPresetFolder(relative) || !ExistingPartsInside(presetFolder, relative)) return ZString();
  std::string resolved;
  const ZString path = relative.IsEmpty() ? presetFolder : ZFile::JoinPath(presetFolder, relative);
  struct stat status {};
  if (!ResolvedPath(zplatform::ToUtf8(path), resolved) || stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return ZString();
  return zplatform::FromUtf8(resolved);
}
