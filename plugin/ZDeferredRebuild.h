// Rebuilds a plug-in leaves to the user-interface thread: a container that
// must not build on the audio thread marks itself, and the interface's
// timer calls the hook, which builds what was marked and answers whether
// anything was built (the timer then reports the latency). The container's
// library installs the hook once.
#pragma once

class ZAudioPlugin;

using ZDeferredRebuildHook = bool (*)(ZAudioPlugin& plugin);

void ZSetDeferredRebuildHook(ZDeferredRebuildHook hook);
bool ZRunDeferredRebuilds(ZAudioPlugin& plugin);
