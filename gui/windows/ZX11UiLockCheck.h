// The one-lock rule of the window system: only the holder of the
// framework's user-interface lock (ZTickService::Lock, taken by the host
// adapters' entry points and by every tick) calls Xlib, so no two threads
// ever share the display connection. Where SOLMERION_UI_LOCK_CHECK is on
// (the builds the test suite runs in), every ZX11WindowSystem entry that
// reaches Xlib checks it first and ends the process with a message naming
// the entry; a module built to ship has the option off and the check costs
// nothing there.
//
// The check reads the lock's owner (ZCriticalSection::HeldByCallingThread)
// and asks the kernel for the thread's id: well under a microsecond, beside
// an Xlib call that mostly writes to or waits for the server.
#pragma once

#if SOLMERION_UI_LOCK_CHECK
// When reachesXlib (for most entries: a display is open) and the calling
// thread does not hold the lock: the message to standard error, then abort.
void ZX11RequireUiLock(bool reachesXlib, const char* entry);
#define ZX11_REQUIRE_UI_LOCK(reachesXlib, entry) ZX11RequireUiLock(reachesXlib, entry)
#else
#define ZX11_REQUIRE_UI_LOCK(reachesXlib, entry) static_cast<void>(0)
#endif
