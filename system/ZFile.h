// The framework's file-system operations, as static functions without
// instances.
//
// Paths are ZString texts in the normal form: '/' as the only separator and
// no trailing '/'. A leading '/' makes a path absolute and the root "/" is
// kept as it is; a drive letter ("D:/...") is only text here and is never
// invented. The functions that take a path apart accept '\' as well; a
// backslash anywhere in a text takes precedence over a later slash.
//
// Paths reach the system as UTF-8 (system/ZPlatformText.h). A path holding a
// NUL character is refused as an invalid argument.
//
// A failing change raises ZException with code 0: the operation's message
// with the path inserted, then, when the system has a text for the last
// error, one blank and that text ("Could not delete file \"/x\". No such
// file or directory").
//
// All functions may be called from any thread except the audio thread
// (they allocate and call the system); they keep no state of their own
// except the list of started processes still to be reaped.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZStringArray;
struct ZDateTime;

class ZFile {
 public:
  ZFile() = delete;

  // --- path texts (no file-system access, except NormalizePath reading the
  //     current folder for a relative path)

  // The text before the last separator; empty when there is none. The
  // folder of a path directly below the root ("/usr") is "/".
  static ZString ExtractFolder(const ZString& path);
  // The text after the last separator; the whole path when there is none.
  static ZString ExtractFileName(const ZString& path);
  // The text after the last '.' of the file name; empty when it has none.
  static ZString ExtractExtension(const ZString& path);
  // The file name without its last '.' and what follows it.
  static ZString ExtractFileTitle(const ZString& path);
  // Absolute and in normal form: a relative path is put after the current
  // folder, every '\' becomes '/', one trailing '/' goes (not the root's).
  static ZString NormalizePath(const ZString& path);
  // The two joined by exactly one '/'; leading "../" parts of the name are
  // folded into the folder. Joining onto the root "/" keeps it: "/usr".
  static ZString JoinPath(const ZString& folder, const ZString& name);
  // The path with its extension (given without dot) replaced, or added.
  static ZString ChangeExtension(const ZString& path, const ZString& extension);
  // The path of a sibling: JoinPath(ExtractFolder(path), name).
  static ZString ReplaceFileName(const ZString& path, const ZString& name);
  // The path written relative to the base folder ("../../b/c.txt"); empty
  // when both are equal ignoring case and accents; the path unchanged when
  // the base is empty or they share no leading component.
  static ZString GetRelativePath(const ZString& path, const ZString& base);

  // --- tests and queries (never raise, except GetFileTime)

  // A file, folder or other entry (a dangling link too) exists; true for
  // the empty path.
  static bool FileExists(const ZString& path);
  // An existing folder (links followed); true for the empty path.
  static bool DirectoryExists(const ZString& path);
  // The path's file system answers and the path is an existing folder;
  // true for the empty path.
  static bool DirectoryAvailable(const ZString& path);
  // Whether a listing of the folder hides the entry: an empty name, a name
  // beginning with '.', or an entry that cannot be looked at. A folder text
  // shorter than 2 characters (the root "/" excepted) hides nothing.
  static bool IsHiddenEntry(const ZString& folder, const ZString& name);
  // Fills each record given (null ones are skipped) from the file's times
  // in UTC to the second, microseconds 0; returns true. The creation time is
  // the birth time where the file system keeps one, else the last write.
  // Raises "Cannot retrieve file time of  \"{0}\"." when the file cannot be
  // opened for reading and "Could not set system times to {0}." when its
  // times cannot be read.
  static bool GetFileTime(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite, ZDateTime* lastAccess);
  // Appends the root of every file-system tree: "/".
  static void GetDrives(ZStringArray& drives);

  // --- changes to the file system (raise on failure)

  // Deletes a file, a read-only one too. "Could not delete file \"{0}\"."
  static void Delete(const ZString& path);
  // Creates one folder; nothing when it exists already. Missing parents are
  // not created. "Could not create path \"{0}\"." with the cause: a link to
  // nothing ("It is a link to \"{1}\", which does not exist."), a link to a
  // file, a file in its place, no permission in the parent folder, else the
  // system's error text.
  static void CreateDirectory(const ZString& path);
  // Raises "Could not read folder \"{0}\". There is no permission to list
  // it." for an existing folder this process may not list (a folder that
  // cannot be read would otherwise just show as empty); nothing else.
  static void RequireListableFolder(const ZString& path);
  // Creates the folder and every missing parent; raises the message of
  // CreateDirectory with the prefix that failed, or with the whole path
  // when it still does not exist afterwards.
  static void CreatePath(const ZString& path);
  // Renames or moves a file or folder; never replaces an existing
  // destination. A new name that differs only by case or accents does
  // rename; identical texts do nothing.
  // "Could not rename file \"{0}\" to \"{1}\"."
  static void Rename(const ZString& oldPath, const ZString& newPath);
  // Removes an empty folder. "Could not remove directory \"{0}\"."
  static void RemoveDirectory(const ZString& path);
  // Sets the whole process's current folder; the outcome is not looked at.
  static void SetCurrentDirectory(const ZString& path);

  // --- starting programs, documents, web pages and mails

  // Unless shellOnly, starts the program at path (a bare name is searched
  // on the PATH) with the argument texts (args may be null) as its own
  // argument vector, never through a shell; a non-empty working folder is
  // made the child's current folder only. With wait, waits for its end and
  // returns its exit code (128 + signal number when a signal ended it);
  // else returns its process id. When that start fails, or with shellOnly,
  // an existing file or folder, or a web or mail address, is handed to the
  // desktop's opener (xdg-open) without the arguments: returns the opener's
  // exit code with wait, else 0. Raises "Could not execute file \"{0}\"."
  // when neither start succeeds, "Could not start \"xdg-open\" to open
  // \"{0}\"." when the opener itself cannot be started (not installed).
  static int64_t Execute(const ZString& path, const ZStringArray* args, const ZString& workFolder, bool wait,
                         bool shellOnly);
  // Collects the programs started without waiting that have ended (the
  // framework's tick calls it), so that none stays a zombie. Any thread.
  static void ReapStartedPrograms();
  // Opens an http or https address with the desktop's opener; any other
  // text, the empty one included, starts nothing. Never raises.
  static void ExecuteWWW(const ZString& address);
  // Opens a new mail to the address, with the subject when it is not empty,
  // in the desktop's mail handler (MakeMailAddress). Never raises.
  static void ExecuteMail(const ZString& address, const ZString& subject);

  // An address ExecuteWWW opens: "http://" or "https://" (any ASCII case)
  // followed by at least one character, with no blank or control character.
  static bool IsWebAddress(const ZString& address);
  // "mailto:" with the address and, for a non-empty subject, "?subject="
  // and the subject, both percent-encoded as UTF-8 (the address keeps '@').
  static ZString MakeMailAddress(const ZString& address, const ZString& subject);

  // For tests: while an observer is set, what would go to the desktop's
  // opener is handed to it instead and nothing is started. Null restores
  // the opener.
  using OpenerObserver = void (*)(const ZString& target);
  static void SetOpenerObserver(OpenerObserver observer);

  // --- special folders

  // Indexes of the special-folder table. The table is read from the
  // environment once per process, under its own lock, on the first request:
  //   0  machine-wide data root: $SOLMERION_SYSTEM_DATA, else
  //      /usr/local/share, joined with "Dravenko"
  //   1  per-user data root: $XDG_DATA_HOME, else $HOME/.local/share,
  //      joined with "Dravenko"
  //   2  home: $HOME, else the user database's home folder
  //   3  common documents: none on Linux, so a copy of 4
  //   4  documents, 12 desktop, 16 downloads, 17 music, 18 videos,
  //      19 pictures: the XDG user folders ($XDG_DOCUMENTS_DIR and the
  //      others, else user-dirs.dirs), else $HOME/Documents, $HOME/Desktop,
  //      $HOME/Downloads, $HOME/Music, $HOME/Videos, $HOME/Pictures
  //   5  /opt, 6 /usr/local/lib (programs and their shared parts)
  //   7, 9 /usr/share/applications; 8, 10 applications in the user's data
  //   11 (common desktop) and 13 (system folder): empty, no such folders
  //   14 machine-wide library: folder 0 joined with "LIB"
  //   15 /usr/share/fonts
  //   20 temporary: $TMPDIR, else /tmp
  //   21 per-user scratch: folder 1 joined with "!temp"
  // XDG variables holding a relative path are ignored, as the XDG rules say.
  // Every path is in normal form.
  enum SpecialFolder : int32_t {
    kMachineDataFolder = 0,
    kUserDataFolder = 1,
    kHomeFolder = 2,
    kCommonDocumentsFolder = 3,
    kDocumentsFolder = 4,
    kProgramsFolder = 5,
    kCommonProgramPartsFolder = 6,
    kCommonMenuFolder = 7,
    kMenuFolder = 8,
    kCommonMenuProgramsFolder = 9,
    kMenuProgramsFolder = 10,
    kCommonDesktopFolder = 11,
    kDesktopFolder = 12,
    kSystemFolder = 13,
    kMachineLibraryFolder = 14,
    kFontsFolder = 15,
    kDownloadsFolder = 16,
    kMusicFolder = 17,
    kVideosFolder = 18,
    kPicturesFolder = 19,
    kTemporaryFolder = 20,
    kUserScratchFolder = 21,
    kSpecialFolderCount = 22
  };
  // The folder's path; empty when it could not be resolved and for an index
  // outside 0..21. Index 21 is created (with its parents) on every request,
  // outside the table's lock; it raises what CreatePath raises.
  static ZString GetSpecialFolder(int32_t index);
  // For tests: forgets the table, so that the next request reads the
  // environment again.
  static void ResetSpecialFolders();

  // --- folder listing and tree walk

  // Receives a path, the caller's context value and whether the path is a
  // folder.
  using TreeVisitor = void (*)(const ZString& path, int64_t context, bool isFolder);

  // Appends to out (not cleared first) the files and folders at path (with
  // everything below it when recurse), then sorts out in natural order
  // (system/ZNaturalOrder.h). Entries are relative to base, or full paths
  // when base is empty. A path naming a file appends that one entry when
  // listFiles is set and the filter accepts it (no sort). The filter applies
  // to files only; filter and visitor may be null. Never raises for an
  // unreadable folder or a missing path: the list holds fewer entries.
  static void GetFileList(bool listFolders, bool listFiles, const ZString& base, const ZString& path, bool recurse,
                          ZStringArray& out, const class ZFileFilterList* filter, class ZFileListVisitor* visitor);
  // The unsorted worker: appends JoinPath(prefix, name) for every entry of
  // path, and recurses with the prefix extended. A ZException (a folder
  // that cannot be listed) ends one folder's listing silently. Recursion
  // follows links to folders but never enters a folder that is already
  // being listed further up, so a link loop ends.
  static void GetFileListRecursed(bool listFolders, bool listFiles, const ZString& path, const ZString& prefix,
                                  bool recurse, ZStringArray& out, const class ZFileFilterList* filter,
                                  class ZFileListVisitor* visitor);
  // Visits a file, or a folder tree deepest entries first: each folder's
  // entries in listing order (sub-folders walked in turn), then the folder
  // itself unless it is the root and skipRoot is set. Symbolic links are
  // never followed: a link, to a folder too, is visited as a file, so the
  // walk never leaves the tree. A path that is no folder (the empty one
  // included) is visited once as a file.
  static void WalkTree(const ZString& path, TreeVisitor visitor, int64_t context, bool skipRoot);
  // Deletes a file, or a folder with everything below it, the folder itself
  // included: Delete for files and links, RemoveDirectory for folders. A
  // link inside the tree is removed as a link; its target is untouched. The
  // first failure raises and ends the walk; what went before stays deleted.
  static void DeleteTree(const ZString& path);

  // --- file icons

  // The small picture a file list shows in front of an entry.
  enum FileIcon : int32_t {
    kFolderPictureIcon = 0,  // a ".directoryicon" picture the user placed
    kHomeIcon,
    kDocumentsIcon,
    kDownloadsIcon,
    kDesktopIcon,
    kFolderIcon,
    kAudioFileIcon,
    kImageFileIcon,
    kTextFileIcon,
    kOtherFileIcon,
  };
  struct FileIconChoice {
    FileIcon icon = kOtherFileIcon;
    // The ".directoryicon" file for kFolderPictureIcon, else empty.
    ZString picture;
    // For kFolderPictureIcon: the icon the folder has without the picture
    // (the picture may not load).
    FileIcon withoutPicture = kFolderIcon;
  };
  // Which icon an entry gets. A folder that exists and answers is walked up
  // to the root ("/" included): the nearest folder holding a
  // ".directoryicon" gives its picture. Else a folder is compared, case and
  // accents ignored, with the special folders Home, Documents, Downloads and
  // Desktop in that order (any other gives kFolderIcon), and anything else
  // by its extension with the audio, image and text filter lists in that
  // order (none: kOtherFileIcon); the file need not exist. Never raises.
  static FileIconChoice ChooseFileIcon(const ZString& path);

  // --- file size and copying through the file stream
  // The largest file Copy takes unless told otherwise: the largest
  // document the framework's readers load (256 MiB).
  static constexpr int64_t kMaxCopyBytes = int64_t{256} << 20;
  // The file's size in bytes, or -1 when it is no regular file or cannot
  // be opened (the open never waits: a FIFO is no regular file).
  static int64_t GetFileSize(const ZString& path);
  // Copies the bytes of one file; the destination is created anew (an
  // existing one is replaced once the copy is complete). Times and
  // attributes are not copied. The source is opened as a file from outside
  // (ZFileStream::OpenRegularFile): a FIFO, a device or a file larger than
  // maxBytes is refused before a byte is copied. Raises the file stream's
  // messages.
  static void Copy(const ZString& source, const ZString& destination, int64_t maxBytes = kMaxCopyBytes);
  // Copies a file, or a folder with its files and sub-folders (destination
  // folders created with their parents), for seeding a user's folder from
  // a machine-wide one: a file that exists at the destination is never
  // replaced, symbolic links and entries that are neither file nor folder
  // are skipped (a FIFO would block the copy). A missing source raises the
  // file stream's open message; the first failure ends the copy.
  static void CopyRecursive(const ZString& source, const ZString& destination);
};
