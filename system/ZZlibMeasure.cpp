/*
 * Walks a zlib stream block by block and adds up output sizes without producing any output. The
 * entry point checks the two header bytes, then reads the blocks through one bit reader, so a
 * block may begin in the middle of a byte. Stored blocks are stepped over byte by byte; coded
 * blocks get a pair of tables, fixed or read from the stream, and a loop that adds one per literal
 * and the copy length per match. The running total carries across blocks, because a match may
 * reach back into earlier ones. Malformed input unwinds as a private exception that becomes -1.
 */
#include "system/ZZlibMeasure.h"

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZStream.h"

namespace {

constexpr int64_t kMeasurePieceBytes = 65536;
constexpr int kMaxCodeBits = 15;

// Raised inside the measurement when the data cannot be a deflate stream.
struct ZDeflateBroken {};

// LSB-first bits from the stream, refilled a piece at a time.
class ZDeflateBits {
 public:
  explicit ZDeflateBits(ZStream& source) : source_(source) { piece_.Resize(kMeasurePieceBytes); }

  // Ignores bits that Take still holds, so outside Take it may be called only while none are held:
  // at the start or after AlignToByte. A read that delivers nothing counts as broken data, since a
  // byte is asked for only when the format still needs one.
  uint32_t Byte() {
    if (at_ == end_) {
      const int64_t n = source_.Read(piece_.Data(), kMeasurePieceBytes);
      if (n <= 0) throw ZDeflateBroken{};
      at_ = 0;
      end_ = n;
    }
    return piece_.Data()[at_++];
  }

  // The first bit read becomes the lowest bit of the result. Bytes are fetched only while too few
  // bits are held, so fewer than 8 remain afterwards. The largest request here is 13 bits, so at
  // most 12 + 8 = 20 bits are held and the 32-bit buffer suffices. A count of 0 reads nothing and
  // gives 0.
  uint32_t Take(int count) {
    while (held_ < count) {
      buffer_ |= Byte() << held_;
      held_ += 8;
    }
    const uint32_t value = buffer_ & ((1u << count) - 1u);
    buffer_ >>= count;
    held_ -= count;
    return value;
  }

  // Drops only the rest of the current byte, because Take never leaves a whole byte held.
  void AlignToByte() {
    buffer_ = 0;
    held_ = 0;
  }

 private:
  ZStream& source_;
  ZBuffer piece_;
  int64_t at_ = 0;
  int64_t end_ = 0;
  uint32_t buffer_ = 0;
  int held_ = 0;
};

// A canonical Huffman code as counts per length and symbols in code order.
struct ZDeflateCode {
  int16_t count[kMaxCodeBits + 1] = {};
  int16_t symbol[288] = {};

  void Build(const uint8_t* lengths, int n) {
    for (int16_t& c : count) c = 0;
    // Unused symbols have length 0 and land in count[0], which neither the check below nor Decode
    // looks at.
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      // left is the number of codes still free at this length. Two codes of length 1 give 2 - 2 =
      // 0, so one more code of a greater length makes it negative. A code that leaves some free is
      // accepted.
      left = 2 * left - count[len];
      if (left < 0) throw ZDeflateBroken{};  // over-subscribed
    }
    int16_t offset[kMaxCodeBits + 1] = {};
    for (int len = 1; len < kMaxCodeBits; ++len) offset[len + 1] = static_cast<int16_t>(offset[len] + count[len]);
    for (int i = 0; i < n; ++i)
      if (lengths[i] != 0) symbol[offset[lengths[i]]++] = static_cast<int16_t>(i);
  }

  int Decode(ZDeflateBits& bits) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= static_cast<int>(bits.Take(1));
      const int n = count[len];
      // first is the lowest code of this length and index its place in symbol. In the fixed
      // literal code length 7 has 24 codes and shorter lengths none, so at length 8 first is 48
      // and index 24: the bits 00110000 give symbol[24], literal 0.
      if (code - n < first) return symbol[index + (code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    throw ZDeflateBroken{};  // a code the table does not hold
  }
};

constexpr int16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int32_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                       193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Counts one Huffman-coded block into total; false once total passes limit.
bool CountCodedBlock(ZDeflateBits& bits, const ZDeflateCode& lengths, const ZDeflateCode& distances, int64_t& total,
                     int64_t limit) {
  for (;;) {
    const int symbol = lengths.Decode(bits);
    if (symbol < 256) {
      ++total;
    } else if (symbol == 256) {
      return true;
    } else {
      const int l = symbol - 257;
      // The fixed table holds codes for symbols 286 and 287, which stand for no length.
      if (l >= 29) throw ZDeflateBroken{};
      // Symbol 265 gives l = 8: base 11 plus one extra bit, so 11 or 12 bytes.
      const int64_t length = kLengthBase[l] + static_cast<int64_t>(bits.Take(kLengthExtra[l]));
      const int d = distances.Decode(bits);
      if (d >= 30) throw ZDeflateBroken{};
      const int64_t distance = kDistanceBase[d] + static_cast<int64_t>(bits.Take(kDistanceExtra[d]));
      if (distance > total) throw ZDeflateBroken{};  // before the start of the data
      total += length;
    }
    // Tested after each symbol, so total exceeds limit by at most one match, 258 bytes, if it was
    // within the limit before.
    if (total > limit) return false;
  }
}

void BuildFixedCodes(ZDeflateCode& lengths, ZDeflateCode& distances) {
  uint8_t bitsOf[288];
  for (int i = 0; i < 144; ++i) bitsOf[i] = 8;
  for (int i = 144; i < 256; ++i) bitsOf[i] = 9;
  for (int i = 256; i < 280; ++i) bitsOf[i] = 7;
  for (int i = 280; i < 288; ++i) bitsOf[i] = 8;
  lengths.Build(bitsOf, 288);
  for (int i = 0; i < 30; ++i) bitsOf[i] = 5;
  // Two of the 32 five-bit patterns get no symbol; Decode finds no length that fits them and
  // throws.
  distances.Build(bitsOf, 30);
}

void ReadDynamicCodes(ZDeflateBits& bits, ZDeflateCode& lengths, ZDeflateCode& distances) {
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  const int nlen = static_cast<int>(bits.Take(5)) + 257;
  const int ndist = static_cast<int>(bits.Take(5)) + 1;
  const int ncode = static_cast<int>(bits.Take(4)) + 4;
  if (nlen > 286 || ndist > 30) throw ZDeflateBroken{};
  // Holds up to 286 + 30 lengths. It first carries the 19 lengths of the code-length code; once
  // codes is built from them, the loop overwrites the array from index 0.
  uint8_t bitsOf[316] = {};
  for (int i = 0; i < ncode; ++i) bitsOf[kOrder[i]] = static_cast<uint8_t>(bits.Take(3));
  ZDeflateCode codes;
  codes.Build(bitsOf, 19);
  int i = 0;
  // Literal and distance lengths form one run, so a repeat may cross from the first table into the
  // second.
  while (i < nlen + ndist) {
    const int symbol = codes.Decode(bits);
    if (symbol < 16) {
      bitsOf[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    int repeat;
    if (symbol == 16) {
      if (i == 0) throw ZDeflateBroken{};
      value = bitsOf[i - 1];
      repeat = 3 + static_cast<int>(bits.Take(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(bits.Take(3));
    } else {
      repeat = 11 + static_cast<int>(bits.Take(7));
    }
    if (i + repeat > nlen + ndist) throw ZDeflateBroken{};
    while (repeat-- > 0) bitsOf[i++] = value;
  }
  if (bitsOf[256] == 0) throw ZDeflateBroken{};  // no end-of-block code
  lengths.Build(bitsOf, nlen);
  distances.Build(bitsOf + nlen, ndist);
}

}  // namespace

int64_t MeasureZlibUnfolding(ZStream& source, int64_t limit) {
  try {
    ZDeflateBits bits(source);
    const uint32_t method = bits.Byte();
    const uint32_t flags = bits.Byte();
    // The bytes 0x78 0x9C pass: method 8, window field 7, and 0x789C = 30876 = 31 * 996.
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || ((method << 8) | flags) % 31 != 0 || (flags & 0x20) != 0)
      return -1;
    int64_t total = 0;
    for (bool last = false; !last;) {
      last = bits.Take(1) != 0;
      const uint32_t type = bits.Take(2);
      if (type == 0) {
        bits.AlignToByte();
        uint32_t length = bits.Byte();
        length |= bits.Byte() << 8;
        uint32_t check = bits.Byte();
        check |= bits.Byte() << 8;
        // The length is followed by its complement, so an empty stored block reads 0 and then
        // 0xFFFF.
        if ((length ^ 0xFFFF) != check) return -1;
        for (uint32_t k = 0; k < length; ++k) bits.Byte();
        total += length;
        if (total > limit) return total;
        continue;
      }
      if (type == 3) return -1;
      ZDeflateCode lengths, distances;
      if (type == 1)
        BuildFixedCodes(lengths, distances);
      else
        ReadDynamicCodes(bits, lengths, distances);
      if (!CountCodedBlock(bits, lengths, distances, total, limit)) return total;
    }
    return total;
  } catch (const ZDeflateBroken&) {
    return -1;
  } catch (const ZException&) {
    return -1;  // the source failed to read
  }
}
