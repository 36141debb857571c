// Switches the process locale for one test and restores it afterwards.
#pragma once

#include <clocale>
#include <initializer_list>
#include <string>

namespace testsupport {

// What a case says when SetDecimalComma finds none.
inline constexpr const char* kNoDecimalCommaLocale = "no locale with a decimal comma (de_DE.UTF-8) is installed";

class ScopedLocale {
 public:
  ScopedLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // Sets the first locale of the list the system has; false when none.
  bool Set(std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (std::setlocale(LC_ALL, name)) return true;
    return false;
  }

  // A locale whose decimal point is a comma, as users in much of Europe have
  // (tools/install-deps.sh makes de_DE.UTF-8; package locales).
  bool SetDecimalComma() { return Set({"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}); }

 private:
  std::string saved_;
};

}  // namespace testsupport
