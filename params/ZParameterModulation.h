// What a continuous parameter needs of its modulation object.
//
// The modulators build the modulation object; a parameter creates it on
// demand through the modulation source it is given, owns it, stores it with
// its value and deletes it with itself.
//
//   ZParameterModulation::Store   bidirectional store on the context's node
//                                 (the sub-item the parameter provides)
//   ZModulationSource::CreateModulation
//                                 a new modulation object for the parameter
//                                 and its owner plug-in (null when there is
//                                 none); the caller owns the result
#pragma once

struct ZStoreContext;
class ZParameterHost;
class ZValueParameter;

class ZParameterModulation {
 public:
  virtual ~ZParameterModulation() = default;
  virtual void Store(const ZStoreContext& context) = 0;
};

class ZModulationSource {
 public:
  virtual ZParameterModulation* CreateModulation(ZValueParameter& parameter, ZParameterHost* owner) = 0;

 protected:
  ~ZModulationSource() = default;
};
