// The guard every drawing slot runs its body in, so that no drawing call
// raises to its caller: a ZException is dropped; any other exception is
// reported as "SYSTEM EXCEPTION! {0}" with the slot's qualified name
// ("ZDrawerToZBitmap::FillRectangle") to the report sink. Pixels written
// before the exception stay written.
//
// Cost: none on the normal path (a try block); the report allocates, on
// the failure path only.
#pragma once

#include "core/ZException.h"

template <typename Body>
void RunDrawingSlot(const char* qualifiedName, Body&& body) noexcept {
  try {
    body();
  } catch (const ZException&) {
    // Dropped: a ZException inside a drawing slot ends the call silently.
  } catch (...) {
    ZReportSystemException(qualifiedName);
  }
}
