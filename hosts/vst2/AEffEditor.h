// The editor object of a VST2 effect, reached through the editor requests
// of the effect's dispatcher (effEditGetRect, effEditOpen, effEditClose,
// effEditIdle, effEditKeyDown, effEditKeyUp, effSetEditKnobMode).
// The effect owns it once installed with AudioEffect::setEditor.
//
//   getEffect   the effect it belongs to (may be null)
//   getRect     stores a pointer to an ERect the editor keeps (valid until
//               the next call) and answers true; the base answers false
//               with a null rectangle
//   open        keeps the host's window in systemWindow and answers true;
//               on Linux the "pointer" is the host's X11 window id, an
//               integer cast to void*, never to be dereferenced
//   close       forgets the host's window
//   isOpen      a host window is kept
//   idle        periodic call on the host's user-interface thread while
//               the editor is open
//   onKeyDown, onKeyUp  true when the editor used the key; base false
//   setKnobMode 0 circular, 1 circular relative, 2 linear; base false
#pragma once

#include "hosts/vst2/Vst2EditorTypes.h"

namespace vst2 {

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect_(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  AudioEffect* getEffect() const { return effect_; }

  virtual bool getRect(ERect** rect);
  virtual bool open(void* window);
  virtual void close();
  virtual bool isOpen() const { return systemWindow != nullptr; }
  virtual void idle() {}
  virtual bool onKeyDown(VstKeyCode& keyCode);
  virtual bool onKeyUp(VstKeyCode& keyCode);
  virtual bool setKnobMode(VstInt32 mode);

 protected:
  void* systemWindow = nullptr;

 private:
  AudioEffect* effect_;
};

}  // namespace vst2
