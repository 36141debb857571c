#include "gui/controls/ZCheckBox.h"

#include "core/ZException.h"

const ZBitmap* ZCheckBox::GetCheckImage(int32_t state) const {
  if (state < 0 || state > 2) throw ZException(ZString("Invalid checkbox state to get image to."));
  return OwnImages[state];
}
