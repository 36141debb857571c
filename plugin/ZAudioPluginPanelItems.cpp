// The registration of a plug-in's panel items with their version numbers.
#include "params/ZParameter.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZAudioPlugin.h"

void ZAudioPlugin::AddPanelItem(ZParameter& parameter, const ZString& group, int32_t version, int32_t visibility,
                                bool keepLarger) {
  if (!keepLarger || parameter.VersionNumber() < version) parameter.SetVersionNumber(version);
  if (visibility != -1) parameter.ChangeHostFlag(ZParameterBase::kHostVisible, visibility != 0);
  RegisterParameter(*this, parameter, group);
}
