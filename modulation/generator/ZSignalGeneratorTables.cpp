// The process-wide built-in tables: 16 one-cycle oscillator shapes, 37
// segment curves and their names, the shared 8192-point FFT and its work
// slots. Built once under std::call_once, so that a generator constructed
// on any thread sees them only when they are complete.
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <vector>

#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "platform/vector/ZAlignedMemory.h"

namespace {

constexpr int32_t kTable = ZSignalGenerator::kTableSize;
constexpr int32_t kSegment = ZSignalGenerator::kSegmentSize;

// The first 16 names belong to the oscillator shapes and the rest to the segment curves, so
// segment s is named by entry 16 + s: segment 1 is entry 17, "Linear up". The order must follow
// the row numbers used in the two build functions.
const char* const kShapeNames[ZSignalGenerator::kShapeNameCount] = {
    "Exponential", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine", "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle", "Rect-saw", "Saw", "Noise",
    "Mess",
    // segment shapes 16 .. 52
    "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down", "SqrRoot up",
    "SqrRoot down", "1/4th up", "1/4th down", "Sine up", "Sine down", "Step left smooth", "Step right smooth",
    "Step left", "Step right", "Saw", "Saw down", "Sine saw", "Sine saw down", "Wobble 1", "Wobble 2", "Wobble 3",
    "Wobble 4", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1 mirror", "Wobble 2 mirror",
    "Wobble 3 mirror", "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror"};

struct ShapeTableStore {
  float shapes[ZSignalGenerator::kShapeCount][kTable];
  float segments[ZSignalGenerator::kSegmentShapeCount][kSegment];
  float positionLogs[kTable];
};
// Static storage, so all rows read as zero until BuildShapeTables has filled them.
ShapeTableStore gShapeTables;
std::once_flag gShapeTablesOnce;
std::atomic<bool> gShapeTablesBuilt{false};
ZRealFFT<float>* gSharedFFT = nullptr;

// The slot lists. `freeSlots` keeps room for every slot ever made, so
// giving a slot back never allocates.
struct FFTSlotLists {
  ZCriticalSection lock;
  // Holds each slot ever made, while the list below holds those not lent out at the moment. Both
  // are touched only under the lock.
  std::vector<ZSignalGenerator::FFTWorkSlot*> all;
  std::vector<ZSignalGenerator::FFTWorkSlot*> free;
};
FFTSlotLists& SlotLists() {
  static FFTSlotLists* lists = new FFTSlotLists;  // lives until the process ends, as the slots do
  return *lists;
}

// Quarter-wave shapes: entries j and 4096 - j hold q(j), 4096 + j and
// 8192 - j its negation; entries 0 and 4096 are 0.
template <typename Q>
void QuarterWave(float* t, Q q) {
  t[0] = 0.0f;
  t[4096] = 0.0f;
  // For the triangle, q(1024) is 0.5, which lands in entries 1024 and 3072, and as -0.5 in 5120
  // and 7168. At j = 2048 both writes of a pair hit the same entry, giving the peaks at 2048 and
  // 6144. The indices are fixed for a table of 8192.
  for (int32_t j = 1; j <= 2048; ++j) {
    const auto v = static_cast<float>(q(j));
    t[j] = v;
    t[4096 - j] = v;
    t[4096 + j] = -v;
    t[8192 - j] = -v;
  }
}

void BuildOscillatorShapes(float (*s)[kTable]) {
  // Scales j so that j = 2048, the peak entry, gives an angle of pi / 2.
  const double quarter = std::numbers::pi / 4096.0;
  QuarterWave(s[0], [](int32_t j) { return std::pow(j * 0x1p-11, 4.0); });
  QuarterWave(s[1], [](int32_t j) { return j * 0x1p-11; });
  QuarterWave(s[2], [&](int32_t j) { return std::pow(std::sin(j * quarter), 8.0); });
  QuarterWave(s[3], [&](int32_t j) { return std::pow(std::sin(j * quarter), 4.0); });
  QuarterWave(s[4], [&](int32_t j) { return std::pow(std::sin(j * quarter), 2.0); });
  QuarterWave(s[5], [&](int32_t j) { return std::sin(j * quarter); });
  QuarterWave(s[9], [&](int32_t j) { return std::sqrt(std::sin(j * quarter)); });
  QuarterWave(s[10], [&](int32_t j) { return std::pow(std::sin(j * quarter), 0.2); });

  const double w = 2.0 * std::numbers::pi / kTable;
  for (int32_t n = 0; n < kTable; ++n) {
    const double x = n * w;
    s[6][n] = static_cast<float>(0.5 * std::sin(x) + 0.3 * std::sin(n * (2.0 * w)) + 0.1 * std::sin(n * (4.0 * w)));
    // Builds on row 6, so that row's entry must be written first in the same pass.
    s[7][n] = static_cast<float>(double{s[6][n]} + 0.05 * std::sin(n * (8.0 * w)) + 0.02 * std::sin(n * (16.0 * w)));
    s[8][n] = static_cast<float>(0.3 * std::sin(x) + 0.1 * std::sin(n * (1.4 * w)) +
                                 0.2 * (std::sin(n * (1.1 * w)) + std::sin(n * (1.2 * w)) + std::sin(n * (1.3 * w))));
  }
  // "Disharmonics" does not close its cycle: faded in and out over 1024 entries.
  for (int32_t n = 0; n < 1024; ++n) {
    // Runs from 0 at n = 0 to 1 at n = 1023. Entries 0 and 8191 both become zero, so the cycle
    // repeats without a jump.
    const auto fade = static_cast<float>(n * (1.0 / 1023.0));
    s[8][n] *= fade;
    s[8][kTable - 1 - n] *= fade;
  }

  for (int32_t n = 0; n < kTable; ++n) s[11][n] = n < 4096 ? 1.0f : -1.0f;
  for (int32_t k = 0; k < 16; ++k) {
    // Softens the edges of the rectangle: each ramp takes 16 entries from 0 to 1 in steps of 1/15.
    // Entries 4095 and 4096 both end up at zero, so the sign changes there without a jump.
    const auto v = static_cast<float>(k * (1.0 / 15.0));
    s[11][k] = v;
    s[11][4095 - k] = v;
    s[11][4096 + k] = -v;
    s[11][8191 - k] = -v;
  }
  for (int32_t n = 0; n < kTable; ++n) {
    // The unclamped line falls from 2 to -2. Clamped, it stays at 1 up to entry 2048, crosses 0 at
    // 4096 and stays at -1 from 6144 on.
    s[12][n] = std::fmax(std::fmin(static_cast<float>(2.0 - n * 0x1p-11), 1.0f), -1.0f);
    s[13][n] = static_cast<float>(1.0 - n * 0x1p-12);
  }
  // The fixed start makes the noise the same in each run, so a stored sound renders alike. The
  // first step gives state 2531011, r = 38 and a value of about -0.9977.
  uint32_t state = 0;
  for (int32_t n = 0; n < kTable; ++n) {
    state = state * 214013u + 2531011u;
    const uint32_t r = (state >> 16) & 32767u;
    s[14][n] = static_cast<float>(-1.0 + (r % 32767u) * (2.0 / 32767.0));
    // Depends on n alone, with the product wrapping at 32 bits. For n = 0 the remainder is 39906,
    // which gives about -0.9202; the range is -1 to just under 1.
    const uint32_t h = (static_cast<uint32_t>(n) * 1111917978u) ^ 3437039906u;
    s[15][n] = static_cast<float>(-1.0 + (h % 1000000u) * 2e-6);
  }
}

// The two rows must be different: in place, the second half would read entries already
// overwritten.
void Mirror(float* dst, const float* src) {
  for (int32_t i = 0; i < kSegment; ++i) dst[i] = src[kSegment - 1 - i];
}

void BuildSegmentShapes(float (*g)[kSegment]) {
  const double step = 1.0 / 1023.0;
  const double pi = std::numbers::pi;
  for (int32_t i = 0; i < kSegment; ++i) {
    const double x = i * step;
    g[0][i] = 1.0f;
    g[1][i] = static_cast<float>(x);
    g[3][i] = static_cast<float>(x * x);
    g[5][i] = static_cast<float>(std::pow(x, 4.0));
    g[7][i] = static_cast<float>(std::sqrt(x));
    g[9][i] = static_cast<float>(std::sqrt(std::sqrt(x)));
    g[11][i] = static_cast<float>(0.5 + 0.5 * std::sin(i * (pi / 1023.0) - pi / 2.0));
    g[13][i] = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(i * (pi / 1023.0) - pi / 2.0), 8.0));
    g[15][i] = i < 512 ? 0.0f : 1.0f;
    g[17][i] = static_cast<float>(1.0 - std::abs(i * (2.0 / 1023.0) - 1.0));
    g[18][i] = 1.0f - g[17][i];
    g[19][i] = static_cast<float>(0.5 + 0.5 * std::sin(i * (2.0 * pi / 1023.0) - pi / 2.0));
    g[20][i] = 1.0f - g[19][i];
    // Wobbles: table 21 + 4e + (k - 1) for exponent set e, k = 1 .. 4.
    const double exponents[2] = {1.6, 0.625};
    for (int32_t e = 0; e < 2; ++e) {
      g[21 + 4 * e][i] = static_cast<float>(std::pow(x, exponents[e]));
      for (int32_t k = 2; k <= 4; ++k) {
        // v climbs through k periods and f is its fractional part, so the curve restarts k times
        // while its height grows from 0.8 to 1. With k = 2 and e = 0 near x = 0.75, v is 1.5, f is
        // 0.5 and the entry in row 22 is about 0.95 * 0.33 = 0.31.
        const double v = k * i * step;
        const double f = v - std::floor(v);
        g[21 + 4 * e + k - 1][i] = static_cast<float>((0.8 + 0.2 * x) * std::pow(f, exponents[e]));
      }
    }
  }
  // Fills the even rows 2 to 16 from the odd row before each. It has to wait until the loop above
  // is done, because a mirror reads its source from the far end.
  for (int32_t up = 1; up <= 15; up += 2) Mirror(g[up + 1], g[up]);
  for (int32_t k = 0; k < 8; ++k) Mirror(g[29 + k], g[21 + k]);
}

void BuildShapeTables() {
  gSharedFFT = new ZRealFFT<float>(kTable, ZFFTScaling::InverseByN);
  BuildOscillatorShapes(gShapeTables.shapes);
  BuildSegmentShapes(gShapeTables.segments);
  // Entry 0 is log(0), minus infinity, and entry 8191 is 0. Users of this table have to allow for
  // the first entry.
  for (int32_t i = 0; i < kTable; ++i) gShapeTables.positionLogs[i] = static_cast<float>(std::log(i / 8191.0));
  // Comes last: the release pairs with the acquire loads in the shape index getters, so a thread
  // that sees true also sees the finished tables.
  gShapeTablesBuilt.store(true, std::memory_order_release);
}

}  // namespace

std::atomic<bool> ZSignalGenerator::ShowHighlightPosition{true};

// If the build raises, call_once does not count it as done and the next caller tries again.
void ZSignalGenerator::InitShapeTables() { std::call_once(gShapeTablesOnce, BuildShapeTables); }

const char* ZSignalGenerator::ShapeName(int32_t index) {
  return index >= 0 && index < kShapeNameCount ? kShapeNames[index] : "";
}
// The index is not checked, and before InitShapeTables has run the row is all zeros. The caller is
// responsible for both.
const float* ZSignalGenerator::ShapeTable(int32_t index) { return gShapeTables.shapes[index]; }
const float* ZSignalGenerator::SegmentTable(int32_t index) { return gShapeTables.segments[index]; }
const float* ZSignalGenerator::PositionLogTable() { return gShapeTables.positionLogs; }

// Returns -1 until the tables are built, so a caller can tell that the shape is not yet available.
double ZSignalGenerator::SineShapeIndex() { return gShapeTablesBuilt.load(std::memory_order_acquire) ? 5.0 : -1.0; }
double ZSignalGenerator::TriangleShapeIndex() {
  return gShapeTablesBuilt.load(std::memory_order_acquire) ? 1.0 : -1.0;
}
double ZSignalGenerator::RectangleShapeIndex() {
  return gShapeTablesBuilt.load(std::memory_order_acquire) ? 11.0 : -1.0;
}

// Position 5.25 gives a = 5 and f = 25, hence "75% Sine, 25% Harmonics". A share that rounds to 0
// or 100 yields a single name, so 5.997 is plain "Harmonics". NaN counts as 0, and 15 takes the
// starting values a = 14, f = 100, so that a + 1 stays inside the oscillator names.
ZString ZSignalGenerator::GetShapeName(double position) {
  const double p = std::isnan(position) ? 0.0 : std::fmin(std::fmax(position, 0.0), 15.0);
  int32_t a = 14;
  double f = 100.0;
  if (p < 15.0) {
    a = static_cast<int32_t>(p);
    f = 100.0 * (p - a);
  }
  const auto c = static_cast<int32_t>(std::lround(f));
  if (c >= 100) return ZString(kShapeNames[a + 1]);
  if (c <= 0) return ZString(kShapeNames[a]);
  char text[96];
  std::snprintf(text, sizeof text, "%d%% %s, %d%% %s", 100 - c, kShapeNames[a], c, kShapeNames[a + 1]);
  return ZString::FromCString(text);  // copied: the literal form would borrow the stack buffer
}

const ZRealFFT<float>& ZSignalGenerator::SharedFFT() {
  InitShapeTables();
  return *gSharedFFT;
}

ZSignalGenerator::FFTWorkSlot* ZSignalGenerator::AcquireFFTWorkSlot() {
  FFTSlotLists& lists = SlotLists();
  ZLockRefGuard guard(lists.lock);
  if (!lists.free.empty()) {
    FFTWorkSlot* slot = lists.free.back();
    lists.free.pop_back();
    return slot;
  }
  // Both reservations come before the slot is made. If one of them or the new raises, no slot is
  // lost, and the push_back that follows cannot raise.
  lists.all.reserve(lists.all.size() + 1);
  lists.free.reserve(lists.all.size() + 1);
  auto* slot = new FFTWorkSlot(nullptr);
  lists.all.push_back(slot);
  return slot;
}

// Clears the caller's pointer, so a second release through the same variable does nothing. The
// slot keeps its work buffer for the next user.
void ZSignalGenerator::ReleaseFFTWorkSlot(FFTWorkSlot*& slot) {
  if (slot == nullptr) return;
  FFTSlotLists& lists = SlotLists();
  ZLockRefGuard guard(lists.lock);
  lists.free.push_back(slot);  // room was reserved when the slot was made
  slot = nullptr;
}

// Allocates on the first use of a slot and returns the same buffer afterwards. No lock is taken,
// so only the current holder of the slot may call this.
float* ZSignalGenerator::FFTWork(FFTWorkSlot* slot) {
  if (*slot == nullptr) {
    *slot = zvec::AllocateFloats(ZRealFFT<float>::WorkLengthFor(kTable));
    if (*slot == nullptr) throw std::bad_alloc();
  }
  return *slot;
}
