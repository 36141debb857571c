// The product's editor hooks: the GUI started with the product's colours.
// The editor itself comes from the editor window maker the module installs
// (gui/editor), which the product library does not link.
#include "core/ZException.h"
#include "core/ZString.h"
#include "gui/windows/ZWindowsModule.h"
#include "product/CustomPlugin.h"

namespace {

constexpr const char* kColourKeys[4] = {"color0", "color1", "color2", "color3"};
constexpr const char* kStyleColourKeys[4] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3"};

}  // namespace

void CustomPlugin::FillColourNode(const ZDataNode& descriptor, ZDataNode& node) {
  for (int32_t i = 0; i < 4; ++i)
    if (descriptor.HasAttribute(kColourKeys[i]))
      node.SetAttribute(kStyleColourKeys[i], descriptor.GetAttributeText(kColourKeys[i], ZString()));
}

bool CustomPlugin::PrepareEditor() {
  try {
    ZDataNode colours(ZString("D"));
    FillColourNode(Document(), colours);
    auto* gui = dynamic_cast<ZWindowsModule*>(Module());
    if (gui == nullptr) throw ZException(ZString("The product's module has no GUI."));
    gui->InitGUI(&colours, nullptr, nullptr);
    return true;
  } catch (const ZException&) {
    ZShowMessage(
        ZString("Could not load the required resources. The software hasn't been installed correctly. Please "
                "reinstall the software and contact our support if that doesn't help."));
    return false;
  }
}
