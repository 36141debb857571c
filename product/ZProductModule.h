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
// ZProductModule derives from ZModule until the window system brings its
// window module.
#pragma once

#include "core/ZString.h"
#include "system/ZModule.h"

class ZProductModule : public ZModule {};

ZModule* CreateProductModule(const ZString& name);
void RegisterProductModuleCreator();
