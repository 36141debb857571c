// The product's module registry: what every host of the family registers
// in its constructor, in this order: the nine aliases (old module ids to
// the ids that replace them), the two legacy names (module names of older
// single-module documents) and the module types, one record per line in
// the registry's order. creative chooses the creative hosts' creators for
// ModHost, ModHost16 and ModHost32 (ModHostEx always makes a ZKITHost).
//
// Called once per host object, on the thread that creates it.
#pragma once

class ZAudioPluginWithModules;

void RegisterProductModuleTypes(ZAudioPluginWithModules& host, bool creative);
