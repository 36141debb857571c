#include "system/ZFrameworkTick.h"

#include <new>

#include "core/ZException.h"
#include "platform/ZDenormals.h"
#include "system/ZFile.h"
#include "system/ZTickService.h"

ZFrameworkTick& ZFrameworkTick::Instance() {
  // Built in place and never destroyed: receivers that go after the
  // library's other statics may still leave its event, and unloading the
  // library leaves nothing of it on the heap.
  alignas(ZFrameworkTick) static unsigned char storage[sizeof(ZFrameworkTick)];
  static ZFrameworkTick* tick = new (storage) ZFrameworkTick();
  return *tick;
}

void ZFrameworkTick::FireTick() {
  count_.fetch_add(1, std::memory_order_relaxed);
  if (ZTickService::Instance().OnServiceThread()) serviceCount_.fetch_add(1, std::memory_order_relaxed);
  ZFrameworkTickPayload payload{nullptr, this};
  Tick.ExecuteImmediately(&payload);
  ZFile::ReapStartedPrograms();
}

void ZFrameworkTick::OnTimer() { Run(true); }

void ZFrameworkTick::Settle() { Run(ZTickService::Instance().HostViews() == 0); }

void ZFrameworkTick::Run(bool deferredEvents) {
  count_.fetch_add(1, std::memory_order_relaxed);
  if (ZTickService::Instance().OnServiceThread()) serviceCount_.fetch_add(1, std::memory_order_relaxed);
  try {
    ZDenormals::SetDenormalsAreZero(true);
    ZDenormals::SetFlushToZero(true);
    ZFrameworkTickPayload payload{nullptr, this};
    Tick.ExecuteImmediately(&payload);
    ZFile::ReapStartedPrograms();
    if (deferredEvents) ZGlobalPendingEvents().ExecuteAll();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFrameworkTick::OnTimer");
  }
}
