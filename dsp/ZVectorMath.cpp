#include "dsp/ZVectorMath.h"

#include <emmintrin.h>
#include <sleef.h>

namespace zvmath {

namespace {

// One SSE2 entry over a block: whole vectors straight from memory, the
// tail through a vector padded with ones (the padding lanes are computed
// and dropped; one is in every function's domain and raises no flag).
template <auto F>
void Map(const double* in, double* out, int32_t count) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) _mm_storeu_pd(out + i, F(_mm_loadu_pd(in + i)));
  if (i < count) out[i] = _mm_cvtsd_f64(F(_mm_set_pd(1.0, in[i])));
}

template <auto F>
void Map2(const double* a, const double* b, double* out, int32_t count) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) _mm_storeu_pd(out + i, F(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
  if (i < count) out[i] = _mm_cvtsd_f64(F(_mm_set_pd(1.0, a[i]), _mm_set_pd(1.0, b[i])));
}

template <auto F>
void MapF(const float* in, float* out, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, F(_mm_loadu_ps(in + i)));
  if (i < count) {
    alignas(16) float lanes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int32_t k = 0; i + k < count; ++k) lanes[k] = in[i + k];
    _mm_store_ps(lanes, F(_mm_load_ps(lanes)));
    for (int32_t k = 0; i + k < count; ++k) out[i + k] = lanes[k];
  }
}

template <auto F>
void Map2F(const float* a, const float* b, float* out, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, F(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  if (i < count) {
    alignas(16) float x[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    alignas(16) float y[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int32_t k = 0; i + k < count; ++k) x[k] = a[i + k], y[k] = b[i + k];
    _mm_store_ps(x, F(_mm_load_ps(x), _mm_load_ps(y)));
    for (int32_t k = 0; i + k < count; ++k) out[i + k] = x[k];
  }
}

}  // namespace

void Cos(const double* in, double* out, int32_t count) { Map<Sleef_cosd2_u10sse2>(in, out, count); }
void Sin(const double* in, double* out, int32_t count) { Map<Sleef_sind2_u10sse2>(in, out, count); }
void Log(const double* in, double* out, int32_t count) { Map<Sleef_logd2_u10sse2>(in, out, count); }
void Exp(const double* in, double* out, int32_t count) { Map<Sleef_expd2_u10sse2>(in, out, count); }
void Cosh(const double* in, double* out, int32_t count) { Map<Sleef_coshd2_u10sse2>(in, out, count); }
void Atan(const double* in, double* out, int32_t count) { Map<Sleef_atand2_u10sse2>(in, out, count); }
void Tanh(const double* in, double* out, int32_t count) { Map<Sleef_tanhd2_u10sse2>(in, out, count); }
void Pow(const double* base, const double* exponent, double* out, int32_t count) {
  Map2<Sleef_powd2_u10sse2>(base, exponent, out, count);
}

void CosF(const float* in, float* out, int32_t count) { MapF<Sleef_cosf4_u10sse2>(in, out, count); }
void SinF(const float* in, float* out, int32_t count) { MapF<Sleef_sinf4_u10sse2>(in, out, count); }
void LogF(const float* in, float* out, int32_t count) { MapF<Sleef_logf4_u10sse2>(in, out, count); }
void ExpF(const float* in, float* out, int32_t count) { MapF<Sleef_expf4_u10sse2>(in, out, count); }
void TanhF(const float* in, float* out, int32_t count) { MapF<Sleef_tanhf4_u10sse2>(in, out, count); }
void AtanF(const float* in, float* out, int32_t count) { MapF<Sleef_atanf4_u10sse2>(in, out, count); }
void PowF(const float* base, const float* exponent, float* out, int32_t count) {
  Map2F<Sleef_powf4_u10sse2>(base, exponent, out, count);
}

}  // namespace zvmath
