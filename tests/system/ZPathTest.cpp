/*
 * Checks ZFile's path functions against tables of inputs and expected results. The paths are
 * handled as text and need not exist, which lets drive-letter and backslash forms be tested beside
 * POSIX ones. Results are compared as UTF-16, and UTF-8 serves the failure messages. Normalizing a
 * relative path is the exception to pure text: it depends on the process's current folder, which
 * one test changes and puts back. The last test ties GetRelativePath and JoinPath together as
 * inverses.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "core/ZString.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace path_test {

namespace {

// The length is found by looking for the terminating zero, so a text with a zero inside would be
// cut there.
ZString T(const char16_t* text) { return ZString(std::u16string_view(text)); }

std::string U8(const ZString& text) { return zplatform::ToUtf8(text); }

TEST(ZPathTest, FolderAndFileNameFollowTheSeparatorRule) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
    // The separator at the split belongs to neither part: D:/dir/ gives the folder D:/dir and an
    // empty name.
    const char16_t* name;
  } cases[] = {
      {u"D:\\a/b.txt", u"D:", u"a/b.txt"},  // a backslash anywhere wins
      {u"a\\b/c", u"a", u"b/c"},
      {u"D:/a/b.txt", u"D:/a", u"b.txt"},
      {u"b.txt", u"", u"b.txt"},
      {u"D:/dir/", u"D:/dir", u""},
      {u"/home/x/file", u"/home/x", u"file"},
      {u"/usr", u"/", u"usr"},  // the root is a folder, not an empty text
      {u"/", u"", u""},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZFile::ExtractFolder(T(c.path)).ToU16(), c.folder) << U8(T(c.path));
    EXPECT_EQ(ZFile::ExtractFileName(T(c.path)).ToU16(), c.name) << U8(T(c.path));
  }
}

// The name is split off first and its last dot decides, so archive.tar.gz has the title
// archive.tar. In x.d/file the dot lies in the folder and does not count. For a\b.c/d the name is
// b.c/d, which leaves c/d as the extension.
TEST(ZPathTest, ExtensionAndTitleComeFromTheFileNameOnly) {
  const struct {
    const char16_t* path;
    // Held without its dot, so "name." and a name with no dot both give an empty text.
    const char16_t* extension;
    const char16_t* title;
  } cases[] = {
      {u"x/archive.tar.gz", u"gz", u"archive.tar"},
      {u"D:/a/b.c.d", u"d", u"b.c"},
      {u"x/.hidden", u"hidden", u""},
      {u"x.d/file", u"", u"file"},
      {u"name.", u"", u"name"},
      {u"file.txt", u"txt", u"file"},
      {u"a\\b.c/d", u"c/d", u"b"},  // the name is what follows the backslash
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZFile::ExtractExtension(T(c.path)).ToU16(), c.extension) << U8(T(c.path));
    EXPECT_EQ(ZFile::ExtractFileTitle(T(c.path)).ToU16(), c.title) << U8(T(c.path));
  }
}

// Backslashes become slashes and a trailing one is dropped, except where it is the whole path. The
// double slash that starts a server path is kept. A bare drive counts as absolute, and an empty
// path stays empty instead of becoming the current folder.
TEST(ZPathTest, AbsolutePathsAreBroughtIntoNormalForm) {
  const struct {
    const char16_t* path;
    const char16_t* normal;
  } cases[] = {
      {u"D:\\a\\b\\", u"D:/a/b"},
      {u"D:", u"D:"},
      {u"/home/x", u"/home/x"},
      {u"/home/x/", u"/home/x"},
      {u"/", u"/"},
      {u"\\", u"/"},
      {u"//server/share", u"//server/share"},
      {u"\\\\server\\share\\", u"//server/share"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    const ZString normal = ZFile::NormalizePath(T(c.path));
    EXPECT_EQ(normal.ToU16(), c.normal) << U8(T(c.path));
    // A normalized path must come through a second pass unchanged, so callers may normalize
    // without knowing whether it was done before.
    EXPECT_EQ(ZFile::NormalizePath(normal).ToU16(), c.normal) << "again: " << U8(T(c.path));
  }
}

std::u16string CurrentFolder() {
  char buffer[4096];
  EXPECT_NE(getcwd(buffer, sizeof buffer), nullptr);
  return zplatform::FromUtf8(buffer).ToU16();
}

TEST(ZPathTest, RelativePathsAreFoundBelowTheCurrentFolder) {
  const std::u16string cwd = CurrentFolder();
  const ZString normal = ZFile::NormalizePath(ZString("x\\y"));
  // This sum fits a current folder other than the root, whose own text already ends in a slash;
  // the next test covers the root.
  EXPECT_EQ(normal.ToU16(), cwd + u"/x/y");
  EXPECT_EQ(ZFile::NormalizePath(normal).ToU16(), normal.ToU16());
}

TEST(ZPathTest, RelativePathBelowTheRootGetsOneSlash) {
  const std::string saved = U8(T(CurrentFolder().c_str()));
  ASSERT_EQ(chdir("/"), 0);
  const ZString normal = ZFile::NormalizePath(ZString("x/y/"));
  // The current folder belongs to the whole process, so it is restored before the result is
  // checked and later tests start where they expect.
  ASSERT_EQ(chdir(saved.c_str()), 0);
  EXPECT_EQ(normal.ToU16(), u"/x/y");
}

// Each leading ".." of the name takes one part off the folder: /a/b/c with ../../d goes to /a/b,
// then /a, and gives /a/d. Only a whole ".." part does this, so ..x is an ordinary name.
TEST(ZPathTest, JoinPathUsesOneSlashAndFoldsParentParts) {
  const struct {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* joined;
  } cases[] = {
      {u"D:/a/b", u"../c", u"D:/a/c"},
      {u"D:/a", u"/c", u"D:/a/c"},
      {u"", u"x", u"x"},
      {u"D:", u"x", u"D:/x"},
      {u"../", u"../x", u"../../x"},  // a ".." folder part is never cancelled
      {u"a/..", u"../x", u"a/../../x"},
      {u"/", u"usr", u"/usr"},
      {u"/", u"/usr", u"/usr"},
      {u"\\", u"x", u"x"},
      {u"/usr", u"", u"/usr"},
      {u"/usr", u"/", u"/usr"},
      {u"/usr", u"\\", u"/usr"},
      {u"/usr/", u"lib", u"/usr/lib"},
      {u"/a/b/c", u"../../d", u"/a/d"},
      {u"/a", u"../x", u"/x"},
      {u"x/", u"../y", u"y"},
      {u"/a/b", u"..", u"/a/"},  // the name used up: the folder alone
      {u"/a", u"..x", u"/a/..x"},
      {u"D:/a\\b", u"c", u"D:/a\\b/c"},  // backslashes inside stay
  };
  // When the folder is used up, an absolute one still keeps its root (/a with ../x gives /x),
  // while a relative one leaves no slash (x/ with ../y gives y).
  for (const auto& c : cases)
    EXPECT_EQ(ZFile::JoinPath(T(c.folder), T(c.name)).ToU16(), c.joined) << U8(T(c.folder)) << " + " << U8(T(c.name));
}

TEST(ZPathTest, ChangeExtensionReplacesOrAppends) {
  const struct {
    const char16_t* path;
    // Given without a dot; the function supplies it, and "a." does not end up with two.
    const char16_t* extension;
    const char16_t* changed;
  } cases[] = {
      {u"D:/a.b/c", u"zrf", u"D:/a.b/c.zrf"},  // a dot in a folder is no extension
      {u"D:/a/c.dll", u"zrf", u"D:/a/c.zrf"},
      {u"/usr/lib/libx.so", u"zrf", u"/usr/lib/libx.zrf"},
      {u"c", u"txt", u"c.txt"},
      {u"c.old", u"new", u"c.new"},
      {u"a.b\\c", u"x", u"a.b\\c.x"},
      {u"a.", u"x", u"a.x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZFile::ChangeExtension(T(c.path), T(c.extension)).ToU16(), c.changed) << U8(T(c.path));
}

TEST(ZPathTest, ReplaceFileNameGivesTheSibling) {
  EXPECT_EQ(ZFile::ReplaceFileName(ZString("/a/b.txt"), ZString("c.txt")).ToU16(), u"/a/c.txt");
  EXPECT_EQ(ZFile::ReplaceFileName(ZString("/b.txt"), ZString("c")).ToU16(), u"/c");
  EXPECT_EQ(ZFile::ReplaceFileName(ZString("b.txt"), ZString("c")).ToU16(), u"c");
  // The new name may climb: the folder D:/a is joined with ../c and folds to D:/c.
  EXPECT_EQ(ZFile::ReplaceFileName(ZString("D:/a/b"), ZString("../c")).ToU16(), u"D:/c");
}

// Shared leading components are dropped, each one left in the base becomes "..", and the rest of
// the path follows. D:/a/b/c.txt from d:/A/x/y shares two, leaves x and y, and gives
// ../../b/c.txt. With nothing in common, such as another drive or a relative path against an
// absolute base, the path comes back as it was.
TEST(ZPathTest, RelativePathsAgainstABase) {
  const struct {
    const char16_t* path;
    const char16_t* base;
    const char16_t* relative;
  } cases[] = {
      {u"D:/a/b/c.txt", u"D:/a", u"b/c.txt"},
      {u"D:/a/b/c.txt", u"d:/A/x/y", u"../../b/c.txt"},
      {u"D:/a/b/c.txt", u"E:/z", u"D:/a/b/c.txt"},  // nothing shared
      {u"D:/a/b/c.txt", u"D:/a/b/c.txt", u""},
      {u"D:/a/b/c.txt", u"d:/A/B/C.TXT", u""},
      {u"D:/a/b/c.txt", u"", u"D:/a/b/c.txt"},
      {u"/home/u/presets/a.fxp", u"/home/u", u"presets/a.fxp"},
      {u"/opt/x", u"/home/u", u"../../opt/x"},
      {u"/home/u", u"/home/u/a/b", u"../.."},
      {u"/home/u/", u"/home/u", u""},  // a trailing '/' makes no component
      {u"/a/b", u"/", u"a/b"},
      {u"rel/x", u"/abs", u"rel/x"},
      {u"/Caf\u00e9/x", u"/cafe", u"x"},  // case and accents ignored
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZFile::GetRelativePath(T(c.path), T(c.base)).ToU16(), c.relative)
        << U8(T(c.path)) << " from " << U8(T(c.base));
}

// From /a/b/d, /q/r/s becomes ../../../q/r/s; joining folds those three parts against a, b and d
// and arrives at the same path.
TEST(ZPathTest, RelativePathJoinedOntoItsBaseGivesThePathBack) {
  const char16_t* const paths[] = {u"/a/b/c.txt", u"/a/x", u"/q/r/s", u"/a/b/d/e/f"};
  const ZString base("/a/b/d");
  for (const char16_t* path : paths) {
    const ZString relative = ZFile::GetRelativePath(T(path), base);
    EXPECT_EQ(ZFile::JoinPath(base, relative).ToU16(), path) << U8(relative);
  }
}

}  // namespace

}  // namespace path_test
