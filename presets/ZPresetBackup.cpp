/*
 * Packs the preset set files of a folder into one resource library and writes such a library's
 * entries back. Backup lists the matching names in a definition, which the library builder gets
 * together with the root; restore walks the library's items and filters them by name, count and
 * size before it creates a file. IsPresetSetFileName serves both directions, so a change there
 * alters what is collected and what may be written.
 */
#include "presets/ZPresetBackup.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetPaths.h"
#include "settings/ZResourceSource.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileFinder.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"

namespace {

// Each limit is loaded and stored on its own, so relaxed order is enough; a reader may see one new
// value beside one old.
std::atomic<int32_t> gRestoreMaxFiles{ZPresetRestoreLimits::kDefaultMaxFiles};
std::atomic<int64_t> gRestoreMaxTotalBytes{ZPresetRestoreLimits::kDefaultMaxTotalBytes};

bool EndsWithNoCase(const ZString& name, const char* suffix, int32_t suffixLength) {
  const int32_t start = name.Length() - suffixLength;
  return start >= 0 && name.CompareNoCase(start, ZString(suffix), 0, suffixLength) == 0;
}

// A regular file once links are followed: a pipe or device in the root
// would block or never end the backup's read.
bool IsRegularFile(const ZString& path) {
  std::string native;
  struct stat info {};
  return zplatform::ToSystemPath(path, native) && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every entry is copied until it ends; a short entry is a damaged library.
void CopyWhole(ZStream& from, ZStream& to, int64_t size) {
  int64_t copied = 0;
  // One CopyTo may deliver only part, so the loop asks for the rest; without the check below, a
  // piece of 0 would repeat forever.
  while (copied < size) {
    const int64_t piece = from.CopyTo(to, size - copied);
    if (piece <= 0) ZStream::RaiseStreamReadError();
    copied += piece;
  }
}

[[noreturn]] void RaiseUnknownRoot() { throw ZException(ZString("The per-user data folder is not known.")); }

}  // namespace

ZString FormatPresetCount(const char* text, int32_t count) {
  ZFormatter message{ZString(text)};
  message.AddInteger(count);
  return message.Result();
}

bool IsPresetSetFileName(const ZString& name) {
  if (!IsPlainPresetName(name)) return false;
  // ".presets" alone names no set.
  if (name.Length() > 8 && EndsWithNoCase(name, ".presets", 8)) return true;
  // Unlike the ending above, this one may be the whole name: "presets.xml" passes, as does
  // "mypresets.xml".
  return EndsWithNoCase(name, "presets.xml", 11);
}

int32_t ZPresetRestoreLimits::MaxFiles() { return gRestoreMaxFiles.load(std::memory_order_relaxed); }
int64_t ZPresetRestoreLimits::MaxTotalBytes() { return gRestoreMaxTotalBytes.load(std::memory_order_relaxed); }
void ZPresetRestoreLimits::Set(int32_t maxFiles, int64_t maxTotalBytes) {
  // The two fall back separately: Set(0, 500) gives 4096 files and 500 bytes.
  gRestoreMaxFiles.store(maxFiles < 1 ? kDefaultMaxFiles : maxFiles, std::memory_order_relaxed);
  gRestoreMaxTotalBytes.store(maxTotalBytes < 1 ? kDefaultMaxTotalBytes : maxTotalBytes, std::memory_order_relaxed);
}

int32_t BackupPresetSets(const ZString& target, int32_t buildFlags) {
  return BackupPresetSetsFrom(ZFile::GetSpecialFolder(ZFile::kUserDataFolder), target, buildFlags);
}

int32_t BackupPresetSetsFrom(const ZString& root, const ZString& target, int32_t buildFlags) {
  if (root.IsEmpty()) RaiseUnknownRoot();
  ZDataNode definition{ZString(kPresetBackupRootName)};
  int32_t count = 0;
  {
    ZFileFinder finder(root, false, true, nullptr);
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      if (!IsPresetSetFileName(entry.name) || !IsRegularFile(ZFile::JoinPath(root, entry.name))) continue;
      definition.AppendSubItem(ZString("file"))->SetAttribute(ZHashedName("path"), ZVariant(entry.name));
      ++count;
    }
  }
  // Created after the listing is done, so a new file made here is not collected into itself.
  ZFileStream output(target, ZFileStream::kWrite | ZFileStream::kCreate);
  ZResourceFileSource source;
  ZLargeResourceLibrary::Build(root, definition, output, source, buildFlags);
  output.Close();
  return count;
}

int32_t RestorePresetSets(const ZString& backup, ZPresetManager* reload) {
  if (reload == nullptr) return RestorePresetSetsInto(ZFile::GetSpecialFolder(ZFile::kUserDataFolder), backup);
  int32_t count = 0;
  try {
    count = RestorePresetSetsInto(ZFile::GetSpecialFolder(ZFile::kUserDataFolder), backup);
  } catch (const ZException&) {
    // Some entries may already be on disk when a later one fails, so the manager must read its set
    // again before the error goes on.
    reload->ReloadSet();
    throw;
  }
  reload->ReloadSet();
  return count;
}

int32_t RestorePresetSetsInto(const ZString& root, const ZString& backup) {
  // An unknown root would make every name relative to the working folder.
  if (root.IsEmpty()) RaiseUnknownRoot();
  ZLargeResourceLibrary library;
  library.Open(backup);
  // The limits are read once, so a Set during the restore does not change this run.
  const int32_t maxFiles = ZPresetRestoreLimits::MaxFiles();
  const int64_t maxTotal = ZPresetRestoreLimits::MaxTotalBytes();
  const int64_t maxEntry = ZDocumentLimits::MaxBytes();
  const ZHashedName pathKey("path");
  int32_t count = 0;
  int64_t total = 0;
  ZSubItemIterator items;
  items.Start(library, ZString("file"));
  while (items.Next()) {
    ZDataNode& item = *items.Current();
    // Read before the filters, so a missing path raises even once the file limit is reached.
    const ZString name = item.GetRequiredAttribute(pathKey).GetText();
    if (!IsPresetSetFileName(name) || count >= maxFiles) continue;
    std::unique_ptr<ZResourceEntryStream> entry(library.OpenEntry(item));
    const int64_t size = entry->GetSize();
    // Subtracting avoids an overflowing sum, as total never exceeds maxTotal. With 100 allowed and
    // 70 written, an entry of 31 is skipped and a later one of 30 still fits.
    if (size < 0 || size > maxEntry || size > maxTotal - total) continue;
    // A computer that never ran a product has no root yet.
    if (count == 0) ZFile::CreatePath(root);
    ZFileStream file(ZFile::JoinPath(root, name), ZFileStream::kWrite | ZFileStream::kCreate);
    CopyWhole(*entry, file, size);
    // Reached only after all size bytes are copied; a failure in CopyWhole leaves before Close and
    // before the totals move.
    file.Close();
    total += size;
    ++count;
  }
  return count;
}
