// LORM_BENCH_LARGE_PAGES=1 (or 0) makes this process and the children it starts ask for
// large pages (or not) whatever the machine's probe would decide, so that the same rows can be
// taken both ways on one machine and the probe's choice checked against them. Unset, the probe
// decides, as in the program.
#include <cstdlib>
#include <cstring>

#include "platform/rtl/LargePages.h"

namespace {
const bool gChosen = [] {
  const char* v = std::getenv("LORM_BENCH_LARGE_PAGES");
  if (!v || !*v) return false;
  // A cost far above or below the probe's limit decides as the probe would for it.
  DecideLargePages(std::strcmp(v, "0") == 0 ? 0.0 : 1.0);
  return true;
}();
}  // namespace
