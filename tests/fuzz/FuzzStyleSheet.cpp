// Feeds arbitrary bytes to a style as the style sheet of its library (the
// definition, XML or ZBX, that names the resources of the data block and
// holds the metrics, fonts, colours and layers), beside the built-in
// library's data block, then initialises the style and stores its
// settings. Any outcome but a style or a ZException is a fault. An empty
// corpus is seeded with the built-in sheet as XML.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/fuzz/FuzzSeed.h"
#include "tests/fuzz/FuzzStyleMachine.h"

namespace {

// The built-in library's data block, after its 12-byte header and sheet.
const std::vector<uint8_t>& DataBlock() {
  static const std::vector<uint8_t> block = [] {
    const std::vector<uint8_t>& bytes = fuzzstyle::BuiltInLibraryBytes();
    const auto word = [&bytes](size_t at) {
      return static_cast<size_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                 static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    const size_t start = 12 + word(4);
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  }();
  return block;
}

void Put(std::vector<uint8_t>& out, size_t value) {
  for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzstyle::StartMachine();
  const std::unique_ptr<ZResourceLibrary> library = fuzzstyle::BuiltInLibrary();
  ZBlockStream sheet;
  library->SaveXml(sheet, false);
  fuzzseed::SeedEmptyCorpusWith(*argc, *argv, fuzzstyle::Text(sheet), "BuiltInSheet.xml");
  static_cast<void>(DataBlock());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t>& block = DataBlock();
  std::vector<uint8_t> library;
  library.reserve(12 + size + block.size());
  Put(library, 0);
  Put(library, size);
  Put(library, block.size());
  library.insert(library.end(), data, data + size);
  library.insert(library.end(), block.begin(), block.end());
  ZTexturedStyle style;
  try {
    ZBlockStream stream;
    stream.Attach(library.data(), static_cast<int64_t>(library.size()));
    style.LoadResources(stream);
    style.Initialize(nullptr);
    ZDataNode stored;
    style.StoreSettings(stored);
  } catch (const ZException&) {
  }
  return 0;
}
