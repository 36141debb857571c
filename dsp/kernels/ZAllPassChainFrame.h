// The all-pass chain's frame, one text for every build: its constants, the
// wave of sections on the chain's kept arrays, the scalar steps, the
// filling and draining of a wave in scalar steps around a steady loop
// (RunWave, which the SSE2 build takes; the wide builds fill and drain in
// vectors of their own), and the chunked run of the chain, with the scalar
// conversions of its samples or a build's own. Included inside an anonymous namespace of
// each build's namespace (sse/ZAllPassChainSse.cpp, avx2/ZAllPassChainAvx2.cpp,
// avx512/ZAllPassChainAvx512.cpp),
// so each object compiles its own copy for its own instructions. No include
// guard: each build file includes it once.
//
// Every build computes each step with the same operations in the same
// order, unfused: the builds give the same bits. No library template is
// called here: one instantiated in a wide build would be compiled for its
// instructions and could be kept for every caller.

constexpr double kChainLimit = 100000.0;
// A chunk of the block in double, on the stack.
constexpr int32_t kChainChunk = 256;
// The most sections a build runs in one wave (the AVX-512 build's five
// vectors of eight), and the room that leaves past a chain's last section
// for the lanes a wave's last vector reads beyond its end.
constexpr int32_t kMaxWave = 40;
static_assert(zfilter::kMaxChainSections + 7 <= zfilter::kChainRoom, "a last vector's lanes lie inside the arrays");

// The vector form's max/min on one value: NaN passes (maxsd and minsd give
// their second operand when one is NaN), and no branch.
inline double ChainLimit(double y) {
  const __m128d v = _mm_max_sd(_mm_set_sd(-kChainLimit), _mm_set_sd(y));
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(kChainLimit), v));
}

// One wavefront's sections as the kept arrays hold them (the chain's
// design and histories from the wave's first section on), which the scalar
// steps index and the vector loops load a vector at a time: a wave works
// on the chain's own arrays, so nothing moves in or out around it.
struct Wave {
  double* x1;
  double* x2;
  double* y1;
  double* y2;
  const double* b0;
  const double* b1;
  int32_t count;

  // Section j, one sample.
  double Step(int32_t j, double x) {
    const double y = ChainLimit((x2[j] + b1[j] * (x1[j] - y1[j])) + b0[j] * (x - y2[j]));
    x2[j] = x1[j], x1[j] = x, y2[j] = y1[j], y1[j] = y;
    return y;
  }
};

// Every section over the whole chunk, one after another: for chunks
// shorter than the wavefront and for a lone section.
void RunSequential(Wave& w, double* data, int32_t m) {
  for (int32_t j = 0; j < w.count; ++j)
    for (int32_t i = 0; i < m; ++i) data[i] = w.Step(j, data[i]);
}

// The build's parts: the steady loop of a wave of G sections (steps
// t = G - 1 .. m - 1, section j on sample t - j), the wave sizes it takes
// for the sections left in a chunk of m samples, and the call of RunWave<G>
// for a size.
template <int32_t G>
void RunSteady(Wave& w, double* data, int32_t m);
int32_t WaveSize(int32_t left, int32_t m);
void RunWaveOfSize(int32_t g, Wave& w, double* data, int32_t m);

// The wave's G sections over one chunk: the filling steps, the steady
// steps, then the draining steps. Filling and draining run in the
// wavefront's order too (at step t section j takes sample t - j), so that
// the sections of a step, independent of each other, overlap even in
// scalar code: fill[i] and drain[] hold each sample's latest value on its
// way down the chain. Section j fills samples 0 .. G - 2 - j and drains
// m - j .. m - 1, the first of them from the previous section's last
// steady output.
template <int32_t G>
void RunWave(Wave& w, double* data, int32_t m) {
  if (m < G) {
    RunSequential(w, data, m);
    return;
  }
  double fill[G];
  for (int32_t i = 0; i < G - 1; ++i) fill[i] = data[i];
  for (int32_t t = 0; t < G - 1; ++t)
    for (int32_t j = 0; j <= t; ++j) fill[t - j] = w.Step(j, fill[t - j]);
  RunSteady<G>(w, data, m);
  // drain[G - 1 - k] is sample m - 1 - k; the last G - 1 samples are
  // rewritten.
  double drain[G];
  for (int32_t j = 0; j < G - 1; ++j) drain[G - 1 - j] = w.y1[j];
  for (int32_t k = 0; k < G - 1; ++k)
    for (int32_t j = k + 1; j < G; ++j) drain[G + k - j] = w.Step(j, drain[G + k - j]);
  for (int32_t i = 1; i < G; ++i) data[m - G + i] = drain[i];
}

// A chunk between float and double, one value at a time. A build may
// bring vector forms of its own: they convert the same values, so the bits
// do not change.
struct ScalarConversions {
  static void ToDoubles(const float* in, double* out, int32_t m) {
    for (int32_t i = 0; i < m; ++i) out[i] = static_cast<double>(in[i]);
  }
  static void ToFloats(const double* in, float* out, int32_t m) {
    for (int32_t i = 0; i < m; ++i) out[i] = static_cast<float>(in[i]);
  }
};

// The chain over in[0..n) into out[0..n), a chunk at a time, the sections
// in waves of the sizes the build's WaveSize(left, m) gives, each on the
// chain's own arrays from its first section on. A build's waves start where
// its vectors load aligned: the AVX2 build's on multiples of four, the
// SSE2 build's on even sections (its sizes are even but for a last single
// one, which runs in scalar steps); the AVX-512 build loads unaligned.
template <typename Conversions = ScalarConversions>
void RunChain(const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history, const float* in,
              float* out, int32_t n) {
  alignas(32) double data[kChainChunk];
  const int32_t count = design.count;
  for (int32_t done = 0; done < n; done += kChainChunk) {
    const int32_t m = n - done < kChainChunk ? n - done : kChainChunk;
    Conversions::ToDoubles(in + done, data, m);
    for (int32_t k = 0; k < count;) {
      const int32_t g = WaveSize(count - k, m);
      Wave w{history.x1 + k, history.x2 + k, history.y1 + k, history.y2 + k, design.b0 + k, design.b1 + k, g};
      RunWaveOfSize(g, w, data, m);
      k += g;
    }
    Conversions::ToFloats(data, out + done, m);
  }
}
