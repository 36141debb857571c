// Image files read from memory on the GUI thread: LoadPNG of a 1920 x 1080
// RGBA file beside libpng's own row loop over the same bytes, and LoadJPEG
// of a 1920 x 1080 4:2:0 file beside a plain libjpeg loop. Targets, read
// from one run: LoadPNG within 1.25x of the libpng loop, LoadJPEG within
// 1.15x of the libjpeg loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZTestImage.h"

namespace {

// Encodes one PNG and one JPEG in memory and times two decoders on each. The files are
// function-local statics, built on first call and then shared, so both decoders of a format read
// identical bytes. Each benchmark fetches its file before the timed loop, which leaves stream or
// decoder setup, decoding and teardown inside it. All four report pixels, so their rates compare
// directly.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// A picture with flat areas and detail, so the files compress as real GUI
// pictures and photos do rather than as noise.
const testsupport::Bytes& PngFile() {
  static const testsupport::Bytes file = [] {
    testsupport::PngSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    for (int32_t y = 0; y < kHeight; ++y) {
      testsupport::Bytes row;
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint32_t h = testsupport::ImageHash(static_cast<uint32_t>(x / 8), static_cast<uint32_t>(y / 8), 3);
        // x / 8 runs 0 to 239 and y / 5 runs 0 to 215, so both fit a byte without wrapping. The
        // hash is constant within an 8 x 8 cell. The shift binds tighter than the OR, so alpha is
        // the hash's top byte with bit 7 set: 0x12 gives 0x92.
        row.insert(row.end(), {static_cast<uint8_t>(x / 8), static_cast<uint8_t>(y / 5), static_cast<uint8_t>(h),
                               static_cast<uint8_t>(h >> 24 | 0x80)});
      }
      spec.rows.push_back(row);
    }
    return testsupport::EncodePng(spec);
  }();
  return file;
}

const testsupport::Bytes& JpegFile() {
  static const testsupport::Bytes file = [] {
    testsupport::JpegSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.samples = testsupport::JpegTestSamples(kWidth, kHeight, 3, 5);
    return testsupport::EncodeJpeg(spec);
  }();
  return file;
}

// At 2,073,600 pixels per pass a signed 32-bit count would overflow at pass 1036, hence the 64-bit
// product.
void ReportPixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_LoadPNG(benchmark::State& state) {
  const testsupport::Bytes& file = PngFile();
  ZBitmap bitmap;
  for (auto _ : state) {
    ZBlockStream stream;
    stream.Attach(file.data(), static_cast<int64_t>(file.size()));
    bitmap.LoadPNG(stream);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  ReportPixels(state);
}
BENCHMARK(BM_LoadPNG)->Unit(benchmark::kMillisecond);

void BM_LibpngRowLoop(benchmark::State& state) {
  const testsupport::Bytes& file = PngFile();
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    // Made anew in each pass so that reading restarts at offset 0; libpng keeps its address, so it
    // must outlive the reads.
    std::pair<const testsupport::Bytes*, size_t> source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With null error callbacks, libpng reports a fatal error by jumping back here, where setjmp
    // then returns nonzero.
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      break;
    }
    png_set_read_fn(png, &source, testsupport::PngTake);
    png_read_info(png, info);
    // No transforms are set, so rows arrive as stored, 1920 x 4 = 7680 bytes each.
    for (int32_t y = 0; y < kHeight; ++y) png_read_row(png, pixels.data() + static_cast<size_t>(y) * kWidth * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  ReportPixels(state);
}
BENCHMARK(BM_LibpngRowLoop)->Unit(benchmark::kMillisecond);

void BM_LoadJPEG(benchmark::State& state) {
  const testsupport::Bytes& file = JpegFile();
  ZBitmap bitmap;
  for (auto _ : state) {
    ZBlockStream stream;
    stream.Attach(file.data(), static_cast<int64_t>(file.size()));
    bitmap.LoadJPEG(stream);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  ReportPixels(state);
}
BENCHMARK(BM_LoadJPEG)->Unit(benchmark::kMillisecond);

void BM_LibjpegLoop(benchmark::State& state) {
  const testsupport::Bytes& file = JpegFile();
  std::vector<uint8_t> samples(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // Must precede jpeg_create_decompress, which can already report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = samples.data() + static_cast<size_t>(info.output_scanline) * kWidth * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(samples.data());
  }
  ReportPixels(state);
}
BENCHMARK(BM_LibjpegLoop)->Unit(benchmark::kMillisecond);

}  // namespace
