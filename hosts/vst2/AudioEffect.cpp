/*
 * Turns the C function pointers of a VST2 effect record into virtual calls on the object behind
 * it. The constructor fills the record with static entries and stores the object in it; each entry
 * recovers the object, makes the call and swallows exceptions so that none reaches the host.
 * Requests go through dispatcher(), which checks the host's arguments before using them, and
 * effClose ends with the object deleted. Calls the other way, to the host, go through callHost.
 */
#include "hosts/vst2/AudioEffect.h"

#include <cstdint>

#include "hosts/vst2/AEffEditor.h"
#include "hosts/vst2/Vst2Opcodes.h"

namespace vst2 {

namespace {

// Host values are pointer-sized; the operations take 32 bits.
VstInt32 ClampToInt32(VstIntPtr value) {
  // Clamped, since a narrowing cast could turn a huge value into a small one: 4294967296 gives
  // 2147483647 here, but 0 by a plain cast.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<VstInt32>(value);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster_(audioMaster) {
  effect_.magic = kEffectMagic;
  effect_.dispatcher = &AudioEffect::DispatchEntry;
  effect_.process = &AudioEffect::ProcessEntry;
  effect_.setParameter = &AudioEffect::SetParameterEntry;
  effect_.getParameter = &AudioEffect::GetParameterEntry;
  effect_.numPrograms = numPrograms;
  effect_.numParams = numParams;
  effect_.numInputs = 2;
  effect_.numOutputs = 2;
  // The replacing entry is always there; 2.4 hosts require the flag.
  effect_.flags = effFlagsCanReplacing;
  effect_.ioRatio = 1.0f;
  // FromRecord casts this void* back to AudioEffect*, so it must be stored as exactly that type; a
  // pointer to a derived class could have another address.
  effect_.object = this;
  effect_.version = 1;
  effect_.processReplacing = &AudioEffect::ProcessReplacingEntry;
  // The entry is filled in, but effFlagsCanDoubleReplacing is not set here, as the base version
  // produces no output; a class that overrides it has to set the flag.
  effect_.processDoubleReplacing = &AudioEffect::ProcessDoubleReplacingEntry;
}

// The installed editor is owned here; deleting null does nothing.
AudioEffect::~AudioEffect() { delete editor_; }

void AudioEffect::setEditor(AEffEditor* editor) {
  // Installing the same editor again must not delete it. Passing null removes the current one and
  // clears the editor flag below.
  if (editor != editor_) delete editor_;
  editor_ = editor;
  setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
  if (state) {
    effect_.flags |= flag;
  } else {
    effect_.flags &= ~flag;
  }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Without a host callback each request answers 0, so callers need no check of their own.
  if (audioMaster_ == nullptr) return 0;
  return audioMaster_(&effect_, opcode, index, value, ptr, opt);
}

VstInt32 AudioEffect::getMasterVersion() {
  VstIntPtr version = callHost(audioMasterVersion);
  // Zero, also what a missing callback gives, counts as version 1.
  return version == 0 ? 1 : ClampToInt32(version);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  // The new value is applied before the host is told of it, so a host that reads the parameter
  // back during the callback reaches the updated object.
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// The default leaves the output buffers untouched.
void AudioEffect::process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

void AudioEffect::processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}

void AudioEffect::setParameter(VstInt32 /*index*/, float /*value*/) {}

float AudioEffect::getParameter(VstInt32 /*index*/) { return 0.0f; }

void AudioEffect::setProgramName(const char* /*name*/) {}

// This and the other empty text getters still give the host an empty string, because dispatcher()
// writes the terminator before calling them.
void AudioEffect::getProgramName(char* /*name*/) {}

void AudioEffect::getParameterLabel(VstInt32 /*index*/, char* /*label*/) {}

void AudioEffect::getParameterDisplay(VstInt32 /*index*/, char* /*text*/) {}

void AudioEffect::getParameterName(VstInt32 /*index*/, char* /*text*/) {}

VstInt32 AudioEffect::getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }

VstInt32 AudioEffect::setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

// Routes one host request by opcode. The meaning of index, value, ptr and opt depends on the
// opcode, so ptr is tested for null in each case that writes or reads through it.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 0;
    case effSetProgram:
      // With 3 programs, values 0 to 2 pass; -1 and 3 are ignored. The test on the full
      // pointer-sized value also makes the cast lossless.
      if (value >= 0 && value < effect_.numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (text != nullptr) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text == nullptr) return 0;
      text[0] = '\0';
      getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text == nullptr) return 0;
      text[0] = '\0';
      getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text == nullptr) return 0;
      text[0] = '\0';
      getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text == nullptr) return 0;
      text[0] = '\0';
      getParameterName(index, text);
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(ClampToInt32(value));
      return 0;
    case effMainsChanged:
      if (value != 0) {
        resume();
      } else {
        suspend();
      }
      return 0;
    case effEditGetRect: {
      if (ptr == nullptr) return 0;
      // The host passes the address of its own rectangle pointer. It is cleared first, so it holds
      // null if there is no editor.
      auto rect = static_cast<ERect**>(ptr);
      *rect = nullptr;
      if (editor_ == nullptr) return 0;
      // Success needs both a true answer and a rectangle, so the host never gets 1 with a null
      // pointer.
      return editor_->getRect(rect) && *rect != nullptr ? 1 : 0;
    }
    case effEditOpen:
      return editor_ != nullptr && editor_->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor_ != nullptr) editor_->close();
      return 0;
    case effEditIdle:
      if (editor_ != nullptr) editor_->idle();
      return 0;
    case effGetChunk: {
      if (ptr == nullptr) return 0;
      auto data = static_cast<void**>(ptr);
      *data = nullptr;
      // A nonzero index asks for the single preset, zero for the whole bank.
      VstInt32 size = getChunk(data, index != 0);
      // A size without data, or data without a positive size, is answered as no chunk.
      return size > 0 && *data != nullptr ? size : 0;
    }
    case effSetChunk:
      // An oversized length is refused rather than clamped, since a clamped one would pass a cut
      // chunk off as complete.
      if (ptr == nullptr || value < 0 || value > INT32_MAX) return 0;
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      // Opcodes not handled above answer 0; an override can handle more and leave the rest to this
      // one.
      return 0;
  }
}

AudioEffect* AudioEffect::FromRecord(AEffect* effect) {
  return effect == nullptr ? nullptr : static_cast<AudioEffect*>(effect->object);
}

VstIntPtr AudioEffect::DispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* self = FromRecord(effect);
  // A null record, or one whose object is null, is ignored with answer 0.
  if (self == nullptr) return 0;
  VstIntPtr result = 0;
  try {
    result = self->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    // A request that throws counts as not handled. For effClose the deletion below still takes
    // place.
    result = 0;
  }
  // Deleting here rather than inside dispatcher() keeps every override's
  // code from running on a deleted object.
  if (opcode == effClose) delete self;
  // The result is a local copy, so it outlives the object. After effClose the record is gone with
  // its owner, and neither self nor effect may be read here.
  return result;
}

// The entries below cost one virtual call each; the try blocks cost nothing
// unless something throws.

void AudioEffect::ProcessEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* self = FromRecord(effect);
  if (self == nullptr) return;
  try {
    // If this throws, the block ends early and the outputs keep whatever was written so far.
    self->process(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void AudioEffect::ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* self = FromRecord(effect);
  if (self == nullptr) return;
  try {
    self->processReplacing(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void AudioEffect::ProcessDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                              VstInt32 sampleFrames) {
  AudioEffect* self = FromRecord(effect);
  if (self == nullptr) return;
  try {
    self->processDoubleReplacing(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void AudioEffect::SetParameterEntry(AEffect* effect, VstInt32 index, float value) {
  AudioEffect* self = FromRecord(effect);
  if (self == nullptr) return;
  try {
    // The index comes straight from the host without a range check, so an override has to check
    // it.
    self->setParameter(index, value);
  } catch (...) {
  }
}

float AudioEffect::GetParameterEntry(AEffect* effect, VstInt32 index) {
  AudioEffect* self = FromRecord(effect);
  if (self == nullptr) return 0.0f;
  try {
    return self->getParameter(index);
  } catch (...) {
    // A throwing getter reads as 0, the same value as the default getParameter gives.
    return 0.0f;
  }
}

}  // namespace vst2
