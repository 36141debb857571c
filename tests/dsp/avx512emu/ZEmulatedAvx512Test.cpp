// The emulation itself: where the processor has AVX-512, the emulated build
// of each kernel gives the real build's bits. The two run the same source,
// so any input will do: every kernel whose arguments are arrays, counts and
// scalars is called through both on the same random arrays at every count
// 0..63 and two long ones, at four alignments, and every array it may write
// is compared to the bit, with the value it returns. (The kernels of the
// other slots take tables and records of their own; the kernel tests run
// them through both builds against the SSE build.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "dsp/kernels/ZVectorKernelTable.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/dsp/avx512emu/ZEmulatedBuilds.h"

namespace emulated_avx512_test {
namespace {

// Arrays reach kPad before where a kernel is told they start and four
// times the count after it, so that a kernel reading ahead (a stride of
// kSmall, a complex pair, a fractional read past its length) stays inside
// them; every cell is compared, so a write outside the count shows too.
constexpr int32_t kPad = 64;
// The integers after the count (a stride, a table's length).
constexpr int32_t kSmall = 3;

// Random values in [-1, 1) that the arrays are cut from (drawing each
// array anew would take most of the test's time).
const std::vector<double>& Pool() {
  static const std::vector<double> pool = [] {
    std::mt19937 engine(20261219u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> values(8192);
    for (double& v : values) v = unit(engine);
    return values;
  }();
  return pool;
}

template <class T>
constexpr bool kScalar = std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, double>;
template <class T>
constexpr bool kArray = std::is_pointer_v<T> && (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, float> ||
                                                 std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, double>);
template <class T>
constexpr bool kSupported = kScalar<T> || kArray<T>;

// One argument of a call through both builds: an array each (a copy for
// each build where the kernel may write it), or one scalar.
template <class T>
struct Argument {
  using Element = std::remove_cv_t<std::remove_pointer_t<T>>;
  static constexpr bool kWritten = kArray<T> && !std::is_const_v<std::remove_pointer_t<T>>;

  Argument(std::mt19937& engine, int32_t n, int32_t offset, bool& counted) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    if constexpr (kArray<T>) {
      native.resize(2 * kPad + 4 * (n + 16));
      const double* from = Pool().data() + engine() % (Pool().size() - native.size());
      for (size_t i = 0; i < native.size(); ++i) native[i] = static_cast<Element>(from[i]);
      emulated = native;
      at = kPad + offset;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      value = counted ? kSmall : n;
      counted = true;
    } else {
      value = static_cast<T>(0.25 + 0.5 * (unit(engine) + 1.0));  // gains, steps, rates in (0.25, 1.25)
    }
  }
  T ForNative() {
    if constexpr (kArray<T>) return native.data() + at;
    else return value;
  }
  T ForEmulated() {
    if constexpr (kArray<T>) return (kWritten ? emulated.data() : native.data()) + at;
    else return value;
  }
  bool Same() const {
    if constexpr (kWritten) return std::memcmp(native.data(), emulated.data(), native.size() * sizeof(Element)) == 0;
    else return true;
  }

  std::vector<Element> native, emulated;
  int32_t at = 0;
  T value{};
};

template <class R>
bool SameResult(const R& a, const R& b) {
  return std::memcmp(&a, &b, sizeof(R)) == 0;
}

template <class Function>
struct Call;

template <class R, class... A>
struct Call<R (*)(A...)> {
  static constexpr bool kSupported = (emulated_avx512_test::kSupported<A> && ...) && (sizeof...(A) > 0);

  // Whether both builds gave the same bits for count n at this offset.
  static bool Same(R (*native)(A...), R (*emulated)(A...), int32_t n, int32_t offset, uint32_t seed) {
    std::mt19937 engine(seed);
    bool counted = false;
    // (Braces: the arguments are made left to right.)
    std::tuple<Argument<A>...> arguments{Argument<A>(engine, n, offset, counted)...};
    bool same = true;
    std::apply(
        [&](auto&... a) {
          if constexpr (std::is_void_v<R>) {
            native(a.ForNative()...);
            emulated(a.ForEmulated()...);
          } else {
            const R fromNative = native(a.ForNative()...);
            const R fromEmulated = emulated(a.ForEmulated()...);
            same = SameResult(fromNative, fromEmulated);
          }
          same = (same && ... && a.Same());
        },
        arguments);
    return same;
  }
};

TEST(EmulatedAvx512, EveryArrayKernelGivesTheRealBuildsBits) {
  if (kerneltest::ProcessorLevel() < 9) GTEST_SKIP() << "processor lacks AVX-512: no real build to compare with";
  ASSERT_TRUE(kerneltest::ProcessorRuns(ZCpuTier::AVX512));
  int32_t compared = 0, other = 0, slot = 0;
  zkernel::ForEachKernelSlot([&](auto& kernel) {
    using Function = typename std::remove_reference_t<decltype(kernel)>::Function;
    const int32_t index = slot++;
    const kerneltest::AnyKernel table = kerneltest::EmulatedAvx512Build(&kernel);
    const Function native = kernel.Build(ZCpuTier::AVX512);
    const Function emulated = reinterpret_cast<Function>(table);
    if (table == nullptr || emulated == native) return;  // no AVX-512 build of its own
    if constexpr (Call<Function>::kSupported) {
      ++compared;
      std::vector<int32_t> counts;
      for (int32_t n = 0; n < 64; ++n) counts.push_back(n);
      counts.push_back(1000);
      counts.push_back(1027);
      for (const int32_t n : counts) {
        for (const int32_t offset : {0, 1, 5, 15}) {
          const uint32_t seed = static_cast<uint32_t>(index * 7919 + n * 31 + offset);
          EXPECT_TRUE(Call<Function>::Same(native, emulated, n, offset, seed))
              << "slot " << index << " n=" << n << " offset=" << offset;
        }
      }
    } else {
      ++other;
    }
  });
  std::printf("emulated against real AVX-512: %d kernels compared to the bit, %d with tables or records left to "
              "their tests\n",
              static_cast<int>(compared), static_cast<int>(other));
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace emulated_avx512_test
