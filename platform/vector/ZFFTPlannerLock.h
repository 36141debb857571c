// The one lock around FFTW's planner. The planner (and plan destruction)
// keeps global state and is not thread-safe, while executing a finished
// plan on new arrays is; every planner call of every transform object, of
// either precision, goes through this lock. Constant-initialised and
// trivially destructible, so objects destroyed during exit can still take
// it.
#pragma once

#include <mutex>

namespace zfftw {

std::mutex& PlannerLock();

}  // namespace zfftw
