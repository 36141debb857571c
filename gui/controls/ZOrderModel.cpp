// ZOrderModel: the order of an order control's items as a permutation and
// its Lehmer code.
#include <cstdint>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZOrderControl.h"

void ZOrderModel::SetCount(int32_t n) {
  // The order array holds twelve entries: more would write past it.
  if (n < 0 || n > kMaxItems) throw ZException(ZString("Unusable number of items for order control."));
  ZLockGuard hold(lock, true, 1);
  count = n;
  code = 0;
  DecodeUnlocked();
}

void ZOrderModel::Decode() {
  ZLockGuard hold(lock, true, 1);
  DecodeUnlocked();
}

void ZOrderModel::Encode() {
  ZLockGuard hold(lock, true, 1);
  EncodeUnlocked();
}

void ZOrderModel::MoveItem(int32_t from, int32_t to) {
  ZLockGuard hold(lock, true, 1);
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  const int32_t t = order[from];
  for (int32_t k = from; k < to; ++k) order[k] = order[k + 1];
  for (int32_t k = from; k > to; --k) order[k] = order[k - 1];
  order[to] = t;
  EncodeUnlocked();
}

void ZOrderModel::DecodeUnlocked() {
  const int32_t n = count;
  if (n <= 0) return;
  int32_t left[kMaxItems];
  for (int32_t i = 0; i < n; ++i) left[i] = i;
  // What is left of f at the end is ignored: the order is code mod n!.
  auto f = static_cast<uint32_t>(code);
  for (int32_t m = 0; m < n - 1; ++m) {
    const auto radix = static_cast<uint32_t>(n - m);
    const auto r = static_cast<int32_t>(f % radix);
    order[m] = left[r];
    for (int32_t i = r; i < n - m - 1; ++i) left[i] = left[i + 1];
    f /= radix;
  }
  order[n - 1] = left[0];
}

void ZOrderModel::EncodeUnlocked() {
  const int32_t n = count;
  if (n <= 0) return;
  int32_t left[kMaxItems];
  int32_t digits[kMaxItems];
  for (int32_t i = 0; i < n; ++i) left[i] = i;
  int32_t remaining = n;
  for (int32_t m = 0; m < n; ++m) {
    int32_t d = 0;
    while (d < remaining && left[d] != order[m]) ++d;
    digits[m] = d;
    if (d < remaining) {
      for (int32_t i = d; i < remaining - 1; ++i) left[i] = left[i + 1];
      --remaining;
    }
  }
  // Digit 0 the least significant; the radix of digit m is n - m.
  int64_t c = 0;
  for (int32_t m = n - 2; m >= 0; --m) c = c * (n - m) + digits[m];
  code = static_cast<int32_t>(c);
}
