// Image files made by the tests and benchmarks themselves: PNG written by
// libpng, JPEG written and decoded by a plain libjpeg loop, zlib data, and
// files in a temporary folder. Every reader test compares against these.
#pragma once

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZPlatformText.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ZString PathText(const std::string& path) { return zplatform::FromUtf8(path); }

// The message of the ZException that f raises: "" when it raises nothing,
// "<other exception>" for anything but a ZException.
template <typename F>
std::string ThrownMessage(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  } catch (...) {
    return "<other exception>";
  }
  return "";
}

inline void PutLE16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLE32(Bytes& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

// zlib (RFC 1950) data of the bytes at a level.
inline Bytes Deflate(const uint8_t* data, size_t size, int level) {
  uLongf length = compressBound(static_cast<uLong>(size));
  Bytes out(length);
  if (compress2(out.data(), &length, data, static_cast<uLong>(size), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(length);
  return out;
}
inline Bytes Deflate(const Bytes& data, int level) { return Deflate(data.data(), data.size(), level); }

// --- the framework's ZIMG container, written as a producer must

// The 36-byte header: magic, width, height, period, type, colour size,
// alpha size and the two reserved words -1.
inline Bytes ZimgHeader(int32_t width, int32_t height, int32_t period, int32_t type, int32_t colourSize,
                        int32_t alphaSize) {
  Bytes out = {'Z', 'I', 'M', 'G'};
  for (const int32_t v : {width, height, period, type, colourSize, alphaSize, -1, -1})
    PutLE32(out, static_cast<uint32_t>(v));
  return out;
}

// Type 0: the pixel words (0xAARRGGBB, stored little-endian) through zlib
// at its best compression.
inline Bytes ZimgLossless(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  Bytes raw;
  for (const uint32_t p : pixels) PutLE32(raw, p);
  const Bytes packed = Deflate(raw, 9);
  Bytes out = ZimgHeader(width, height, 0, 0, static_cast<int32_t>(packed.size()), 0);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// The alpha plane coded against the first frame of `period` rows.
inline Bytes CodeAlphaAgainstFirstFrame(const Bytes& alphas, int32_t width, int32_t period) {
  Bytes stored = alphas;
  const size_t frame = static_cast<size_t>(period) * static_cast<size_t>(width);
  if (period > 0 && frame < alphas.size())
    for (size_t i = frame; i < alphas.size(); ++i)
      stored[i] = static_cast<uint8_t>(alphas[i] - alphas[i % frame] + 128);
  return stored;
}

// Type 2: a JPEG file and an alpha plane, coded with the period.
inline Bytes ZimgJpegAlpha(int32_t width, int32_t height, int32_t period, const Bytes& jpeg, const Bytes& alphas) {
  const Bytes packed = Deflate(CodeAlphaAgainstFirstFrame(alphas, width, period), 9);
  Bytes out = ZimgHeader(width, height, period, 2, static_cast<int32_t>(jpeg.size()),
                         static_cast<int32_t>(packed.size()));
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// --- PNG through libpng

struct PngSpec {
  uint32_t width = 0;
  uint32_t height = 0;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  // One packed row each, as libpng takes them (16-bit samples big-endian).
  std::vector<Bytes> rows;
  std::vector<png_color> palette;
  Bytes alphas;  // tRNS of a palette image
};

inline void PngAppend(png_structp png, png_bytep data, size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline Bytes EncodePng(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test file");
  }
  png_set_write_fn(png, &out, PngAppend, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.alphas.empty())
    png_set_tRNS(png, info, spec.alphas.data(), static_cast<int>(spec.alphas.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const Bytes& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  int colourType = 0;
  int bitDepth = 0;
  bool hasTrns = false;
  std::vector<Bytes> rows;  // as stored, no transformations
  std::vector<png_color> palette;
};

inline void PngTake(png_structp png, png_bytep data, size_t length) {
  auto* source = static_cast<std::pair<const Bytes*, size_t>*>(png_get_io_ptr(png));
  if (source->second + length > source->first->size()) png_error(png, "short");
  std::copy_n(source->first->data() + source->second, length, data);
  source->second += length;
}

// libpng's own reader, without transformations.
inline PngImage DecodePngPlain(const Bytes& file) {
  PngImage image;
  std::pair<const Bytes*, size_t> source{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("libpng could not read the file");
  }
  png_set_read_fn(png, &source, PngTake);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &image.width, &image.height, &image.bitDepth, &image.colourType, &interlace, nullptr,
               nullptr);
  image.hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) & PNG_INFO_PLTE) image.palette.assign(palette, palette + count);
  const size_t rowBytes = png_get_rowbytes(png, info);
  image.rows.assign(image.height, Bytes(rowBytes));
  for (Bytes& row : image.rows) png_read_row(png, row.data(), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

// --- JPEG through libjpeg

struct JpegSpec {
  int width = 0;
  int height = 0;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK (written with the Adobe marker)
  int quality = 90;
  bool subsample = true;  // 4:2:0 for colour, else 4:4:4
  bool progressive = false;
  Bytes samples;  // width x height x components, rows from the top
};

inline Bytes EncodeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(spec.width);
  info.image_height = static_cast<JDIMENSION>(spec.height);
  info.input_components = spec.components;
  info.in_color_space = spec.space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, spec.quality, TRUE);
  if (spec.space == JCS_RGB) {
    const int factor = spec.subsample ? 2 : 1;
    info.comp_info[0].h_samp_factor = factor;
    info.comp_info[0].v_samp_factor = factor;
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  }
  if (spec.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(spec.width) * static_cast<size_t>(spec.components);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(spec.samples.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

struct JpegPlain {
  int width = 0;
  int height = 0;
  int components = 0;
  bool adobe = false;
  Bytes samples;
};

// The plain libjpeg loop: default settings, RGB out (CMYK stays CMYK).
inline JpegPlain DecodeJpegPlain(const Bytes& file) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  JpegPlain plain;
  plain.width = static_cast<int>(info.output_width);
  plain.height = static_cast<int>(info.output_height);
  plain.components = info.output_components;
  plain.adobe = info.saw_Adobe_marker != 0;
  const size_t stride = static_cast<size_t>(plain.width) * static_cast<size_t>(plain.components);
  plain.samples.resize(stride * static_cast<size_t>(plain.height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = plain.samples.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return plain;
}

// The JPEG file with its frame header's width and height replaced: a
// header declaring more than its scans hold.
inline Bytes JpegWithFrameSize(Bytes file, uint32_t width, uint32_t height) {
  for (size_t i = 2; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
      file[i + 5] = static_cast<uint8_t>(height >> 8);
      file[i + 6] = static_cast<uint8_t>(height);
      file[i + 7] = static_cast<uint8_t>(width >> 8);
      file[i + 8] = static_cast<uint8_t>(width);
      return file;
    }
  return file;
}

// Smooth colour content (JPEG's natural material) with some detail, so
// chroma subsampling and the DCT both matter.
inline Bytes JpegTestSamples(int width, int height, int components, uint32_t seed) {
  Bytes samples(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(components));
  size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        const uint32_t ramp = static_cast<uint32_t>((x * (3 + c) + y * (5 - c)) * 2);
        const uint32_t detail = ((static_cast<uint32_t>(x ^ y) + seed) * 2654435761u >> 27) & 0x1F;
        samples[i++] = static_cast<uint8_t>(ramp + detail);
      }
  return samples;
}

}  // namespace testsupport
