#include "dsp/kernels/ZSplitFftKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace split_fft_kernels_test {

namespace {

constexpr int32_t kN = zkernel::kSplitFftSize;
constexpr float kMarker = -12345.0f;

// n floats, 32-byte aligned, between guard cells.
class Fenced {
 public:
  explicit Fenced(int32_t n) : n_(n), cells_(static_cast<size_t>(n + 2 * kGuard + 8), kMarker) {}
  float* data() {
    auto at = reinterpret_cast<uintptr_t>(cells_.data() + kGuard);
    return reinterpret_cast<float*>((at + 31) & ~uintptr_t{31});
  }
  bool Intact() {
    const float* d = data();
    for (int32_t i = 1; i <= kGuard / 2; ++i)
      if (d[-i] != kMarker || d[n_ - 1 + i] != kMarker) return false;
    return true;
  }

 private:
  static constexpr int32_t kGuard = 32;
  int32_t n_;
  std::vector<float> cells_;
};

using Forward = decltype(zkernel::SplitFftForward)::Function;
using Inverse = decltype(zkernel::SplitFftInverseOfProducts)::Function;

zkernel::ZSplitSpectrum* AsSpectrum(float* p) { return reinterpret_cast<zkernel::ZSplitSpectrum*>(p); }

std::vector<float> Spectrum(Forward forward, const std::vector<float>& re, const std::vector<float>& im,
                            int32_t phases, int32_t phase, int32_t count) {
  Fenced out(2 * kN);
  forward(AsSpectrum(out.data()), re.data(), im.data(), phases, phase, count);
  EXPECT_TRUE(out.Intact());
  return std::vector<float>(out.data(), out.data() + 2 * kN);
}

// Real parts then imaginary parts of the inverse of a h (+ b g).
std::vector<float> Back(Inverse inverse, const std::vector<float>& a, const std::vector<float>& h,
                        const std::vector<float>* b, const std::vector<float>* g) {
  Fenced sa(2 * kN), sh(2 * kN), sb(2 * kN), sg(2 * kN), re(kN), im(kN);
  std::memcpy(sa.data(), a.data(), sizeof(float) * 2 * kN);
  std::memcpy(sh.data(), h.data(), sizeof(float) * 2 * kN);
  if (b != nullptr) {
    std::memcpy(sb.data(), b->data(), sizeof(float) * 2 * kN);
    std::memcpy(sg.data(), g->data(), sizeof(float) * 2 * kN);
  }
  inverse(re.data(), im.data(), AsSpectrum(sa.data()), AsSpectrum(sh.data()),
          b != nullptr ? AsSpectrum(sb.data()) : nullptr, b != nullptr ? AsSpectrum(sg.data()) : nullptr);
  EXPECT_TRUE(re.Intact() && im.Intact());
  std::vector<float> out(re.data(), re.data() + kN);
  out.insert(out.end(), im.data(), im.data() + kN);
  return out;
}

// The RMS of the difference relative to the RMS of the reference.
double RelativeRms(const std::vector<float>& got, const std::vector<std::complex<double>>& want) {
  double e = 0.0, s = 0.0;
  for (int32_t j = 0; j < kN; ++j) {
    const std::complex<double> g(got[size_t(j)], got[size_t(kN + j)]);
    e += std::norm(g - want[size_t(j)]);
    s += std::norm(want[size_t(j)]);
  }
  return std::sqrt(e / s);
}

}  // namespace

// A block of 256 samples (the upper half zero) and a kernel of 257 taps:
// the inverse of their spectra's product is their linear convolution times
// 512, against one computed in double, in every build; read whole, as the
// even or odd floats of twice as many, and as the sum of two products.
TEST(SplitFftKernels, ConvolutionsMatchDoubleInEveryBuild) {
  const std::vector<float> xr = kerneltest::Random<float>(2 * kN, 3), xi = kerneltest::Random<float>(2 * kN, 4);
  std::vector<float> kr = kerneltest::Random<float>(kN, 5), ki = kerneltest::Random<float>(kN, 6);
  for (int32_t j = 257; j < kN; ++j) kr[size_t(j)] = ki[size_t(j)] = 0.0f;
  const auto convolve = [&](int32_t phases, int32_t phase) {
    std::vector<std::complex<double>> y(kN);
    for (int32_t j = 0; j < 256; ++j)
      for (int32_t t = 0; t < 257; ++t)
        y[size_t(j + t)] += std::complex<double>(xr[size_t(j * phases + phase)], xi[size_t(j * phases + phase)]) *
                            std::complex<double>(kr[size_t(t)], ki[size_t(t)]) * double(kN);
    return y;
  };
  const std::vector<std::complex<double>> even = convolve(2, 0), odd = convolve(2, 1), whole = convolve(1, 0);
  std::vector<std::complex<double>> both(kN);
  for (int32_t j = 0; j < kN; ++j) both[size_t(j)] = even[size_t(j)] + odd[size_t(j)];
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    const Forward forward = kerneltest::Build(zkernel::SplitFftForward, tier);
    const Inverse inverse = kerneltest::Build(zkernel::SplitFftInverseOfProducts, tier);
    const std::vector<float> k = Spectrum(forward, kr, ki, 1, 0, kN);
    const std::vector<float> e = Spectrum(forward, xr, xi, 2, 0, 256);
    const std::vector<float> o = Spectrum(forward, xr, xi, 2, 1, 256);
    const std::vector<float> w = Spectrum(forward, xr, xi, 1, 0, 256);
    EXPECT_LT(RelativeRms(Back(inverse, e, k, nullptr, nullptr), even), 1e-6) << name;
    EXPECT_LT(RelativeRms(Back(inverse, o, k, nullptr, nullptr), odd), 1e-6) << name;
    EXPECT_LT(RelativeRms(Back(inverse, w, k, nullptr, nullptr), whole), 1e-6) << name;
    EXPECT_LT(RelativeRms(Back(inverse, e, k, &o, &k), both), 1e-6) << name;
  });
}

// A spectrum of ones: the inverse gives the input back times 512.
TEST(SplitFftKernels, InverseOfTheForwardGivesTheInputTimesTheSize) {
  const std::vector<float> xr = kerneltest::Random<float>(kN, 7), xi = kerneltest::Random<float>(kN, 8);
  std::vector<float> ones(2 * kN, 0.0f);
  for (int32_t j = 0; j < kN; ++j) ones[size_t(j)] = 1.0f;
  std::vector<std::complex<double>> want(kN);
  for (int32_t j = 0; j < kN; ++j) want[size_t(j)] = std::complex<double>(xr[size_t(j)], xi[size_t(j)]) * double(kN);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    const std::vector<float> x = Spectrum(kerneltest::Build(zkernel::SplitFftForward, tier), xr, xi, 1, 0, kN);
    const std::vector<float> back =
        Back(kerneltest::Build(zkernel::SplitFftInverseOfProducts, tier), x, ones, nullptr, nullptr);
    EXPECT_LT(RelativeRms(back, want), 1e-6) << name;
  });
}

// Every build gives the SSE build's bits, in every form of either entry.
TEST(SplitFftKernels, EveryBuildGivesTheReferenceBits) {
  const std::vector<float> xr = kerneltest::Random<float>(2 * kN, 9), xi = kerneltest::Random<float>(2 * kN, 10);
  const std::vector<float> hr = kerneltest::Random<float>(2 * kN, 11), gr = kerneltest::Random<float>(2 * kN, 12);
  const auto run = [&](ZCpuTier tier) {
    const Forward forward = kerneltest::Build(zkernel::SplitFftForward, tier);
    const Inverse inverse = kerneltest::Build(zkernel::SplitFftInverseOfProducts, tier);
    std::vector<std::vector<float>> results;
    for (const auto& [phases, phase, count] : {std::tuple{1, 0, 256}, {1, 0, kN}, {2, 0, 256}, {2, 1, 256}, {2, 1, kN}})
      results.push_back(Spectrum(forward, xr, xi, phases, phase, count));
    results.push_back(Back(inverse, results[0], hr, nullptr, nullptr));
    results.push_back(Back(inverse, results[2], hr, &results[3], &gr));
    return results;
  };
  const std::vector<std::vector<float>> reference = run(ZCpuTier::SSE);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    const std::vector<std::vector<float>> got = run(tier);
    for (size_t k = 0; k < got.size(); ++k)
      for (size_t j = 0; j < got[k].size(); ++j)
        ASSERT_EQ(std::memcmp(&got[k][j], &reference[k][j], sizeof(float)), 0) << name << " form " << k << " at " << j;
  });
}

// The two-transform entries give, in each half, the one-transform entry's
// bits in every build: the forward of both phase forms (the even and the
// odd floats of one pair of arrays; two pairs of arrays as they lie, whole
// and with the upper half zero) and the inverses of one spectrum times two
// and of two sums of products.
TEST(SplitFftKernels, TwoTransformsAtOnceGiveEachOnesBitsInEveryBuild) {
  const std::vector<float> xr = kerneltest::Random<float>(2 * kN, 16), xi = kerneltest::Random<float>(2 * kN, 17);
  const std::vector<float> yr = kerneltest::Random<float>(kN, 18), yi = kerneltest::Random<float>(kN, 19);
  const std::vector<float> hr = kerneltest::Random<float>(2 * kN, 20), gr = kerneltest::Random<float>(2 * kN, 21);
  const auto same = [](const float* got, const std::vector<float>& want, const char* name, const char* form) {
    for (size_t j = 0; j < want.size(); ++j)
      ASSERT_EQ(std::memcmp(&got[j], &want[j], sizeof(float)), 0) << name << " " << form << " at " << j;
  };
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    const Forward forward = kerneltest::Build(zkernel::SplitFftForward, tier);
    const Inverse inverse = kerneltest::Build(zkernel::SplitFftInverseOfProducts, tier);
    const auto forwardTwo = kerneltest::Build(zkernel::SplitFftForwardTwo, tier);
    const auto inverseTwo = kerneltest::Build(zkernel::SplitFftInverseTwo, tier);
    for (const auto& [phases, count] : {std::pair{2, 256}, {2, kN}, {1, 256}, {1, kN}}) {
      // With two phases both halves read one pair of arrays.
      const std::vector<float>& secondRe = phases == 2 ? xr : yr;
      const std::vector<float>& secondIm = phases == 2 ? xi : yi;
      Fenced first(2 * kN), second(2 * kN);
      forwardTwo(AsSpectrum(first.data()), AsSpectrum(second.data()), xr.data(), xi.data(), secondRe.data(),
                 secondIm.data(), phases, count);
      EXPECT_TRUE(first.Intact() && second.Intact()) << name;
      same(first.data(), Spectrum(forward, xr, xi, phases, 0, count), name, "first forward");
      same(second.data(), Spectrum(forward, secondRe, secondIm, phases, phases - 1, count), name, "second forward");
    }
    const std::vector<float> a = Spectrum(forward, xr, xi, 1, 0, 256);
    Fenced sa(2 * kN), sh(2 * kN), sg(2 * kN), firstRe(kN), firstIm(kN), secondRe(kN), secondIm(kN);
    std::memcpy(sa.data(), a.data(), sizeof(float) * 2 * kN);
    std::memcpy(sh.data(), hr.data(), sizeof(float) * 2 * kN);
    std::memcpy(sg.data(), gr.data(), sizeof(float) * 2 * kN);
    // One spectrum times two (a h, a g), and two sums of two products
    // (a h + g h, g g + a h).
    zkernel::ZSplitSpectrum* sp[3] = {AsSpectrum(sa.data()), AsSpectrum(sh.data()), AsSpectrum(sg.data())};
    for (const bool sums : {false, true}) {
      const zkernel::ZSplitProducts first{sp[0], sp[1], sums ? sp[2] : nullptr, sums ? sp[1] : nullptr};
      const zkernel::ZSplitProducts second{sums ? sp[2] : sp[0], sums ? sp[2] : sp[2], sums ? sp[0] : nullptr,
                                           sums ? sp[1] : nullptr};
      inverseTwo(firstRe.data(), firstIm.data(), secondRe.data(), secondIm.data(), first, second);
      EXPECT_TRUE(firstRe.Intact() && firstIm.Intact() && secondRe.Intact() && secondIm.Intact()) << name;
      const std::vector<float> wantFirst =
          sums ? Back(inverse, a, hr, &gr, &hr) : Back(inverse, a, hr, nullptr, nullptr);
      const std::vector<float> wantSecond =
          sums ? Back(inverse, gr, gr, &a, &hr) : Back(inverse, a, gr, nullptr, nullptr);
      same(firstRe.data(), std::vector<float>(wantFirst.begin(), wantFirst.begin() + kN), name, "first inverse re");
      same(firstIm.data(), std::vector<float>(wantFirst.begin() + kN, wantFirst.end()), name, "first inverse im");
      same(secondRe.data(), std::vector<float>(wantSecond.begin(), wantSecond.begin() + kN), name, "second inverse re");
      same(secondIm.data(), std::vector<float>(wantSecond.begin() + kN, wantSecond.end()), name, "second inverse im");
    }
  });
}

// The interpolated pair's overlap-add in every build is its definition,
// sum by sum: the real parts interleaved are the first block, the
// imaginary parts the second, and the halves meet the tail and each other;
// at the oversampler's size and at one that leaves a part of a register.
TEST(SplitFftKernels, TheInterleavedOverlapAddIsItsDefinitionInEveryBuild) {
  for (const int32_t per : {256, 13}) {
    const int32_t m = 2 * per;  // values of each part, samples of each half
    const std::vector<float> even = kerneltest::Random<float>(2 * m, 13), odd = kerneltest::Random<float>(2 * m, 14);
    const std::vector<float> was = kerneltest::Random<float>(m, 15);
    // Each block's samples in order; then the three results.
    std::vector<float> first(2 * m), second(2 * m);
    for (int32_t j = 0; j < m; ++j) {
      first[size_t(2 * j)] = even[size_t(j)];
      first[size_t(2 * j + 1)] = odd[size_t(j)];
      second[size_t(2 * j)] = even[size_t(m + j)];
      second[size_t(2 * j + 1)] = odd[size_t(m + j)];
    }
    std::vector<float> wantHead(m), wantRest(m);
    for (int32_t i = 0; i < m; ++i) {
      wantHead[size_t(i)] = first[size_t(i)] + was[size_t(i)];
      wantRest[size_t(i)] = second[size_t(i)] + first[size_t(m + i)];
    }
    const std::vector<float> wantTail(second.begin() + m, second.end());
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
      Fenced tail(m + 1), head(m + 1), rest(m + 1);
      // One float past the alignment: the outputs are the caller's.
      float* at[3] = {tail.data() + 1, head.data() + 1, rest.data() + 1};
      std::memcpy(at[0], was.data(), sizeof(float) * size_t(m));
      kerneltest::Build(zkernel::SplitFftInterleaveOverlapAdd, tier)(even.data(), odd.data(), at[0], at[1], at[2], per);
      EXPECT_TRUE(tail.Intact() && head.Intact() && rest.Intact()) << name;
      for (int32_t i = 0; i < m; ++i) {
        ASSERT_EQ(std::memcmp(&at[1][i], &wantHead[size_t(i)], sizeof(float)), 0) << name << " head " << i;
        ASSERT_EQ(std::memcmp(&at[2][i], &wantRest[size_t(i)], sizeof(float)), 0) << name << " rest " << i;
        ASSERT_EQ(std::memcmp(&at[0][i], &wantTail[size_t(i)], sizeof(float)), 0) << name << " tail " << i;
      }
    });
  }
}

}  // namespace split_fft_kernels_test
