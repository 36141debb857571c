// Backup and restore of every preset set file of the per-user data root
// (the folder all of the vendor's products share) through one large
// resource library file.
//
//   BackupPresetSets   every set file directly in the root into one
//                      library: definition root "PresetBackup", one "file"
//                      element per file with "path" = its bare name, in
//                      listing order, entry data byte for byte
//   RestorePresetSets  the entries of such a file written back into the
//                      root, and nowhere else
//
// Which names are set files: names ending, case ignored, in ".presets"
// (with something before it: the current set files) or in "presets.xml"
// (the legacy ones). Only regular files (links to them included) are
// collected; folders, devices and pipes are not.
//
// A backup file is outside input. Its entry paths are restored only when
// they are such a bare set-file name: no '/', no '\', no NUL, not "." or
// "..". An entry larger than ZDocumentLimits::MaxBytes cannot be a set
// file; entries after ZPresetRestoreLimits' file count or total bytes
// would only fill the disk. Those entries are skipped and not counted.
// Every file is written through ZFileStream's create, so a link at the
// target is replaced and never followed, and a failed copy leaves the old
// file whole.
//
// User-interface thread; the backup spreads the compression over the
// framework's worker pool and waits for it. Nothing here is for the audio
// thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "settings/ZLargeResourceLibrary.h"

class ZPresetManager;

// The messages the presets window shows after the two operations, {0} the
// count the function returned (FormatPresetCount).
inline constexpr const char* kBackupSucceededText = "Backup has been successful for {0} preset files.";
inline constexpr const char* kRestoreSucceededText = "Restore has been successful, processed {0} preset files.";
// The extension of backup files, and the definition's root name.
inline constexpr const char* kPresetBackupExtension = "presetbackup";
inline constexpr const char* kPresetBackupRootName = "PresetBackup";

// The text with {0} filled by count in decimal.
ZString FormatPresetCount(const char* text, int32_t count);

// Whether a bare file name is one the backup collects and the restore
// writes (see above).
bool IsPresetSetFileName(const ZString& name);

// What one restore writes at most. Process-wide; for tests and tools.
struct ZPresetRestoreLimits {
  static constexpr int32_t kDefaultMaxFiles = 4096;
  static constexpr int64_t kDefaultMaxTotalBytes = int64_t{1} << 30;
  static int32_t MaxFiles();
  static int64_t MaxTotalBytes();
  // Values below 1 restore the defaults.
  static void Set(int32_t maxFiles, int64_t maxTotalBytes);
};

// Writes the backup of the per-user data root to target (replacing a file
// there) and returns the number of files in it. buildFlags are
// ZLargeResourceLibrary's; the presets window passes the default. Raises
// "Could not access path \"{0}\" to get file list.", the file streams' and
// the builder's messages; a target written before a failure may be left
// incomplete. Both operations raise "The per-user data folder is not
// known." for an empty root.
int32_t BackupPresetSets(const ZString& target,
                         int32_t buildFlags = ZLargeResourceLibrary::kCompressEntries |
                                              ZLargeResourceLibrary::kCompressDefinition);
// The same from an explicit root folder.
int32_t BackupPresetSetsFrom(const ZString& root, const ZString& target, int32_t buildFlags);

// Writes the backup's entries into the per-user data root and returns the
// number of files written, creating the root (with its parents) before the
// first one when it is missing. Raises the library's messages for a file
// that is no intact library (nothing is written then), "Could not find required
// attribute (path)." for a "file" without a path (entries before it stay
// written) and the file streams' messages. With a manager, its set is
// reloaded afterwards, also after a failure, which is then raised again.
int32_t RestorePresetSets(const ZString& backup, ZPresetManager* reload = nullptr);
// The same into an explicit root folder, without a reload.
int32_t RestorePresetSetsInto(const ZString& root, const ZString& backup);
