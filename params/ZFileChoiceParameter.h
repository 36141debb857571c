// A parameter whose value is a file path, so that presets and the host
// state carry the file a module plays or loads (an impulse response, a
// sample, a table). Kind code 6.
//
// Three types, by the control that edits the path:
//   0  plain edit: the path as typed
//   1  folder-relative edit: the path relative to the edit's base folder
//   2  file list: the path is resolved against the base folder (unless the
//      custom-path flag says it is used as it stands), and the normalized
//      value steps through the files of its folder, so a host or a macro
//      control can walk a folder. Only this type reaches the host table.
//
// The file list is a cache of the folder's file names (those the filter
// passes, in natural order), rebuilt under the parameter's lock when the
// resolved path differs from the one it was built for (exactly: file names
// here are case-sensitive). A folder that cannot be listed gives an empty
// list.
//
//   Init               the init core, stepped, option flag 0x02 clear; type
//                      bits 0x01 (type 1) or 0x02 (type 2), the byte's other
//                      bits kept; host flag 0x04 (unregistered) unless type 2
//   SetNormalized(x)   file list only (else false, no notification): index
//                      round((n - 1) x), ties to even, held in 0..n-1 (NaN
//                      gives 0); a new index takes that file of the path's
//                      folder and returns true. The deferred change post
//                      follows in either case.
//   GetNormalized      file list: index / (n - 1), 0 below two files; else 0
//   GetNormalizedText  file list: the file title at round((n - 1) x), held
//                      in the list as above, "Undefined" for an empty list;
//                      else the empty text
//   GetValueText       the file title of the path
//   Store              the path under the store key, always written; for
//                      the file list with the custom-path flag, key +
//                      "CustomPath" = "1". Loading reads both (a missing
//                      path is empty, a missing flag clear) and sends no
//                      notification; the list follows at the next refresh.
//
// The editor controls call SetPathFromSelection, SetPathFromFolderEdit and
// SetPathFromEdit, which set the path and publish it (the processing update
// or value, then OnEdited, with no deferred post).
//
// Threads: every read and write of the path and the list holds the
// parameter's lock (recursive, waiting), so host calls and the editor may
// come from different threads. Listing a folder allocates and reads the
// disk: not for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "params/ZParameter.h"

class ZFileFilterList;

class ZFileChoiceParameter : public ZParameter {
 public:
  enum Type : int32_t {
    kPlainEdit = 0,
    kFolderEdit = 1,
    kFileList = 2,
  };
  enum TypeBit : uint8_t {
    kFolderRelativeBit = 0x01,
    kFileListBit = 0x02,
    // The edit takes the parameter's name as caption and becomes its
    // parent's main control.
    kMainEditBit = 0x04,
  };
  static constexpr int32_t kInitialSelectorOption = 8;

  ZFileChoiceParameter() = default;
  ~ZFileChoiceParameter() override = default;

  // filter may be null (every file); it must outlive the parameter.
  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
            const ZString& initialPath, int32_t type, const ZFileFilterList* filter);

  int32_t GetKind() const override { return 6; }
  bool SetNormalized(double x) override;
  double GetNormalized() const override;
  ZString GetNormalizedText(double x) const override;
  ZString GetValueText() const override;
  void Store(const ZStoreContext& context, bool force) override;

  // --- what the editor controls do with the path
  // The selector's choice: the file name in the folder, or the name alone
  // when no folder is selected (empty folder).
  void SetPathFromSelection(const ZString& folder, const ZString& name);
  // The folder edit's text, relative to its base folder.
  void SetPathFromFolderEdit(const ZString& base, const ZString& text);
  // The plain edit's text.
  void SetPathFromEdit(const ZString& text);

  // --- fields
  ZString Path() const;
  ZString BaseFolder() const;
  void SetBaseFolder(const ZString& folder);
  bool IsCustomPath() const;
  void SetCustomPath(bool on);
  // The position of the current file in the list; -1 until the first
  // listing.
  int32_t CurrentIndex() const;
  bool IsFileList() const { return (typeBits_ & kFileListBit) != 0; }
  uint8_t TypeBits() const { return typeBits_; }
  void SetTypeBits(uint8_t bits) { typeBits_ = bits; }
  const ZFileFilterList* Filter() const { return filter_; }
  int32_t SelectorOption() const { return selectorOption_; }

 private:
  // Under the lock, file list only: lists the folder again when the
  // resolved path changed, and finds the current file in it.
  void RefreshFileList() const;
  // The path replaced under the lock, then published as a control's edit.
  void PublishPath(const ZString& path);
  // The list position for x: round((n - 1) x), ties to even, in 0..n-1.
  static int32_t IndexFor(double x, int32_t n);

  ZString path_;
  mutable ZCriticalSection lock_;
  // The cache, rebuilt by RefreshFileList from const queries.
  mutable ZString resolvedPath_;
  mutable ZStringArray files_;
  mutable int32_t current_ = -1;
  uint8_t typeBits_ = 0;
  ZString baseFolder_;
  bool customPath_ = false;
  const ZFileFilterList* filter_ = nullptr;
  int32_t selectorOption_ = kInitialSelectorOption;
};
