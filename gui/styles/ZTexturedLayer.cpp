// The layer record's life: construction, deep copy and its colourised
// copies.
#include "gui/styles/ZTexturedLayer.h"

#include <memory>

ZTexturedLayer::ZTexturedLayer() {
  colorChange.withSaturation = 1;
  colorChange.colorizeWithSaturation = 1;
  colorChange.withBrightness = 1;
}

ZTexturedLayer::~ZTexturedLayer() { ClearCopies(); }

void ZTexturedLayer::ClearCopies() {
  // The list holds bare pointers and owns what they point to, so the records are deleted before
  // Free drops the array.
  for (ZColorizedCopy* copy : copies) delete copy;
  copies.Free();
}

ZTexturedLayer* ZTexturedLayer::Duplicate() const {
  auto layer = std::make_unique<ZTexturedLayer>();
  // Assigning through the layout base copies the settings alone, since the class itself forbids
  // copying.
  static_cast<ZTexturedLayout&>(*layer) = *this;
  layer->bitmap = bitmap;
  layer->copies.SetCapacity(zarray::TargetCapacity(copies.Count(), 0));
  for (const ZColorizedCopy* copy : copies) {
    auto duplicate = std::make_unique<ZColorizedCopy>();
    duplicate->color = copy->color;
    duplicate->bitmap = copy->bitmap;
    // The pointer is released after Add, so a throwing Add still leaves it owned.
    layer->copies.Add(duplicate.get());
    duplicate.release();
  }
  return layer.release();
}
