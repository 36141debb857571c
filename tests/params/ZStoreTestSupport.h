// Storage helpers of the parameter tests: saving and loading through a real
// settings document, serialised in the binary form and read back the way
// plug-in states are.
#pragma once

#include <string>

#include "params/ZParameter.h"
#include "params/ZParameterModulation.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"

// Saves each parameter on the node with the "#" marker, as the plug-in's
// parameter list store does.
template <typename... P>
void SaveParameters(ZDataNode& node, P&... parameters) {
  node.SetAttribute(ZHashedName("#"), ZVariant("1"));
  const ZStoreContext context{ZStoreContext::kSaving, &node};
  (parameters.Store(context, false), ...);
}

// Loads each parameter; the "#" prefix is used exactly when the node has an
// odd "#" marker.
template <typename... P>
void LoadParameters(ZDataNode& node, P&... parameters) {
  const bool marked = node.HasAttribute(ZHashedName("#")) && (node.GetAttribute().GetInt32() & 1) != 0;
  const ZStoreContext context{static_cast<uint8_t>(marked ? ZStoreContext::kHashPrefix : 0), &node};
  (parameters.Store(context, false), ...);
}

// The node written as a binary document and read back into a new one.
inline void ThroughBinaryForm(const ZDataNode& node, ZDataNode& copy) {
  ZBlockStream stream;
  node.SaveZbx(stream, false);
  stream.Seek(0, 0);
  copy.LoadFromStream(stream);
}

// A modulation object that writes one attribute when told to.
class ZFakeModulation : public ZParameterModulation {
 public:
  explicit ZFakeModulation(bool* writes, int* deaths) : writes_(writes), deaths_(deaths) {}
  ~ZFakeModulation() override { ++*deaths_; }
  void Store(const ZStoreContext& context) override {
    ++stores;
    if (context.IsSaving() && *writes_) context.node->SetAttribute(ZHashedName("depth"), ZVariant(0.5));
  }
  void ApplyToBlock(const ZProcessingContext*, float*, int32_t) override {}
  int stores = 0;

 private:
  bool* writes_;
  int* deaths_;
};

class ZFakeModulationSource : public ZModulationSource {
 public:
  ZParameterModulation* CreateModulation(ZValueParameter&, ZParameterHost*) override {
    ++created;
    last = new ZFakeModulation(&writes, &deaths);
    return last;
  }
  int created = 0;
  int deaths = 0;
  bool writes = false;
  ZFakeModulation* last = nullptr;
};
