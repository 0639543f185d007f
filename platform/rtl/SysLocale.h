#pragma once
// The system locale as the components see it: whether the desktop reads right to left
// (Arabic, Hebrew, Persian, Urdu …). Read from the process locale at start-up; tests set
// the field to reach the right-to-left paths.
#include <string>

struct TSysLocale {
  bool FarEast = false;
  bool MiddleEast = false;
};

extern TSysLocale SysLocale;

// True when a POSIX locale name ("he_IL.UTF-8", "ar", "fa_IR@…") names a language that is
// written right to left.
bool IsMiddleEastLocaleName(const std::string& Name);
// The process locale from LC_ALL, LC_MESSAGES and LANG, in the C library's order.
std::string ProcessLocaleName();
