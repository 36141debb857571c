// A caption-bar button of an editor as the preset manager drives it: the
// "Presets" button that shows the current preset, and the manager's own
// caption buttons.
//
//   ZCaptionContent  text, a standard icon, the icon arrangement and the
//                    alignment flags (kSingleLine keeps the text on one
//                    line)
//   ZCaptionButton   the caption content, the state flags (kActiveBit:
//                    the manager has a set), and an optional linked button
//                    that takes the same content as its alternative one
//
// The standard controls implement ZCaptionButton. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZCaptionContent final : public ZControlContent {
 public:
  static constexpr uint32_t kSingleLine = 0x10;

  ZCaptionContent(ZString text, int32_t stdIcon, int32_t arrangement, uint32_t alignment)
      : text_(std::move(text)), stdIcon_(stdIcon), arrangement_(arrangement), alignment_(alignment) {}
  ZString GetText() const override { return text_; }
  int32_t IconIndex() const override { return stdIcon_; }
  uint32_t Flags() const override { return alignment_; }
  int32_t Arrangement() const { return arrangement_; }

 private:
  ZString text_;
  int32_t stdIcon_;
  int32_t arrangement_;
  uint32_t alignment_;
};

class ZCaptionButton {
 public:
  static constexpr uint32_t kActiveBit = 0x02;

  virtual ~ZCaptionButton() = default;
  virtual void SetCaptionContent(ZControlContentRef content) = 0;
  virtual uint32_t StateFlags() const = 0;
  virtual void SetStateFlags(uint32_t flags) = 0;
  virtual ZCaptionButton* LinkedButton() const { return nullptr; }
  // The alternative caption content: re-measured and repainted.
  virtual void SetAltContent(ZControlContentRef content) { (void)content; }
  virtual void UpdateLayout() {}

  // --- the descriptor's place on a caption bar
  // The caption bar places buttons by ascending order, equal ones in the
  // order they were added: the preset buttons carry -100 to -95, some
  // others -91 and -90, every other one 0.
  int8_t order = 0;
  // The caption bar's records for the button, under four-character tags
  // (the holder of the button control made for it under "CSBC").
  ZPlatformDataTable<8> PlatformData;
};
