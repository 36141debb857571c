// An object outside the plug-in's own parameter list whose parameters go
// into the plug-in's host parameter table (a modulator, a parameter block):
// RegisterParametersInto appends its rows with the plug-in's registration
// helpers. Runs under the plug-in's parameter lock while the table is built.
#pragma once

class ZAudioPluginBase;

class ZParameterProvider {
 public:
  virtual void RegisterParametersInto(ZAudioPluginBase& plugin) = 0;

 protected:
  ZParameterProvider() = default;
  ~ZParameterProvider() = default;
};
