#pragma once
// StylerBaseline: the stored baseline of a styler whose Style applies a colour preset when a
// form is read, before the values stored after Style: a new styler of the same class, as the
// reader builds it, given the same Style through the same setter. The writer writes every
// value other than the baseline's, so a value set back to its declared default after the
// preset reads back as that default and not as the preset's.
#include <memory>

#include "platform/vcl/TypInfo.h"

template <class S, class V>
std::unique_ptr<TPersistent> PresetStoredBaseline(S* Styler, void (S::*SetStyle)(V), V Style) {
  std::unique_ptr<TPersistent> baseline(CreateComponentOfClass(Styler->ClassType(), nullptr));
  if (auto* s = dynamic_cast<S*>(baseline.get())) (s->*SetStyle)(Style);
  return baseline;
}
