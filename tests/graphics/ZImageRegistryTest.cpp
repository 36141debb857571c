/*
 * Drives ZImageRegistry from registration to the bitmap picked for a width. An entry made from
 * ZIMG data learns its size from the header and decodes on the first request. Find and
 * LoadImageSeries gather entries into a list, and GetBitmapForSize picks from that list, making a
 * half where this is allowed. Filtered variants and pictures found in a folder go into a local
 * registry that the caller passes in. Many checks compare addresses, which tells an entry or copy
 * that was found again from one made anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ZImageRegistry.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZTestImage.h"

namespace image_registry_test {

namespace {

using testsupport::Bytes;

// The pixels must be present: an entry that is not decoded yet has a size but a null Pixels().
std::vector<uint32_t> Words(const ZBitmap& bitmap) {
  return std::vector<uint32_t>(bitmap.Pixels(), bitmap.Pixels() + int64_t{bitmap.Width()} * bitmap.Height());
}

// Test blobs (type 0 ZIMG of patterned pixels) kept alive for the registry,
// which borrows them; the global registry is emptied around every test.
class ZImageRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ZImageRegistry::Global().Clear(); }
  // Runs before the fixture's members are destroyed, so the registry lets go of the blobs while
  // they still exist.
  void TearDown() override { ZImageRegistry::Global().Clear(); }

  // The seed is also the key of the original: using one again with another size replaces what
  // Original returns for it.
  const Bytes& Blob(int32_t width, int32_t height, uint32_t seed) {
    ZBitmap picture(width, height);
    testsupport::FillPatterned(picture, seed, false);
    originals_[seed] = Words(picture);
    blobs_.push_back(std::make_unique<Bytes>(testsupport::ZimgLossless(width, height, Words(picture))));
    return *blobs_.back();
  }
  // Names are copied into owned texts: ZString(const char*) borrows, which
  // is for literals only.
  void RegisterGlobal(const std::string& name, int32_t width, int32_t height, uint32_t seed) {
    const Bytes& blob = Blob(width, height, seed);
    ZImageRegistry::Global().Register(zplatform::FromUtf8(name), blob.data(), static_cast<int32_t>(blob.size()));
  }
  const std::vector<uint32_t>& Original(uint32_t seed) { return originals_[seed]; }

  // Each blob is its own heap object, so growth of the vector leaves the references handed out by
  // Blob valid.
  std::vector<std::unique_ptr<Bytes>> blobs_;
  std::map<uint32_t, std::vector<uint32_t>> originals_;
};

// Gives null for an unknown name; upper and lower case make no difference.
ZImageEntry* Global(const std::string& name) { return ZImageRegistry::Global().FindEntry(zplatform::FromUtf8(name)); }

TEST_F(ZImageRegistryTest, RegisteredImagesKnowTheirSizesAndLoadOnlyWhenPickedForAWidth) {
  EXPECT_EQ(Global("Bypass"), nullptr);  // a registry that never received an entry
  RegisterGlobal("Bypass", 154, 73, 1);
  RegisterGlobal("Bypass2", 77, 37, 2);
  ZImageEntry* big = Global("Bypass");
  ZImageEntry* small = Global("Bypass2");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(Global("bypass"), big);
  EXPECT_EQ(Global("BYPASS2"), small);
  EXPECT_EQ(big->Bitmap().Width(), 154);
  EXPECT_EQ(big->Bitmap().Height(), 73);
  EXPECT_EQ(small->Bitmap().Width(), 77);
  // The header was enough for the size; the null pointer shows that no pixels exist yet.
  EXPECT_EQ(big->Bitmap().Pixels(), nullptr);

  ZImageList list;
  ZImageRegistry::LoadImageSeries(list, ZString("Bypass"), nullptr, ZColorFilter(), ZString());
  ASSERT_EQ(list.Count(), 2);
  // The later member of a series comes first in the list, which here puts the narrower picture in
  // front.
  EXPECT_EQ(list.At(0), small);
  EXPECT_EQ(list.At(1), big);
  EXPECT_FALSE(big->IsLoaded());
  EXPECT_FALSE(small->IsLoaded());

  // 77 is the narrowest width that covers 60.
  ZBitmap& at60 = ZImageRegistry::GetBitmapForSize(list, 60, true);
  EXPECT_EQ(&at60, &small->Bitmap());
  EXPECT_EQ(Words(at60), Original(2));
  EXPECT_FALSE(big->IsLoaded());  // only the picked image was decoded
  // Nothing covers 200, so the widest picture is taken as it is.
  ZBitmap& at200 = ZImageRegistry::GetBitmapForSize(list, 200, true);
  EXPECT_EQ(&at200, &big->Bitmap());
  EXPECT_EQ(Words(at200), Original(1));
  EXPECT_EQ(list.Count(), 2);  // 77 is odd and 154 is not first: no copies
}

// A picture decoded only to make its half is not kept beside the half; one
// that was in use stays, and the full size decodes again when asked.
TEST_F(ZImageRegistryTest, APictureDecodedOnlyForItsHalfIsNotKeptBesideIt) {
  RegisterGlobal("Art", 64, 48, 9);
  RegisterGlobal("Kept", 64, 48, 10);
  ZImageEntry* art = Global("Art");
  ZImageEntry* kept = Global("Kept");
  ZImageList list;
  ASSERT_TRUE(ZImageRegistry::Find(list, ZString("Art"), nullptr, ZColorFilter(), ZString()));
  // 64 halves to 32, which still covers 30; a second halving to 16 would not.
  ZBitmap& half = ZImageRegistry::GetBitmapForSize(list, 30, true);
  EXPECT_EQ(half.Width(), 32);
  EXPECT_FALSE(art->IsLoaded());
  EXPECT_EQ(art->Bitmap().Pixels(), nullptr);
  EXPECT_EQ(art->Bitmap().Width(), 64);  // its size still picks it
  EXPECT_EQ(art->Bitmap().Height(), 48);
  ZBitmap& full = ZImageRegistry::GetBitmapForSize(list, 64, true);
  EXPECT_EQ(&full, &art->Bitmap());
  EXPECT_EQ(Words(full), Original(9));
  EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(list, 30, true), &half);  // the half is kept

  // In use before: halving leaves it loaded where it is.
  ZBitmap& inUse = kept->GetBitmap();
  ZImageList other;
  ASSERT_TRUE(ZImageRegistry::Find(other, ZString("Kept"), nullptr, ZColorFilter(), ZString()));
  ZImageRegistry::GetBitmapForSize(other, 30, true);
  EXPECT_TRUE(kept->IsLoaded());
  EXPECT_EQ(&kept->Bitmap(), &inUse);
  EXPECT_EQ(Words(inUse), Original(10));
}

// Every editor's list of a built-in picture draws the one half-size copy
// its entry made, reduced while inflating: the full size is never decoded,
// and the copy equals the halved original.
TEST_F(ZImageRegistryTest, TheHalfOfABuiltInPictureIsMadeOnceForEveryListWithoutItsFullSize) {
  RegisterGlobal("Art", 64, 48, 9);
  ZImageEntry* art = Global("Art");
  ZImageList first;
  ZImageList second;
  ASSERT_TRUE(ZImageRegistry::Find(first, ZString("Art"), nullptr, ZColorFilter(), ZString()));
  ASSERT_TRUE(ZImageRegistry::Find(second, ZString("Art"), nullptr, ZColorFilter(), ZString()));
  ZBitmap& half = ZImageRegistry::GetBitmapForSize(first, 30, true);
  // The second list is a separate object, so the shared address shows that the copy belongs to the
  // entry and not to a list.
  EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(second, 30, true), &half);
  ASSERT_NE(art->Half(), nullptr);
  EXPECT_EQ(&art->Half()->Bitmap(), &half);
  EXPECT_FALSE(art->IsLoaded());
  EXPECT_EQ(art->Bitmap().Pixels(), nullptr);
  // The reference goes the long way, full size first and then HalveFrom, so the reduction during
  // inflating has to give the same words pixel for pixel.
  ZBitmap original(64, 48);
  std::copy(Original(9).begin(), Original(9).end(), original.Pixels());
  ZBitmap expected;
  expected.HalveFrom(original);
  EXPECT_EQ(Words(half), Words(expected));
  // A list made after the first one is gone still finds the copy.
  {
    ZImageList later;
    ASSERT_TRUE(ZImageRegistry::Find(later, ZString("Art"), nullptr, ZColorFilter(), ZString()));
    EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(later, 30, true), &half);
  }
  EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(first, 30, true), &half);

  // At the editor's sizes: halving a 512 x 384 picture never holds its
  // 786,432 bytes of full-size pixels (the half and the inflater's window
  // are about a third of them).
  RegisterGlobal("Large", 512, 384, 11);
  ZImageList large;
  ASSERT_TRUE(ZImageRegistry::Find(large, ZString("Large"), nullptr, ZColorFilter(), ZString()));
  int64_t peak = 0;
  {
    ZAllocationPeakScope scope;
    // 512 halves to 256, which covers 250; a further halving to 128 would not.
    EXPECT_EQ(ZImageRegistry::GetBitmapForSize(large, 250, true).Width(), 256);
    peak = scope.PeakBytes();
  }
  EXPECT_LT(peak, int64_t{512} * 384 * 4);
}

TEST_F(ZImageRegistryTest, ASeriesFollowsTheNumberAtTheEndUpToSixtyThree) {
  // Only the identity of the entries matters here, so they share one seed. Knob64 is registered to
  // show that the series stops at 63 although a next picture exists.
  for (int n = 12; n <= 64; ++n) RegisterGlobal("Knob" + std::to_string(n), 20, 20, 100);
  RegisterGlobal("Plain", 20, 20, 100);
  for (const char* name : {"Plain2", "Plain3", "Plain5"}) RegisterGlobal(name, 20, 20, 100);
  RegisterGlobal("Copy2", 20, 20, 100);
  RegisterGlobal("Copy3", 20, 20, 100);
  RegisterGlobal("Copy1", 20, 20, 100);
  struct Case {
    const char* first;
    std::vector<std::string> expected;  // list order
  };
  std::vector<std::string> knobs;
  for (int n = 63; n >= 12; --n) knobs.push_back("Knob" + std::to_string(n));
  // A name without a number goes on with 2. Plain takes Plain2 and Plain3 and stops at the missing
  // 4, so Plain5 is left out; Copy2 looks upwards only, so Copy1 is left out.
  const Case cases[] = {
      {"Knob12", knobs},
      {"Knob63", {"Knob63"}},
      {"Plain", {"Plain3", "Plain2", "Plain"}},
      {"Copy2", {"Copy3", "Copy2"}},
      {"Missing", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ZImageList list;
    ZImageRegistry::LoadImageSeries(list, ZString(c.first), nullptr, ZColorFilter(), ZString());
    ASSERT_EQ(list.Count(), static_cast<int32_t>(c.expected.size())) << c.first;
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.At(i), Global(c.expected[static_cast<size_t>(i)])) << c.first << " " << i;
  }
}

TEST_F(ZImageRegistryTest, HalvingMakesAndKeepsCopiesOnlyForEvenSidesWhenAllowed) {
  RegisterGlobal("Even", 64, 64, 7);
  ZImageList list;
  ASSERT_TRUE(ZImageRegistry::Find(list, ZString("Even"), nullptr, ZColorFilter(), ZString()));
  ZBitmap source(64, 64);
  for (int32_t i = 0; i < 64 * 64; ++i) source.Pixels()[i] = Original(7)[static_cast<size_t>(i)];
  ZBitmap half;
  half.HalveFrom(source);
  ZBitmap quarter;
  // The 16-wide copy is expected to equal two halvings in a row, not some other reduction of the
  // original by four.
  quarter.HalveFrom(half);

  // 32 covers 20 and 16 does not, so one copy is made and put at the front of the list.
  ZBitmap& at20 = ZImageRegistry::GetBitmapForSize(list, 20, true);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(&at20, &list.At(0)->Bitmap());
  EXPECT_TRUE(testsupport::SamePixels(at20, half));
  // For 12 the 32-wide copy is halved once more to 16, while 8 would be too narrow.
  ZBitmap& at12 = ZImageRegistry::GetBitmapForSize(list, 12, true);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_TRUE(testsupport::SamePixels(at12, quarter));
  // The copies are kept: asking again makes none.
  EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(list, 20, true), &at20);
  EXPECT_EQ(&ZImageRegistry::GetBitmapForSize(list, 12, true), &at12);
  EXPECT_EQ(list.Count(), 3);

  struct Case {
    const char* name;
    int32_t width, height, request;
    bool allow;
  };
  // Each case breaks one condition: an odd width, an odd height, halving not allowed, a half of 32
  // that does not cover 35, and a 6 x 6 picture, whose half of 3 would cover 2 but which is too
  // small to be halved.
  const Case cases[] = {
      {"OddWide", 63, 64, 20, true}, {"OddHigh", 64, 63, 20, true}, {"Off", 64, 64, 20, false},
      {"TooSmall", 64, 64, 35, true}, {"Narrow", 6, 6, 2, true},
  };
  uint32_t seed = 20;
  for (const Case& c : cases) {
    RegisterGlobal(c.name, c.width, c.height, seed);
    ZImageList single;
    ASSERT_TRUE(ZImageRegistry::Find(single, ZString(c.name), nullptr, ZColorFilter(), ZString()));
    ZBitmap& bitmap = ZImageRegistry::GetBitmapForSize(single, c.request, c.allow);
    EXPECT_EQ(single.Count(), 1) << c.name;
    EXPECT_EQ(&bitmap, &Global(c.name)->Bitmap()) << c.name;
    EXPECT_EQ(Words(bitmap), Original(seed)) << c.name;
    ++seed;
  }
  ZImageList empty;
  EXPECT_EQ(testsupport::ThrownMessage([&] { ZImageRegistry::GetBitmapForSize(empty, 10, true); }),
            "Image list is empty.");
}

TEST_F(ZImageRegistryTest, FilterKeysNameTheVariantsOfActiveFilters) {
  struct Case {
    ZColorFilter filter;
    std::string key;
    bool active;
  };
  ZColorFilter example;
  example.colorizeEnable = true;
  example.colorize = ZColor(0xFF0000FFu);
  example.adjustBrightness = 0.1;
  ZColorFilter flags;
  flags.colorizeEnable = true;
  flags.colorize = ZColor(0x400000FFu);
  flags.colorizeBrightness = true;
  flags.colorizeAlgorithm = 2;
  ZColorFilter off = example;
  off.colorizeEnable = false;
  ZColorFilter clear;
  clear.colorizeEnable = true;
  clear.colorize = ZColor(0x00123456u);
  // The key begins with the colour written with alpha last: 0x400000FF becomes 0000FF40. The
  // adjustments follow with four decimals each, 0.1 as 0.1000, and the flags as single digits, yet
  // a group left at its defaults is absent: example has no flag digits and flags has no decimals.
  // A filter that is switched off, or whose colour has alpha 0, is neutral here, and its key is
  // the colour alone.
  const Case cases[] = {
      {ZColorFilter(), "800000FF", false},
      {example, "0000FFFF0.10001.00000.00000.0000", true},
      {flags, "0000FF40012", true},
      {off, "0000FFFF", false},
      {clear, "12345600", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zplatform::ToUtf8(c.filter.GetKey()), c.key);
    EXPECT_EQ(!c.filter.IsNeutral(), c.active) << c.key;
  }
}

TEST_F(ZImageRegistryTest, AFilteredVariantIsMadeOnceInTheLocalRegistryAndEqualsTheFilteredSource) {
  RegisterGlobal("Bypass", 154, 73, 1);
  ZImageEntry* source = Global("Bypass");
  ZColorFilter filter;
  filter.colorizeEnable = true;
  filter.colorize = ZColor(0xFF0000FFu);
  filter.adjustBrightness = 0.1;
  ZImageRegistry local;
  ZImageList list;
  ASSERT_TRUE(ZImageRegistry::Find(list, ZString("Bypass"), &local, filter, ZString()));
  ASSERT_EQ(local.Count(), 1);
  // The variant's name is the source's name, a # and the filter's key, so equal filters on one
  // picture meet in one entry.
  ZImageEntry* variant = local.FindEntry(ZString("Bypass#0000FFFF0.10001.00000.00000.0000"));
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(list.At(0), variant);
  EXPECT_EQ(variant->Source(), source);
  EXPECT_FALSE(variant->IsLoaded());
  EXPECT_EQ(variant->Bitmap().Width(), 154);  // known from the source without decoding
  EXPECT_EQ(variant->Bitmap().Height(), 73);
  EXPECT_FALSE(source->IsLoaded());

  ZImageList again;
  // Another list and another spelling still reach the entry made first, and the local registry
  // does not grow.
  ASSERT_TRUE(ZImageRegistry::Find(again, ZString("bypass"), &local, filter, ZString()));
  EXPECT_EQ(again.At(0), variant);
  EXPECT_EQ(local.Count(), 1);

  ZBitmap expected(source->GetBitmap());
  expected.ApplyColorFilter(filter);
  EXPECT_TRUE(testsupport::SamePixels(variant->GetBitmap(), expected));
  // Without this check a filter that changed nothing would also pass.
  EXPECT_FALSE(testsupport::SamePixels(variant->GetBitmap(), source->GetBitmap()));

  // Without a local registry the filter is ignored.
  ZImageList plain;
  ASSERT_TRUE(ZImageRegistry::Find(plain, ZString("Bypass"), nullptr, filter, ZString()));
  EXPECT_EQ(plain.At(0), source);
}

TEST_F(ZImageRegistryTest, FolderImagesLoadZimgLazilyOtherFilesAtOnceAndMissingOnesAddNothing) {
  testsupport::TempFolder folder;
  const ZString path = testsupport::PathText(folder.Root());
  const Bytes& zimg = Blob(10, 6, 30);
  testsupport::WriteBytes(folder.Path("Knob.zimg"), zimg);
  testsupport::PngSpec png;
  png.width = 2;
  png.height = 1;
  // One row of two pixels as red, green, blue, alpha: 1, 2, 3, 4 reads back as 0x04010203.
  png.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
  testsupport::WriteBytes(folder.Path("Icon.png"), testsupport::EncodePng(png));
  testsupport::WriteBytes(folder.Path("Broken.png"), Bytes(30, 0xFF));
  RegisterGlobal("Icon", 40, 40, 31);  // the global registry comes first

  ZImageRegistry local;
  ZImageList list;
  ASSERT_TRUE(ZImageRegistry::Find(list, ZString("Knob"), &local, ZColorFilter(), path));
  ZImageEntry* knob = local.FindEntry(ZString("Knob"));
  ASSERT_NE(knob, nullptr);
  // A ZIMG file gives its size from the header, so its pixels can wait.
  EXPECT_FALSE(knob->IsLoaded());
  EXPECT_EQ(zplatform::ToUtf8(knob->Path()), folder.Path("Knob.zimg"));
  EXPECT_EQ(knob->Bitmap().Width(), 10);
  EXPECT_EQ(Words(knob->GetBitmap()), Original(30));

  ZImageList icons;
  ASSERT_TRUE(ZImageRegistry::Find(icons, ZString("Icon"), &local, ZColorFilter(), path));
  EXPECT_EQ(icons.At(0), Global("Icon"));
  ZImageRegistry other;
  // With the global entry gone and a fresh local registry, the same name now leads to the file in
  // the folder.
  ZImageRegistry::Global().Clear();
  ASSERT_TRUE(ZImageRegistry::Find(icons, ZString("Icon"), &other, ZColorFilter(), path));
  ZImageEntry* icon = other.FindEntry(ZString("Icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsLoaded());
  EXPECT_EQ(icon->Bitmap().Pixel(0, 0), 0x04010203u);
  EXPECT_EQ(icon->Bitmap().Pixel(1, 0), 0x08050607u);

  const int32_t before = local.Count();
  for (const char* name : {"Missing", "Broken", "Broken.png", "Broken.zimg"}) {
    ZImageList none;
    EXPECT_FALSE(ZImageRegistry::Find(none, ZString(name), &local, ZColorFilter(), path)) << name;
    EXPECT_EQ(none.Count(), 0) << name;
    // A file that cannot be read must not leave an empty entry behind, or a later search would
    // find it.
    EXPECT_EQ(local.Count(), before) << name;
  }
  ZImageList noFolder;
  EXPECT_FALSE(ZImageRegistry::Find(noFolder, ZString("Knob2"), &local, ZColorFilter(), ZString()));
  EXPECT_FALSE(ZImageRegistry::Find(noFolder, ZString("Knob2"), nullptr, ZColorFilter(), path));
}

TEST_F(ZImageRegistryTest, AFailedLoadIsReportedOnceWithItsOriginAndThenStaysEmpty) {
  // Valid headers over damaged pixel data: one read directly, one through
  // a filtered variant.
  for (const char* name : {"Damaged", "DamagedSource"}) {
    Bytes& damaged = const_cast<Bytes&>(Blob(16, 16, 40));
    // Damage from byte 40 on lies past the header, so registering still accepts the blob and the
    // fault shows up only when the pixels are decoded.
    for (size_t i = 40; i < damaged.size(); ++i) damaged[i] ^= 0xA5;
    ZImageRegistry::Global().Register(ZString(name), damaged.data(), static_cast<int32_t>(damaged.size()));
  }
  testsupport::TempFolder folder;
  const Bytes& whole = Blob(16, 16, 41);
  testsupport::WriteBytes(folder.Path("Cut.zimg"), Bytes(whole.begin(), whole.begin() + 60));

  ZImageRegistry local;
  ZColorFilter filter;
  filter.colorizeEnable = true;
  filter.colorize = ZColor(0x80FF0000u);
  ZImageList variantList, fileList;
  ASSERT_TRUE(ZImageRegistry::Find(variantList, ZString("DamagedSource"), &local, filter, ZString()));
  ASSERT_TRUE(ZImageRegistry::Find(fileList, ZString("Cut"), &local, ZColorFilter(), testsupport::PathText(folder.Root())));

  struct Case {
    ZImageEntry* entry;
    std::string message;
  };
  // The message names the kind of entry that was asked, not the place of the damage: the variant
  // reports a copy although its source's data is at fault.
  const Case cases[] = {
      {variantList.At(0), "Error loading image from a copy."},
      {Global("Damaged"), "Error loading image from a data storage."},
      {fileList.At(0), "Error loading image " + folder.Path("Cut.zimg") + "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testsupport::ThrownMessage([&] { c.entry->GetBitmap(); }), c.message);
    // The second request is silent: a failed entry counts as loaded, so a caller that asks again
    // and again gets the error once.
    EXPECT_EQ(testsupport::ThrownMessage([&] { c.entry->GetBitmap(); }), "") << c.message;
    EXPECT_TRUE(c.entry->IsLoaded());
  }

  // A bad header is refused when registering, and nothing is added.
  const Bytes bad(36, 0x5A);
  EXPECT_EQ(testsupport::ThrownMessage([&] {
              ZImageRegistry::Global().Register(ZString("Bad"), bad.data(), static_cast<int32_t>(bad.size()));
            }),
            "ZIMG file is corrupt.");
  // 262144 is 2^18, so the picture would have 2^36 pixels. In 32 bits that product wraps to 0, so
  // a size check has to be made in wider arithmetic.
  const Bytes huge = testsupport::ZimgHeader(262144, 262144, 0, 0, 0, 0);
  EXPECT_EQ(testsupport::ThrownMessage([&] {
              ZImageRegistry::Global().Register(ZString("Huge"), huge.data(), static_cast<int32_t>(huge.size()));
            }),
            "ZIMG file is corrupt.");
  EXPECT_EQ(testsupport::ThrownMessage([&] {
              // Only the first 20 bytes are offered, less than a header, so the read fails before
              // the size is judged.
              ZImageRegistry::Global().Register(ZString("Short"), huge.data(), 20);
            }),
            "Could not read the required data from stream.");
  EXPECT_EQ(Global("Bad"), nullptr);
  EXPECT_EQ(Global("Huge"), nullptr);
}

TEST_F(ZImageRegistryTest, TheWalkVisitsEveryPairAndClearEmptiesTheRegistry) {
  std::map<std::string, ZImageEntry*> registered;
  for (int n = 0; n < 40; ++n) {
    const std::string name = "Image" + std::to_string(n);
    RegisterGlobal(name, 8, 8, 50);
    registered[name] = Global(name);
  }
  RegisterGlobal("Image7", 8, 8, 50);  // a duplicate name keeps both pairs
  EXPECT_EQ(ZImageRegistry::Global().Count(), 41);
  const ZImageEntry* either = Global("Image7");
  EXPECT_NE(either, nullptr);

  std::map<std::string, int> visits;
  ZImageRegistry::Global().ForEach([&](const ZString& name, ZImageEntry* entry) {
    // Counting per name shows a skipped pair and a repeated one alike.
    ++visits[zplatform::ToUtf8(name)];
    EXPECT_NE(entry, nullptr);
  });
  EXPECT_EQ(visits.size(), 40u);
  EXPECT_EQ(visits["Image7"], 2);
  EXPECT_EQ(visits["Image39"], 1);

  ZImageRegistry::Global().Clear();
  EXPECT_EQ(ZImageRegistry::Global().Count(), 0);
  EXPECT_EQ(Global("Image3"), nullptr);

  // A plug-in holds its local registry as an owned object; deleting it
  // through that base deletes the entries too.
  std::unique_ptr<ZOwnedObject> owned(new ZImageRegistry);
  const Bytes& blob = Blob(8, 8, 51);
  static_cast<ZImageRegistry*>(owned.get())->Register(ZString("Local"), blob.data(), static_cast<int32_t>(blob.size()));
  // The blob outlives this, being held by the fixture; the registry only borrowed it.
  owned.reset();
}

}  // namespace

}  // namespace image_registry_test
