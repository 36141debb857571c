/*
 * Destroys and resets the parts of a composite voice state by walking its offset table.
 */
#include "plugin/modular/ZVoiceStateComposite.h"

ZVoiceStateComposite::~ZVoiceStateComposite() {
  // The destructor is virtual, so this explicit call ends the part's real class.
  for (int32_t i = 0; i < PartCount; ++i) Part(i).~ZVoiceState();
}

void ZVoiceStateComposite::ResetVoice() {
  for (int32_t i = 0; i < PartCount; ++i) Part(i).ResetVoice();
}

ZModularVoiceState::~ZModularVoiceState() { RoutingBuffers.reset(); }
