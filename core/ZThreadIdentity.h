// The calling thread's identity, read inline.
//
// The locks and the plug-in's audio-thread mark ask who is calling several
// times per host block; pthread_self is a call through the procedure table
// each time. On glibc x86-64 the thread's handle is the address of its
// thread control block, which is the thread pointer itself, so one read of
// the fs base gives the same value pthread_self returns (the value is a
// pthread_t, stored and compared as one). Elsewhere it is pthread_self.
// No thread-local storage: nothing is allocated on a thread's first call.
//
// Cost: one instruction (glibc x86-64), else one library call.
#pragma once

#include <pthread.h>

inline pthread_t ZCurrentThread() {
#if defined(__x86_64__) && defined(__GLIBC__)
  return reinterpret_cast<pthread_t>(__builtin_thread_pointer());
#else
  return pthread_self();
#endif
}

// Whether two handles name the same thread (pthread_equal, inline).
inline bool ZSameThread(pthread_t a, pthread_t b) {
#if defined(__GLIBC__)
  return a == b;
#else
  return pthread_equal(a, b) != 0;
#endif
}
