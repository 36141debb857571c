// Export and import of one preset folder of a set: the folder's element,
// with all presets and sub-folders in it, as one settings document file,
// and such a file read back into a folder of a set, next to what is there
// or in place of it.
//
//   ExportPresetFolder     the element to a compressed file: ZBX in zlib,
//                          or XML while ZBX is disabled
//   ImportPresetFolder     a file's root's sub-items into a folder (its
//                          root's own attributes dropped), each imported
//                          preset's "info" prefixed, the set saved
//   MergePresetDirectory   source's presets appended to target, source's
//                          folders merged into target's folders of the same
//                          "Name" (case and accents ignored) or appended
//
// An imported file is outside input: it must be a regular file, and it is
// read through the bounded document reader (depth, records, bytes), which
// also bounds the merge's recursion.
//
// User-interface thread only; nothing here is for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZDataNode;
class ZPresetManager;

// The messages the presets window shows after an import, {0} the count
// (FormatPresetCount).
inline constexpr const char* kImportReplacedText = "The contents have been replaced with {0} new presets.";
inline constexpr const char* kImportAddedText = "{0} new presets have been added.";
// The extension of exported folders.
inline constexpr const char* kPresetExportExtension = "zpresets";

enum class ZPresetImportMode : int32_t {
  kAdd = 1,
  kReplace = 2,
};

// Raises the writer's ZException when the file cannot be written; the
// folder is not touched.
void ExportPresetFolder(const ZDataNode& folder, const ZString& path);

// Reads the file at path into folder, an element of the manager's set
// document, and saves the set. A non-empty information text is put before
// every imported preset's "info", the result trimmed of characters at or
// below the blank at both ends. Add merges (MergePresetDirectory) and
// returns the presets added; Replace deletes the folder's sub-items, copies
// the file root's and returns the presets now below the folder. A file
// that is not a regular file or that no stored form accepts raises before
// anything changes; a failure after the file was read (a "Directory"
// without "Name", the save) reloads the set, dropping the changes made in
// memory, and is raised again.
int32_t ImportPresetFolder(ZPresetManager& manager, ZDataNode& folder, const ZString& path,
                           const ZString& information, ZPresetImportMode mode);

// Appends deep copies of source's "preset" sub-items to target, then for
// each "Directory" sub-item of source (its required "Name") recurses into
// target's folder of that name when target had one before this call, or
// appends a deep copy. Returns the presets added. Raises "Could not find
// required attribute (Name)." for a source folder without a name; what was
// appended until then stays.
int32_t MergePresetDirectory(ZDataNode& target, ZDataNode& source);
