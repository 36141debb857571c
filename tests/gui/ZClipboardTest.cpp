// The clipboard's framework side against an in-memory platform: the texts
// that travel, the failures the caller sees, and what a hostile paste may
// cost.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/ZException.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/windows/ZClipboard.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZMemoryClipboard.h"
#include "tests/support/ZResidentMemory.h"

namespace clipboard_test {

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

using testsupport::MemoryClipboard;

// Lays the code units out in the machine's own byte order, two bytes each, and adds no terminator.
// Callers that expect one append u'\0' first.
std::string Utf16Bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// rfind from position 0 can match only at the very start, so this is a prefix test. Whatever
// follows the fixed words of a message is left open.
bool StartsWith(const ZString& text, const std::string& start) {
  return zplatform::ToUtf8(text).rfind(start, 0) == 0;
}

// Gives the text forms something hard to carry: a name, an attribute key and a value outside
// ASCII, a fraction, a negative number, and a child whose text holds characters that XML must
// escape.
ZDataNode& FilledDocument(ZDataNode& root) {
  root.SetName(ZString(u"Pr\u00e9set"));
  root.SetAttribute(ZHashedName(ZString(u"Gr\u00f6\u00dfe")), ZVariant(ZString(u"\u65e5\u672c \u00e9t\u00e9")));
  root.SetAttribute("Width", ZVariant(0.75));
  ZDataNode* band = root.AppendSubItem(ZString("Band"));
  band->SetAttribute("Gain", ZVariant(int32_t{-12}));
  band->Value() = ZVariant(ZString(u"<&\u2603>"));
  return root;
}

TEST(ZClipboardTest, TextsTravelInTheirFormats) {
  // The copy and paste calls are never handed this object. They reach it because it stands in as
  // the current platform while it lives, so it must be declared before them.
  MemoryClipboard clipboard;

  CopyTextToClipboard(ZString());
  EXPECT_EQ(clipboard.blocks[kClipboardUnicodeText], std::string(2, '\0')) << "an empty text is its zero character";
  EXPECT_TRUE(GetClipboardText().IsEmpty());

  // The last character lies outside the 16-bit range and takes two code units. The text is
  // therefore 11 units, and its block with the zero is 24 bytes.
  const std::u16string wide = u"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600";
  CopyTextToClipboard(ZString(std::u16string_view(wide)));
  EXPECT_EQ(clipboard.blocks[kClipboardUnicodeText], Utf16Bytes(wide + u'\0'));
  EXPECT_EQ(GetClipboardText().ToU16(), wide);

  struct Case {
    const char* what;
    int32_t format;
    std::string bytes;
    std::u16string text;
  };
  // A block is read to its first zero or, without one, to its end. Five bytes make two whole units
  // and the fifth is dropped. The explicit lengths 5 and 6 keep the zeros inside the literals,
  // which a plain C string would end at. Byte 0x80 must become U+0080, not a code page's
  // character.
  const Case cases[] = {
      {"Unicode without a terminator", kClipboardUnicodeText, Utf16Bytes(u"ab\u00e9"), u"ab\u00e9"},
      {"Unicode up to its first zero", kClipboardUnicodeText, Utf16Bytes(std::u16string(u"ab\0cd", 5)), u"ab"},
      {"an odd last byte", kClipboardUnicodeText, Utf16Bytes(u"ab") + "c", u"ab"},
      {"8-bit text only, bytes above 127 keep their codes", kClipboardText, std::string("A\xe9\xff\x80z\0", 6),
       u"A\u00e9\u00ff\u0080z"},
      {"8-bit text without a terminator", kClipboardText, "plain", u"plain"},
  };
  for (const Case& c : cases) {
    // Assigning the whole map leaves a single format on the clipboard, so an 8-bit case cannot be
    // answered by Unicode text from the case before.
    clipboard.blocks = {{c.format, c.bytes}};
    EXPECT_EQ(GetClipboardText().ToU16(), c.text) << c.what;
  }
}

TEST(ZClipboardTest, FailuresNameTheClipboardAndTheSystemError) {
  {
    // No window system: nothing to open.
    ASSERT_EQ(ZClipboardPlatform::Current(), nullptr);
    // Written out instead of EXPECT_THROW because the message is examined too. ADD_FAILURE reports
    // a call that returns normally.
    try {
      CopyTextToClipboard(ZString("x"));
      ADD_FAILURE() << "copied without a clipboard";
    } catch (const ZException& e) {
      EXPECT_TRUE(StartsWith(e.Message(), "Error opening system clipboard. ")) << zplatform::ToUtf8(e.Message());
    }
  }
  // Created only now, since the block above needs a process with no current platform.
  MemoryClipboard clipboard;
  ZDataNode node;
  FilledDocument(node);
  ZDataNode before;
  before.Assign(node);
  try {
    PasteSettingsFromClipboard(node);
    ADD_FAILURE() << "pasted from an empty clipboard";
  } catch (const ZException& e) {
    EXPECT_TRUE(StartsWith(e.Message(), "No data present in clipboard. ")) << zplatform::ToUtf8(e.Message());
  }
  EXPECT_EQ(node.Compare(before), 0);

  // Nothing has been copied to this clipboard so far, so an entry found afterwards could come only
  // from this call.
  CopyDataToClipboard(kClipboardText, ZBuffer());
  EXPECT_TRUE(clipboard.blocks.empty()) << "an empty buffer does nothing";
}

TEST(ZClipboardTest, SettingsRoundTripInBothFormsAndAnEmptyTextClears) {
  MemoryClipboard clipboard;
  ZDataNode original;
  FilledDocument(original);
  for (const bool compact : {true, false}) {
    CopySettingsToClipboard(original, compact);
    const ZString text = GetClipboardText();
    // Compares two truths, so the XML pass also fails if its text begins with a dollar sign. The
    // length test keeps At(0) off an empty text.
    EXPECT_EQ(text.Length() > 0 && text.At(0) == u'$', compact) << "compact is the \"$\" form";
    ZDataNode pasted;
    PasteSettingsFromClipboard(pasted);
    EXPECT_EQ(pasted.Compare(original), 0) << (compact ? "compact" : "XML");
    EXPECT_EQ(pasted.Name().ToU16(), original.Name().ToU16());
  }

  // The target is filled before the paste, so the zero counts show that it was cleared and not
  // that it was empty all along.
  CopyTextToClipboard(ZString());
  ZDataNode target;
  FilledDocument(target);
  PasteSettingsFromClipboard(target);
  EXPECT_EQ(target.Attributes().Count(), 0);
  EXPECT_EQ(target.SubItems().Count(), 0);
}

TEST(ZClipboardTest, AHostilePasteIsRefusedWithTheTargetUntouchedAndLittleMemory) {
  MemoryClipboard clipboard;
  // 256 KiB of "$" text whose zlib data unfolds 800-fold, far beyond what
  // its size allows.
  int64_t inflated = 0;
  // Both pieces hold zero bytes, hence the explicit lengths. 192 << 10 is 196608 bytes, and Base64
  // turns three bytes into four characters, which gives the 262144 characters of the 256 KiB.
  const std::string zlib = testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~",
                                                         192 << 10, &inflated);
  // Stops the test if the input unfolds too little to prove anything. More than 128 MiB is twice
  // the growth allowed below, so holding the whole result would show.
  ASSERT_GT(inflated, 128 * kMiB);
  CopyTextToClipboard(Base64EncodeBytes(zlib.data(), static_cast<int64_t>(zlib.size()), true));

  ZDataNode node;
  FilledDocument(node);
  ZDataNode before;
  before.Assign(node);
  // Taken after the input and both nodes exist, so their memory does not count towards the paste.
  const int64_t residentBefore = testsupport::ResidentBytes();
  try {
    PasteSettingsFromClipboard(node);
    ADD_FAILURE() << "the document was accepted";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Code(), 256) << zplatform::ToUtf8(e.Message());
  }
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(testsupport::ResidentBytes() - residentBefore, 64 * kMiB);
  }
  EXPECT_EQ(node.Compare(before), 0) << "a failed paste leaves the node as it was";
  EXPECT_EQ(node.Name().ToU16(), before.Name().ToU16());

  // Text that is no document at all: the loader's complaint, node kept.
  CopyTextToClipboard(ZString("no settings here"));
  EXPECT_THROW(PasteSettingsFromClipboard(node), ZException);
  EXPECT_EQ(node.Compare(before), 0);
}

// Code below the GUI (the preset manager) copies and pastes settings through
// the system clipboard while the GUI lives, and through the process-wide
// text before and after.
TEST(ZClipboardTest, SettingsOfCodeBelowTheGuiUseTheSystemClipboardWhileTheGuiLives) {
  MemoryClipboard clipboard;
  ZDataNode document;
  FilledDocument(document);
  // The process-wide text outlives a single test. Emptying it first makes the IsEmpty check below
  // speak about this copy alone.
  ZSettingsClipboard::PutText(ZString());
  {
    // The in-memory clipboard exists in both halves of the test, so only the lifetime of this
    // scope decides where a copy goes.
    testsupport::GuiModuleScope gui;
    ZSettingsClipboard::Copy(document, true);
    EXPECT_FALSE(clipboard.blocks.empty()) << "the system clipboard took the copy";
    EXPECT_TRUE(ZSettingsClipboard::GetText().IsEmpty()) << "the process-wide text stayed out of it";
    ZDataNode pasted;
    ZSettingsClipboard::Paste(pasted);
    EXPECT_EQ(pasted.SaveToText(), document.SaveToText());
  }
  // Removes what the first half left, so that a block found after the next copy would have to be
  // new.
  clipboard.blocks.clear();
  ZSettingsClipboard::Copy(document, false);
  EXPECT_TRUE(clipboard.blocks.empty());
  EXPECT_TRUE(StartsWith(ZSettingsClipboard::GetText(), "<"));
  ZDataNode pasted(ZString("Kept"));
  ZSettingsClipboard::PutText(ZString("$not a settings document"));
  EXPECT_THROW(ZSettingsClipboard::Paste(pasted), ZException);
  EXPECT_EQ(zplatform::ToUtf8(pasted.Name()), "Kept") << "a failed paste leaves the document alone";
}

}  // namespace

}  // namespace clipboard_test
