// The finished effect as a VST3 host drives it in this process (the
// product's adapter, a recording component handler, set up and
// processing), with the product module's GUI made on a window system the
// test chooses: controls bound to the product's parameters reach the host
// as its own controls would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindowsModule.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "params/ZParameter.h"
#include "params/ZValuePart.h"
#include "product/CustomPlugin.h"
#include "product/ZHostedProduct.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace testsupport {

// "In", the product's input gain: host row 6, 0 dB at position 0.5.
inline constexpr int32_t kInRow = 6;

class ProductBinding {
 public:
  // The window system becomes the module's (null: the X display's).
  explicit ProductBinding(ZWindowSystem* windowSystem)
      : folders_(folder_),
        application_(new zvst3host::ZHostApplication(u"Binding Host")),
        handler_(new zvst3host::ZHostComponentHandler),
        product_(std::make_unique<ZHostedProduct>(static_cast<vst3::IHostApplication*>(application_), handler_,
                                                  windowSystem)) {}
  ~ProductBinding() {
    product_.reset();
    handler_->Release();
    application_->Release();
  }
  ProductBinding(const ProductBinding&) = delete;
  ProductBinding& operator=(const ProductBinding&) = delete;

  bool Made() const { return product_->Made(); }
  CustomPlugin& Product() { return dynamic_cast<CustomPlugin&>(*product_->Adapter().Plugin()); }
  ZParameter* In() { return dynamic_cast<ZParameter*>(Product().HostParameterAt(kInRow)); }
  std::string NameOf(int32_t row) { return zplatform::ToUtf8(Product().GetParameterName(row, false)); }
  ZAudioPluginVST3Adapter& Adapter() { return product_->Adapter(); }
  zvst3host::ZHostComponentHandler& Handler() { return *handler_; }
  ZWindowsModule& Module() { return product_->Module(); }

  // The handler's calls for a row as "b", "p 0.625", "e", in order.
  std::vector<std::string> CallsOf(int32_t row) const {
    std::vector<std::string> out;
    for (const auto& call : handler_->Calls()) {
      if (call.kind == 'r' || static_cast<int32_t>(call.id) != row) continue;
      out.push_back(call.kind == 'p' ? "p " + Fixed(call.value) : std::string(1, call.kind));
    }
    return out;
  }
  // The last value performed for a row, or -1.
  double LastPerformed(int32_t row) const {
    double last = -1.0;
    for (const auto& call : handler_->Calls())
      if (call.kind == 'p' && static_cast<int32_t>(call.id) == row) last = call.value;
    return last;
  }
  // Begins, performs and ends in order: one begin first, at least one
  // perform, one end last.
  static bool IsOneGesture(const std::vector<std::string>& calls) {
    if (calls.size() < 3 || calls.front() != "b" || calls.back() != "e") return false;
    for (size_t i = 1; i + 1 < calls.size(); ++i)
      if (calls[i].rfind("p ", 0) != 0) return false;
    return true;
  }
  // "In" at +6.00 dB (0.625), and the host told so last in a gesture.
  void ExpectInAtSixDecibels() {
    auto* value = dynamic_cast<ZValuePart*>(In()->GetValuePart());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(zplatform::ToUtf8(value->GetText()), "+6.00 dB");
    EXPECT_NEAR(value->GetNormalized(), 0.625, 1e-12);
    const std::vector<std::string> calls = CallsOf(kInRow);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "b");
    EXPECT_EQ(calls.back(), "p 0.6250");
  }
  static std::string Fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
  }

 private:
  TempFolder folder_;
  ScopedUserFolders folders_;
  zvst3host::ZHostApplication* application_;
  zvst3host::ZHostComponentHandler* handler_;
  std::unique_ptr<ZHostedProduct> product_;
};

}  // namespace testsupport
