// The product's module object, made once per loaded product by the module
// registry (system/ZModuleRegistry.h) on the first instance.
//
//   CreateProductModule  a new ZProductModule named by the given name; the
//                        registry initialises it next (ZModule::Initialize)
//
//   RegisterProductModuleCreator  nothing more: its source registers the
//                        creator with the module registry when the library
//                        loads, and a call from the creation function keeps
//                        that source in every program that makes products
//
// ZProductModule is a GUI module: its instances share the GUI singleton and
// its tick (gui/windows/ZWindowsModule.h); none of that needs a display.
#pragma once

#include "core/ZString.h"
#include "gui/windows/ZWindowsModule.h"
#include "system/ZModule.h"

class ZProductModule : public ZWindowsModule {};

ZModule* CreateProductModule(const ZString& name);
void RegisterProductModuleCreator();
