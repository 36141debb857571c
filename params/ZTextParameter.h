// A parameter whose value is a text (a formula, a name): stepped, kept out
// of the host table, stored as its text.
//
//   Init              the init core, stepped, unregistered; the default
//                     text becomes the text
//   Text, SetText     a copy of the text; a new text, then published as an
//                     edit (the deferred OnChange follows, on the
//                     user-interface thread) when it differs
//   GetValueText      the text itself
//   Store             the text under "#" + ID, always written; loading
//                     reads it (a missing key gives the default text) and
//                     fires no event
//
// Threads: the text is guarded by the parameter's own lock, so host calls
// and the editor may come from different threads. Texts allocate: not for
// the audio thread.
#pragma once

#include "core/ZLock.h"
#include "core/ZString.h"
#include "params/ZParameter.h"

class ZTextParameter : public ZParameter {
 public:
  ZTextParameter() = default;

  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
            const ZString& defaultText);

  int32_t GetKind() const override { return 6; }
  int32_t GetValueCount() const override { return 1; }
  bool SetNormalized(double) override { return false; }
  double GetNormalized() const override { return 0.0; }
  double GetDefaultNormalized() const override { return 0.0; }
  ZString GetValueText() const override { return Text(); }
  ZString GetNormalizedText(double) const override { return Text(); }
  void Store(const ZStoreContext& context, bool force) override;

  ZString Text() const;
  // True when the text changed.
  bool SetText(const ZString& text);
  ZString DefaultText() const;

 private:
  mutable ZCriticalSection lock_;
  ZString text_;
  ZString default_;
};
