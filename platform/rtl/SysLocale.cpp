#include "platform/rtl/SysLocale.h"

#include <cstdlib>
#include <string_view>

bool IsMiddleEastLocaleName(const std::string& Name) {
  std::string_view n = Name;
  std::size_t end = n.find_first_of("_.@");
  std::string_view lang = n.substr(0, end);
  // ISO 639 codes of the languages written right to left on a desktop ("iw" and "ji" are
  // the old codes of Hebrew and Yiddish).
  static constexpr std::string_view kRightToLeft[] = {"ar", "he", "iw", "fa", "ur", "ps", "yi", "ji",
                                                      "ug", "sd", "dv", "ckb", "syr", "ks"};
  for (std::string_view code : kRightToLeft)
    if (lang == code) return true;
  return false;
}

std::string ProcessLocaleName() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "C";
}

namespace {
TSysLocale InitialSysLocale() {
  TSysLocale l;
  l.MiddleEast = IsMiddleEastLocaleName(ProcessLocaleName());
  return l;
}
}  // namespace

TSysLocale SysLocale = InitialSysLocale();
