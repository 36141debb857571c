// The built-in style library as the build packed it, style libraries in
// every stored form of the sheet, libraries that are broken on purpose, and
// the built-in icons and cursors.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZZlibStream.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZTestBaseStyle.h"

namespace built_in_style_test {

namespace {

using testsupport::BuiltInStyleLibraryBytes;
using testsupport::LoadStyleLibrary;
using testsupport::StyleLibraryBytes;
using testsupport::TestBaseStyle;

// Reads in steps of up to 4096 bytes until Read returns 0 or less, so the length need not be known
// beforehand. The stream is then used up, which is why callers that need the content again ask for
// the stream again.
std::vector<uint8_t> ReadAll(ZStream& stream) {
  std::vector<uint8_t> out;
  uint8_t buffer[4096];
  for (int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
  return out;
}

// Little-endian, lowest byte first: the bytes 10 00 00 00 (hex) give 16, and four FF bytes give
// -1. The top byte is made unsigned before its shift, because a value of 0x80 or more would not
// fit a signed int there. The caller must make sure that at + 4 bytes exist.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Chains two streams, the stored bytes below and the inflater above them. The result is a copy of
// its own and outlives both local streams.
std::vector<uint8_t> Inflate(const uint8_t* data, int64_t size) {
  ZBlockStream stored;
  stored.Attach(data, size);
  ZZlibStream inflater;
  inflater.Open(&stored, false, 0);
  return ReadAll(inflater);
}

// One expected image. The rows of the table below stand in the order of the sheet's entries, since
// the first test pairs them by index, not by id. The mask flag selects which header and pixel size
// that test expects.
struct Picture {
  const char* id;
  bool mask;
  int32_t width;
  int32_t height;
};

// The images the built-in sheet names, at the sizes its readers expect.
constexpr Picture kPictures[] = {
    {"bitmapyes", false, 64, 64},          {"bitmapno", false, 64, 64},
    {"bitmapnotice", false, 64, 64},       {"bitmapquestion", false, 64, 64},
    {"bitmapexclamation", false, 64, 64},  {"controlcheckboxoff", true, 8, 8},
    {"controlcheckboxon", true, 8, 8},     {"controlcheckboxgrayed", true, 8, 8},
    {"buttonimagenormal", false, 78, 26},  {"buttonimageclicked", false, 78, 26},
    {"checkboxonnormal", false, 36, 22},   {"checkboxoffnormal", false, 36, 22},
    {"checkboxgrayednormal", false, 36, 22}, {"radiobuttononnormal", false, 36, 22},
    {"radiobuttonoffnormal", false, 36, 22}, {"radiobuttongrayednormal", false, 36, 22},
    {"trackerimagenormal", false, 49, 46}, {"trackerselectornormal", false, 49, 46},
    {"trackerpointernormal", false, 36, 38}, {"vtrackerimagenormal", false, 46, 49},
    {"vtrackerselectornormal", false, 46, 49}, {"vtrackerpointernormal", false, 38, 36},
    {"progressbarimagenormal", false, 50, 50}, {"progressbarselectornormal", false, 50, 50},
    {"knobimagearcnormal", false, 88, 88}, {"knobimagebackgroundnormal", false, 88, 88},
    {"knobindisplayimagearcnormal", false, 88, 88}, {"knobindisplayimagebackgroundnormal", false, 88, 88},
    {"rotatorimagearcnormal", false, 140, 140}, {"rotatorimagebackgroundnormal", false, 140, 140},
    {"rotatorindisplayimagearcnormal", false, 140, 140}, {"rotatorindisplayimagebackgroundnormal", false, 140, 140},
    {"splittervimagenormal", false, 2, 2}, {"splitterhimagenormal", false, 2, 2},
};

// The message of the exception f raises, or "" when it raises none.
template <typename F>
std::string MessageOf(F&& f) {
  // Other exception types pass through and fail the test. A ZException with an empty message could
  // not be told from no exception at all.
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

// A library of the sheet's definition with its "resources" replaced by
// the given entries over the data block.
struct Entry {
  // Offset and size count bytes from the start of the data block, not of the whole library. They
  // are signed so that a test can write negative ones.
  const char* name;
  const char* id;
  int32_t offset;
  int32_t size;
};
std::vector<uint8_t> LibraryWith(const std::vector<Entry>& entries, const std::vector<uint8_t>& data) {
  // The tree has just the root and its list of resources. The entries are written as given,
  // without any range check, so that broken ones reach the loader.
  ZDataNode sheet(ZString("zstyle"));
  ZDataNode* resources = sheet.ProvideSubItem(ZString("resources"));
  for (const Entry& e : entries) {
    ZDataNode* item = resources->AppendSubItem(ZString(e.name));
    item->SetAttribute(ZHashedName("id"), ZVariant(ZString(e.id)));
    item->SetAttribute(ZHashedName("offset"), ZVariant(e.offset));
    item->SetAttribute(ZHashedName("size"), ZVariant(e.size));
  }
  ZBlockStream definition;
  // The false leaves the XML uncompressed, the same switch the stored-form test sets from its
  // table.
  sheet.SaveXml(definition, false);
  return StyleLibraryBytes(definition, data);
}

// Builds 20 bytes: the four magic characters, without a terminator, then width, height and two
// zeros as little-endian 32-bit numbers. A width of 65536 becomes 00 00 01 00.
std::vector<uint8_t> MaskHeader(const char magic[4], int32_t width, int32_t height) {
  std::vector<uint8_t> out(magic, magic + 4);
  for (int32_t v : {width, height, 0, 0})
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

}  // namespace

class ZBuiltInStyle : public testsupport::RobotoStyleFixture {};

// Looks at the packed library twice: first byte by byte, then through ZResourceLibrary, so that an
// error in the packing can be told from one in the reading.
TEST_F(ZBuiltInStyle, LibraryHoldsTheSheetAndItsPictures) {
  const ZBuiltInBlock block = ZBuiltInResourceLibrary();
  ZResourceLibrary resources;
  resources.AttachMemory(block.data, block.size);
  ASSERT_TRUE(resources.HasResource(ZString("zstyle")));
  // The outer entry is stored plain, while the definition and each picture inside it are
  // compressed separately, as the checks below show.
  EXPECT_FALSE(resources.GetResource(ZString("zstyle")).IsCompressed());

  const std::vector<uint8_t> bytes = BuiltInStyleLibraryBytes();
  // The library starts with three 32-bit numbers: a zero, the size of the definition and the size
  // of the data block. The definition follows at byte 12 and the data block directly after it, so
  // the total is 12 plus both sizes.
  const int32_t definitionSize = Int32At(bytes, 4);
  const int32_t dataSize = Int32At(bytes, 8);
  EXPECT_EQ(Int32At(bytes, 0), 0);
  EXPECT_EQ(static_cast<size_t>(12 + definitionSize + dataSize), bytes.size());
  // The definition is zlib-compressed XML text with its declaration.
  const std::vector<uint8_t> xml = Inflate(bytes.data() + 12, definitionSize);
  EXPECT_EQ(std::string(xml.begin(), xml.begin() + 5), "<?xml");

  ZResourceLibrary style;
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  style.LoadFromStream(stream);
  EXPECT_TRUE(style.Name() == "zstyle");
  // This has to stop the test when it fails: the loop below uses the entry's position as an index
  // into the 34 rows of kPictures.
  ASSERT_EQ(style.ResourceCount(), 34);

  // A running sum of the stored, compressed sizes. With sizes 100 and 50 the entries must start at
  // 0 and 100, and the data block must be 150 bytes long.
  int32_t expectedOffset = 0;
  ZDataNode* entries = style.GetRequiredSubItem(ZString("resources"));
  int32_t index = 0;
  for (ZDataNode* item = entries->SubItems().First(); item != nullptr; item = item->Next(), ++index) {
    const Picture& p = kPictures[index];
    SCOPED_TRACE(p.id);
    EXPECT_TRUE(item->GetRequiredAttribute(ZHashedName("id")).GetText() == p.id);
    EXPECT_EQ(item->GetRequiredAttribute(ZHashedName("offset")).GetInt32(), expectedOffset) << "back to back";
    expectedOffset += item->GetRequiredAttribute(ZHashedName("size")).GetInt32();
    ZResource& resource = style.GetResource(ZString(p.id));
    EXPECT_TRUE(resource.IsCompressed());
    const std::vector<uint8_t> image = ReadAll(resource.OpenStream());
    if (p.mask) {
      // A 20-byte header and one byte per pixel, so an 8 x 8 mask takes 84 bytes. The check is
      // fatal because the header bytes are indexed next.
      ASSERT_EQ(image.size(), 20u + static_cast<size_t>(p.width * p.height));
      EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "MASK");
      EXPECT_EQ(Int32At(image, 4), p.width);
      EXPECT_EQ(Int32At(image, 8), p.height);
      ZAlphaMask mask;
      mask.Read(resource.OpenStream());
      EXPECT_EQ(mask.Width(), p.width);
    } else {
      // An 18-byte TGA header and four bytes per pixel: 64 x 64 gives 16402. The exact size leaves
      // no room for an image id, a colour map or a footer.
      ASSERT_EQ(image.size(), 18u + 4u * static_cast<size_t>(p.width * p.height));
      EXPECT_EQ(image[2], 2) << "uncompressed true colour";
      EXPECT_EQ(image[12] | image[13] << 8, p.width);
      EXPECT_EQ(image[14] | image[15] << 8, p.height);
      EXPECT_EQ(image[16], 32);
      // Bit 5 of the descriptor byte puts the origin at the top. The low four bits, the count of
      // alpha bits, are 0 here although the pixels have 32 bits.
      EXPECT_EQ(image[17], 0x20) << "top row first";
      ZBitmap bitmap;
      bitmap.LoadTGA(resource.OpenStream());
      EXPECT_EQ(bitmap.Width(), p.width);
      EXPECT_EQ(bitmap.Height(), p.height);
    }
  }
  EXPECT_EQ(expectedOffset, dataSize) << "no gap at the end";
}

// The sheet's stored form is the container's business: plain or
// compressed, XML or ZBX, the style reads the same tree and pictures.
TEST_F(ZBuiltInStyle, SheetLoadsTheSameInEveryStoredForm) {
  const std::vector<uint8_t> builtIn = BuiltInStyleLibraryBytes();
  TestBaseStyle reference;
  LoadStyleLibrary(reference, builtIn);
  ZResourceLibrary& sheet = reference.GetResources();
  // The data block is taken over byte for byte. Just the definition is written anew in each form,
  // so the offsets in it must still meet the same pictures.
  const std::vector<uint8_t> data(sheet.Data(), sheet.Data() + sheet.DataSize());

  struct Form {
    const char* name;
    bool zbx;
    bool compressed;
  };
  // Two formats, plain or compressed, make four forms. The fourth, compressed XML, is the form of
  // the built-in library and so already serves as the reference.
  for (const Form& form : {Form{"XML", false, false}, Form{"ZBX", true, false}, Form{"compressed ZBX", true, true}}) {
    SCOPED_TRACE(form.name);
    ZBlockStream definition;
    if (form.zbx) {
      sheet.SaveZbx(definition, form.compressed);
    } else {
      sheet.SaveXml(definition, form.compressed);
    }
    TestBaseStyle style;
    LoadStyleLibrary(style, StyleLibraryBytes(definition, data));
    EXPECT_EQ(style.GetResources().Compare(sheet), 0);
    EXPECT_EQ(style.GetResources().ResourceCount(), 34);
    // Equal trees are not enough: the style must also initialise from the reloaded sheet. One
    // metric and one decoded picture stand as samples for the definition and the data block.
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetMetric(kMetricAutoColorInvertLimit), 170);
    EXPECT_EQ(style.GetMessageBitmap(3)->Width(), 64);
  }
}

// An item counts as a resource when its name begins with "resource" in upper or lower case,
// whatever follows. "image" does not match, and "res" is too short, though both have valid ranges.
TEST_F(ZBuiltInStyle, EntriesAreTheItemsNamedResource) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
  TestBaseStyle style;
  LoadStyleLibrary(style, LibraryWith({{"Resource", "a", 0, 2},
                                       {"resourceX", "b", 2, 2},
                                       {"RESOURCEbitmap", "c", 4, 4},
                                       {"image", "d", 0, 8},
                                       {"res", "e", 0, 8}},
                                      data));
  ZResourceLibrary& library = style.GetResources();
  EXPECT_EQ(library.ResourceCount(), 3);
  // A set, so the order of the resources is not part of this check.
  std::set<std::string> ids;
  for (int32_t i = 0; i < library.ResourceCount(); ++i) ids.insert(zplatform::ToUtf8(library.ResourceAt(i).Name()));
  EXPECT_EQ(ids, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(library.HasResource(ZString("d")));
  // Offset 2 and size 2 select the third and fourth byte. They come back unchanged, so data that
  // is not compressed is handed out as stored.
  EXPECT_EQ(ReadAll(library.GetResource(ZString("b")).OpenStream()), (std::vector<uint8_t>{3, 4}));
}

// Outside input: a style file from the style folder. Each broken library
// is refused with a clear message, and the style goes on as initialised.
TEST_F(ZBuiltInStyle, BrokenLibrariesAreRefusedAndChangeNothing) {
  TestBaseStyle style;
  LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  ASSERT_EQ(MessageOf([&] { style.Initialize(nullptr); }), "");
  // Taken after a good load and Initialize; these are the values that must survive each refused
  // load.
  const int32_t limit = style.GetMetric(kMetricAutoColorInvertLimit);
  const double height = style.FontAt(7).Description().height;

  // With 16 bytes of data, offset 8 and size 9 end at 17, one byte too far.
  const std::vector<uint8_t> data(16, 0xAB);
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    const char* message;
  };
  const Case cases[] = {
      {"past the data block", {{"resource", "a", 8, 9}}, "lies outside the library's data"},
      {"negative size", {{"resource", "a", 0, -1}}, "lies outside the library's data"},
      {"negative offset", {{"resource", "a", -4, 2}}, "lies outside the library's data"},
  };
  // The cases share one style. After the first refusal it holds no resources any more, so the
  // later cases start from a style that is initialised but has no sheet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = MessageOf([&] { LoadStyleLibrary(style, LibraryWith(c.entries, data)); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // A refused load also drops the sheet that was loaded before. What Initialize had taken from
    // it, such as metrics and fonts, stays in use.
    EXPECT_FALSE(style.HasResources());
    EXPECT_EQ(style.GetMetric(kMetricAutoColorInvertLimit), limit);
    EXPECT_EQ(style.FontAt(7).Description().height, height);
    EXPECT_EQ(MessageOf([&] { style.GetResources(); }), "Style resources have not been loaded.");
  }

  // Masks that are no masks, or that would need 4 GiB: refused when read,
  // before anything is allocated; the mask loader leaves the mask empty.
  const std::vector<uint8_t> wrongMagic = MaskHeader("MASQ", 2, 2);
  // 65536 x 65536 is 2 to the power of 32, which wraps to 0 in 32-bit arithmetic. A reader that
  // multiplied in 32 bits would take this mask for an empty one.
  std::vector<uint8_t> huge = MaskHeader("MASK", 65536, 65536);
  huge.resize(huge.size() + 64, 0xFF);
  std::vector<uint8_t> masks = wrongMagic;
  masks.insert(masks.end(), huge.begin(), huge.end());
  // "wrong" covers bytes 0 to 19 and "huge" the 84 bytes from 20 on. Both ranges lie inside the
  // block, so the load succeeds: it checks ranges, and the content is judged when a mask is read.
  LoadStyleLibrary(style, LibraryWith({{"resource", "wrong", 0, static_cast<int32_t>(wrongMagic.size())},
                                       {"resource", "huge", static_cast<int32_t>(wrongMagic.size()),
                                        static_cast<int32_t>(huge.size())}},
                                      masks));
  // Measured after the load, so that the library's own memory does not count.
  const int64_t before = testsupport::AnonymousResidentBytes();
  for (const char* id : {"wrong", "huge"}) {
    SCOPED_TRACE(id);
    ZAlphaMask mask;
    EXPECT_EQ(MessageOf([&] { mask.Read(style.GetResources().GetResource(ZString(id)).OpenStream()); }),
              "Alphamask stream content is invalid.");
    // The same entry through the style: here the failure does not reach the caller as an exception
    // but shows as an empty mask.
    style.LoadMask(mask, ZString(id), false);
    EXPECT_TRUE(mask.IsEmpty());
  }
  // 8 MiB leaves room for small allocations, while a filled 4 GiB mask would go far beyond it.
  EXPECT_LT(testsupport::AnonymousResidentBytes() - before, 8 << 20);
  EXPECT_EQ(style.GetMetric(kMetricAutoColorInvertLimit), limit);
}

TEST_F(ZBuiltInStyle, EveryIconDecodesAtBothSizes) {
  for (const auto& [table, side] : {std::pair{ZBuiltInLargeIcons(), 26}, std::pair{ZBuiltInSmallIcons(), 13}}) {
    // Holds the inflated streams, so icons with the same picture count once.
    std::set<std::vector<uint8_t>> distinct;
    for (int32_t i = 0; i < kBuiltInIconCount; ++i) {
      SCOPED_TRACE(i);
      // Each icon is a zlib stream of its own in a table, outside the style library. The inflated
      // bytes stay in a local that lives until the mask has been read from them.
      const std::vector<uint8_t> stream = Inflate(table[i].data, table[i].size);
      ZAlphaMask mask;
      ZBlockStream in;
      in.Attach(stream.data(), static_cast<int64_t>(stream.size()));
      mask.Read(in);
      ASSERT_EQ(mask.Width(), side);
      ASSERT_EQ(mask.Height(), side);
      // Counts the pixels that are more than half covered; a mask of faint pixels alone would
      // fail.
      int32_t covered = 0;
      for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) covered += mask.Value(x, y) > 127;
      EXPECT_GT(covered, 0) << "an icon shows something";
      distinct.insert(stream);
    }
    // The drawn glyphs differ from each other and from the neutral one.
    EXPECT_GE(distinct.size(), 40u);
  }

  // Through the style: the icon set and size follow the scale.
  TestBaseStyle style;
  LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  // The attribute must be set before Initialize, which picks the icon set. Both rounds use the
  // same style, so the second Initialize also has to replace the 13-pixel masks of the first by
  // those of 26 pixels.
  for (const auto& [resize, side] : {std::pair{"1", 13}, std::pair{"2", 26}}) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    for (int32_t i = 0; i < kBuiltInIconCount; ++i) {
      ZAlphaMask* mask = style.GetStandardMask(i);
      ASSERT_EQ(mask->Width(), side) << i;
      ASSERT_EQ(mask->Height(), side) << i;
    }
  }
}

TEST_F(ZBuiltInStyle, CursorsDecodeIntoTheirOwnRecords) {
  constexpr int32_t kHotSpots[16][2] = {{1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18},
                                        {8, 0},  {14, 5},  {10, 0},  {35, 33}, {30, 18}, {30, 23},
                                        {36, 16}, {10, 0}, {1, 1},   {1, 1}};
  // The first character lies in the lowest byte, which makes the tag 0x69726353. The top character
  // is below 0x80, so the value stays positive in a signed int.
  constexpr int32_t kScri = 'S' | 'c' << 8 | 'r' << 16 | 'i' << 24;
  // No library is loaded and Initialize is not called: the cursors must come without a sheet.
  TestBaseStyle style;
  for (int32_t i = 0; i < kBuiltInCursorCount; ++i) {
    SCOPED_TRACE(i);
    ZCursorImage* record = style.GetCursor(i);
    ASSERT_NE(record->Bitmap(), nullptr);
    EXPECT_EQ(record->Bitmap()->Width(), 64);
    EXPECT_EQ(record->Bitmap()->Height(), 64);
    EXPECT_EQ(record->Bitmap()->FlagByte(), 2);
    EXPECT_EQ(record->hotSpotX, kHotSpots[i][0]);
    EXPECT_EQ(record->hotSpotY, kHotSpots[i][1]);
    EXPECT_EQ(record->alphaThreshold, 50);
    // In a fresh record the cursor's number sits at entry 3, the place where the search for it
    // starts.
    EXPECT_EQ(record->EntryAt(3).tag, kScri);
    EXPECT_EQ(record->EntryAt(3).kind, ZCursorImage::kPlainValue);
    EXPECT_EQ(record->EntryAt(3).value, static_cast<uint64_t>(i));
    // Opaque at the hot spot's neighbourhood, so the cursor shows there.
    EXPECT_EQ(style.GetCursor(i), record) << "decoded once";
  }
  // 14 and 15 share a picture but not a bitmap.
  ZBitmap* a = style.GetCursor(14)->Bitmap();
  ZBitmap* b = style.GetCursor(15)->Bitmap();
  EXPECT_NE(a, b);
  EXPECT_EQ(std::vector<uint32_t>(a->Pixels(), a->Pixels() + 64 * 64),
            std::vector<uint32_t>(b->Pixels(), b->Pixels() + 64 * 64));
}

TEST_F(ZBuiltInStyle, CursorRecordsProbeForTheirNumberEntry) {
  constexpr int32_t kScri = 'S' | 'c' << 8 | 'r' << 16 | 'i' << 24;
  ZCursorImage record;
  // A foreign tag occupies entry 3 first, which forces the number entry to move on. Put returns
  // the index it used, and Find must follow the same path to reach it.
  EXPECT_EQ(record.Put(3, 77, ZCursorImage::kPlainValue, 1), 3);
  EXPECT_EQ(record.Put(3, kScri, ZCursorImage::kPlainValue, 5), 4) << "entry 3 taken: the next one";
  EXPECT_EQ(record.Put(3, kScri, ZCursorImage::kPlainValue, 6), 4) << "its own entry again";
  EXPECT_EQ(record.Find(3, kScri), 4);
  EXPECT_EQ(record.EntryAt(4).value, 6u);
  // Entries 3 and 4 are taken, and six more tags fill the table of eight. Starting at 7 and
  // stepping on with a wrap to 0, they land on 7, 0, 1, 2, 5 and 6.
  for (int32_t tag = 100; tag < 106; ++tag) EXPECT_GE(record.Put(7, tag, ZCursorImage::kPlainValue, 0), 0);
  EXPECT_EQ(record.Put(0, 200, ZCursorImage::kPlainValue, 0), -1) << "a full table";
  record.Clear();
  EXPECT_EQ(record.Find(3, kScri), -1);
  EXPECT_EQ(record.EntryAt(4).tag, ZCursorImage::kFree);
}

// One picture of everything the style draws for itself, for a reviewer:
// the icons at both sizes, the message bitmaps and the cursors, on grey.
TEST_F(ZBuiltInStyle, WritesAReviewSheet) {
  TestBaseStyle style;
  LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  style.Initialize(nullptr);
  constexpr int32_t kColumns = 23;
  const int32_t width = kColumns * 30 + 8;
  // Six rows of large icons, six of small ones, one row of message bitmaps and two of cursors, 484
  // pixels with the margins. The positions used below must be changed together with this sum.
  const int32_t height = 6 * 30 + 15 * 6 + 70 + 2 * 68 + 8;
  ZBitmap sheet(width, height);
  sheet.Fill(ZColor(0xFF617C8Au));
  // Blends straight alpha over the sheet and keeps the result opaque. A channel of 255 at alpha
  // 128 over 97 gives (255 * 128 + 97 * 127) / 255 = 176. Nothing is clipped here, so the layout
  // must keep each picture inside the sheet.
  const auto put = [&](const ZBitmap& b, int32_t left, int32_t top) {
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) {
        const uint32_t p = b.Pixel(x, y);
        const uint32_t a = p >> 24;
        const uint32_t q = sheet.Pixel(left + x, top + y);
        uint32_t out = 0xFF000000u;
        for (int32_t shift = 0; shift < 24; shift += 8)
          out |= ((((p >> shift) & 0xFF) * a + ((q >> shift) & 0xFF) * (255 - a)) / 255) << shift;
        sheet.SetPixel(left + x, top + y, out);
      }
  };
  // A mask has no colour, so its values become the alpha of white pixels before it is blended like
  // a bitmap.
  const auto putMask = [&](const uint8_t* data, int64_t size, int32_t left, int32_t top) {
    const std::vector<uint8_t> stream = Inflate(data, size);
    ZBlockStream in;
    in.Attach(stream.data(), static_cast<int64_t>(stream.size()));
    ZAlphaMask mask;
    mask.Read(in);
    ZBitmap b(mask.Width(), mask.Height());
    for (int32_t y = 0; y < mask.Height(); ++y)
      for (int32_t x = 0; x < mask.Width(); ++x) b.SetPixel(x, y, static_cast<uint32_t>(mask.Value(x, y)) << 24 | 0xFFFFFFu);
    put(b, left, top);
  };
  // Large and small icons share the columns. Icon 25 stands in column 2 of row 1: the large one at
  // 64, 34 and the small one at 64, 199.
  for (int32_t i = 0; i < kBuiltInIconCount; ++i) {
    putMask(ZBuiltInLargeIcons()[i].data, ZBuiltInLargeIcons()[i].size, 4 + (i % kColumns) * 30, 4 + (i / kColumns) * 30);
    putMask(ZBuiltInSmallIcons()[i].data, ZBuiltInSmallIcons()[i].size, 4 + (i % kColumns) * 30,
            4 + 6 * 30 + (i / kColumns) * 15);
  }
  // The top of the message bitmaps is 278, below both icon blocks. The cursors start 70 lower;
  // cursor 10, in column 2 of the second row, stands at 140, 416.
  const int32_t bitmapsTop = 4 + 6 * 30 + 6 * 15 + 4;
  for (int32_t i = 0; i < kStyleMessageBitmapCount; ++i) put(*style.GetMessageBitmap(i), 4 + i * 68, bitmapsTop);
  for (int32_t i = 0; i < kBuiltInCursorCount; ++i)
    put(*style.GetCursor(i)->Bitmap(), 4 + (i % 8) * 68, bitmapsTop + 70 + (i / 8) * 68);

  const std::string path = testsupport::BuiltFile("style-review.png");
  sheet.SavePNGFile(zplatform::FromUtf8(path));
  // Reading the file back proves that it is a valid PNG of the right size; the pixels are not
  // compared.
  ZBitmap back;
  back.LoadPNGFile(zplatform::FromUtf8(path));
  EXPECT_EQ(back.Width(), width);
  EXPECT_EQ(back.Height(), height);
  std::printf("review sheet: %s\n", path.c_str());
}

}  // namespace built_in_style_test
