// What a parameter bound to a signal generator does to it: a processing
// move asks for a new rendering, a commit publishes the edited settings.
// The generator is not owned; it is bound after construction, and without
// one both steps do nothing.
//
//   RequestRender     RenderRequested set, HarmonicsChanged left as it is
//                     (a pending harmonics rebuild survives a later move);
//                     the bound change event's notice left for
//                     PostPendingEvents, which posts one payload at most on
//                     the user-interface thread. Audio thread: two atomic
//                     stores, no lock, no allocation
//   PublishSettings   ZSignalGenerator::SaveAsHostState: a fixed-size copy
//                     on the committing thread
#pragma once

#include "modulation/generator/ZSignalGenerator.h"

class ZGeneratorBinding {
 public:
  ZSignalGenerator* Generator() const { return generator_; }
  ZSignalGenerator::EventId ChangeEvent() const { return event_; }
  void BindGenerator(ZSignalGenerator* generator, ZSignalGenerator::EventId event) {
    generator_ = generator;
    event_ = event;
  }

 protected:
  ZGeneratorBinding() = default;
  ~ZGeneratorBinding() = default;

  void RequestRender() const {
    if (generator_ == nullptr) return;
    generator_->RenderRequested.store(true, std::memory_order_release);
    generator_->NoteChanged(event_);
  }
  void PublishSettings() const {
    if (generator_ != nullptr) generator_->SaveAsHostState();
  }

 private:
  ZSignalGenerator* generator_ = nullptr;
  ZSignalGenerator::EventId event_ = ZSignalGenerator::kShapeEvent;
};
