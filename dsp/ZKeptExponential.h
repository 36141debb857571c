// e^x kept for the last argument: a per-block coefficient whose parameter
// rests (a tone's frequency factor, a level's gain) costs a compare of the
// argument's bits in place of the exponential, with the same bits as
// std::exp (the value is only ever std::exp's for that argument).
// Audio thread, one owner; no allocation.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

struct ZKeptExponential {
  double Of(double x) {
    if (std::bit_cast<uint64_t>(x) != key_) {
      key_ = std::bit_cast<uint64_t>(x);
      value_ = std::exp(x);
    }
    return value_;
  }

 private:
  // The bits of a quiet NaN with a payload no arithmetic makes: the first
  // call always computes.
  uint64_t key_ = 0x7ff8dead0000beefull;
  double value_ = 0.0;
};
