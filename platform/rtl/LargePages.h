// Asking the system for large pages under a big block of memory that is about to be
// filled: taking fresh memory a small page at a time is what filling hundreds of
// megabytes spends most of its time on.
#pragma once

#include <cstddef>

// Hints that the whole large-page-aligned part of [P, P + Bytes) be backed by large pages
// when it is first touched. Blocks smaller than a large page are left alone; the hint
// changes no contents and the system may ignore it.
void AdviseLargePages(void* P, std::size_t Bytes);
