// The path parameter's favourites menu as a real pop-up menu, chosen with
// the keys: an entry answers its favourite, the action deletes the current
// value's entry from the file (only that one) or creates one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gui/files/ZFavourites.h"
#include "gui/widgets/ZMenu.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZX11DialogOwnerFixture.h"

namespace x11_favourites_menu_test {

using testsupport::ModalScript;

class FavouritesMenu : public testsupport::X11DialogOwner {
 protected:
  std::optional<ZFavouriteDirectory> Run(std::initializer_list<KeySym> keys, const char* value, std::string* shown) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      auto* menu = dynamic_cast<ZMenu*>(&modal);
      if (menu == nullptr) return false;
      if (shown != nullptr) {
        for (int32_t i = 0; i < menu->Count(); ++i) {
          ZString text;
          menu->ItemAt(i)->Caption.GetText(text);
          *shown += zplatform::ToUtf8(text) + ";";
        }
      }
      for (const KeySym key : keys) script.Key(key);
      return true;
    });
    script.Start();
    const auto chosen = RunFavouriteDirectoriesMenu(*owner_, file_, ZString(value), false);
    EXPECT_FALSE(script.WatchdogFired());
    return chosen;
  }
  std::string File() const {
    std::ifstream in(zplatform::ToUtf8(file_));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void SetUp() override {
    X11DialogOwner::SetUp();
    file_ = ZFavouriteDirectories::FileOf(scope_->Module());
  }
  ZString file_;
};

TEST_F(FavouritesMenu, AnEntryAnswersItsFavouriteAndTheActionDeletesOnlyTheCurrentValuesLaterEntry) {
  std::ofstream(zplatform::ToUtf8(file_))
      << "<FavoriteDirectories><Dir Path=\"\" Global=\"0\"/><Dir Path=\"Kick.wav\" Global=\"0\"/>"
         "<Dir Path=\"Kick.wav\" Global=\"1\"/></FavoriteDirectories>";
  std::string shown;
  const auto first = Run({XK_Down, XK_Return}, "Kick.wav", &shown);
  // The separator is a row of its own (a disabled entry drawn as a rule).
  EXPECT_EQ(shown, "default;Kick.wav;Kick.wav;;Delete this favorite;");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(zplatform::ToUtf8(first->path), "Kick.wav");

  EXPECT_FALSE(Run({XK_End, XK_Return}, "Kick.wav", nullptr).has_value()) << "the action changes the file only";
  ZFavouriteDirectories after(file_);
  ASSERT_EQ(after.Entries().size(), 2u);
  EXPECT_EQ(after.Entries()[1].absolute, 0) << "the later entry (Global 1) went";

  std::string offered;
  Run({XK_Escape}, "Snare.wav", &offered);
  EXPECT_EQ(offered, "default;Kick.wav;;Create new favorite;");
  EXPECT_EQ(ZFavouriteDirectories(file_).Entries().size(), 2u) << "Escape changes nothing";
}

}  // namespace x11_favourites_menu_test
