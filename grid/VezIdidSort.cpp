// VezIdid, sorting: comparing cells by sort style, ordering rows by a column or by the
// sort index list, moving rows with everything attached and putting them back in their
// original order. The rest of TDavEvadurAvuz is in VezIdid.cpp and its siblings.
//
// A sort works in two steps: it first decides the order (a quicksort over row numbers,
// comparing the rows where they stand, with the texts and the values derived from them
// read once per cell), then moves every row that changes place once.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <string_view>
#include <unordered_map>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

// What the comparisons derive from one cell, worked out when first needed.
struct TDavEvadurAvuz::TSortCell {
  std::string Text;
  bool Loaded = false;         // Text has been read
  int8_t IsNumber = -1;        // IsType gives a number; -1: not known yet
  int8_t IsCheckBox = -1;      // the cell holds a check box; -1: not known yet
  int8_t DateShape = -1;       // as row 1 of ssAutomatic: 1 when the text starts like a date
  int8_t HasDateSeparator = -1;  // as row 2 of ssAutomatic
  int8_t NumberState[2] = {-1, -1};  // numeric, financial: 1 converted, 0 failed, -1 not known
  double Number[2] = {0, 0};
  // The rarer derived values, apart so that a cell fills one cache line.
  struct TMore {
    bool DateKnown[3] = {false, false, false};  // ssDate, ssShortDateEU, ssShortDateUS
    double Date[3] = {0, 0, 0};
    bool StrippedKnown = false;
    std::string Stripped;
  };
  std::unique_ptr<TMore> More;
  TMore& GetMore() {
    if (!More) More = std::make_unique<TMore>();
    return *More;
  }
};

// The columns a sort has compared so far: the format each asked for and its cells.
struct TDavEvadurAvuz::TSortCache {
  struct TColumn {
    TSortStyle Style = ssAutomatic;
    std::string Prefix, Suffix;
    std::vector<TSortCell> Cells;
  };
  std::unordered_map<int, TColumn> Columns;
  // The column asked for last (most comparisons ask for the same one again).
  int LastKey = 0;
  TColumn* Last = nullptr;
};

namespace {

int Sign(int Value) { return (Value > 0) - (Value < 0); }
int CompareValues(double A, double B) { return A > B ? 1 : (A == B ? 0 : -1); }

// The byte at I of S with the text upper-cased: Latin a-z and the Cyrillic letters (two
// bytes in UTF-8 both before and after, so the offsets of both texts stay in step).
inline unsigned char FoldedByte(std::string_view S, size_t I) {
  const unsigned char c = static_cast<unsigned char>(S[I]);
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  unsigned char lead, cont;
  bool second = false;
  if ((c == 0xD0 || c == 0xD1) && I + 1 < S.size() && (static_cast<unsigned char>(S[I + 1]) & 0xC0) == 0x80) {
    lead = c;
    cont = static_cast<unsigned char>(S[I + 1]);
  } else if ((c & 0xC0) == 0x80 && I > 0 && (S[I - 1] == '\xD0' || S[I - 1] == '\xD1')) {
    lead = static_cast<unsigned char>(S[I - 1]);
    cont = c;
    second = true;
  } else {
    return c;
  }
  unsigned cp = (unsigned(lead & 0x1F) << 6) | (cont & 0x3F);
  if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;
  else if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;
  return second ? static_cast<unsigned char>(0x80 | (cp & 0x3F)) : static_cast<unsigned char>(0xC0 | (cp >> 6));
}

// Bytes compared with the letters taken as capitals; equal texts then by their bytes.
int CompareNoCase(std::string_view A, std::string_view B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    if (A[i] == B[i] && static_cast<unsigned char>(A[i]) < 0x80) continue;
    unsigned char a = FoldedByte(A, i), b = FoldedByte(B, i);
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  return Sign(A.compare(B));
}

// A number as the run-time library's Val reads it: leading blanks, a sign, digits with one
// '.', an exponent, nothing after. A text that does not read is not converted and keeps
// the number read before the fault, with its sign and decimal point ("3.5kg" is 3.5).
bool ValFloat(std::string_view S, double& Value) {
  size_t i = S.find_first_not_of(' ');
  if (i == std::string::npos) i = S.size();
  size_t start = i;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
  int count = 0;
  auto readDigits = [&] {
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
      ++i;
      ++count;
    }
  };
  readDigits();
  if (i < S.size() && S[i] == '.') {
    ++i;
    readDigits();
  }
  const size_t mantissaEnd = i;
  bool ok = count > 0, exponentPart = false, tinyExponent = false;
  if (ok && i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
    exponentPart = true;
    ++i;
    tinyExponent = i < S.size() && S[i] == '-';
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
    size_t exponent = i;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') ++i;
    ok = i > exponent;
  }
  const char* first = S.data() + start;
  if (start < S.size() && *first == '+') ++first;
  if (!ok || i != S.size()) {
    Value = 0;
    if (count > 0) {
      // The sign, digits and point before the fault (an exponent without digits dropped).
      size_t stop = mantissaEnd;
      std::from_chars(first, S.data() + stop, Value);
    }
    return false;
  }
  const bool negative = *first == '-';
  if (!exponentPart && count <= 15) {
    // At most fifteen digits hold exactly in a double, as does the power of ten that the
    // decimals divide by: one division rounds as the full conversion does.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t digits = 0;
    int decimals = 0;
    bool point = false;
    for (const char* c = first + negative; c != S.data() + mantissaEnd; ++c) {
      if (*c == '.') {
        point = true;
        continue;
      }
      digits = digits * 10 + uint64_t(*c - '0');
      decimals += point;
    }
    Value = double(digits) / kPowers[decimals];
    if (negative) Value = -Value;
    return true;
  }
  auto [end, error] = std::from_chars(first, S.data() + S.size(), Value);
  if (error == std::errc::result_out_of_range) {
    // Out of range: infinite when the number is at least one, zero when it is below (the
    // two limits lie hundreds of powers of ten from one).
    long magnitude = 0, exponent = 0;
    bool point = false, leading = true;
    const char* c = first + negative;
    for (; c != S.data() + mantissaEnd; ++c) {
      if (*c == '.') {
        point = true;
      } else if (leading && *c == '0') {
        if (point) --magnitude;
      } else {
        leading = false;
        if (!point) ++magnitude;
      }
    }
    for (c = S.data() + mantissaEnd; c != S.data() + S.size(); ++c)
      if (*c >= '0' && *c <= '9' && exponent < 100000) exponent = exponent * 10 + (*c - '0');
    if (tinyExponent) exponent = -exponent;
    Value = (negative ? -1 : 1) * (magnitude + exponent > 0 ? HUGE_VAL : 0.0);
  }
  return true;
}

// The number in a cell text for ssNumeric (Financial false) and ssFinancial.
bool SortNumber(std::string_view Text, const std::string& Prefix, const std::string& Suffix, bool Financial,
                double& Value) {
  const TFormatSettings& fs = FormatSettings();
  // Nothing to take out or replace: the text is read where it stands.
  if (Prefix.empty() && Suffix.empty() && !Financial &&
      (fs.DecimalSeparator == '.' || Text.find(fs.DecimalSeparator) == std::string_view::npos)) {
    if (ValFloat(Text, Value)) return true;
    if (!Text.empty()) return false;
    Value = 0;
    return true;
  }
  std::string s(Text);
  if (!Prefix.empty()) {
    size_t p = s.find(Prefix);
    if (p != std::string::npos) s.erase(p, Prefix.size());
  }
  if (!Suffix.empty()) {
    size_t p = s.find(Suffix);
    if (p != std::string::npos) s.erase(p, Suffix.size());
  }
  if (Financial) s.erase(std::remove(s.begin(), s.end(), fs.ThousandSeparator), s.end());
  if (fs.DecimalSeparator != '.') {
    size_t p = s.find(fs.DecimalSeparator);
    if (p != std::string::npos) s[p] = '.';
  }
  if (ValFloat(s, Value)) return true;
  if (!Text.empty()) return false;
  Value = 0;  // an empty cell counts as 0
  return true;
}

// Whether IsType reads a text as a number (atNumeric, atFloat or atScientific). Digits
// with at most one decimal separator are one at once, and a text holding a character that
// no number may hold (a letter other than an exponent, a blank) is none; the rest is left
// to IsType.
bool IsNumberText(std::string_view T, const TFormatSettings& Fs) {
  if (T.empty()) return false;
  const char ds = Fs.DecimalSeparator, ts = Fs.ThousandSeparator;
  auto digit = [](char C) { return C >= '0' && C <= '9'; };
  auto signOrExponent = [](char C) { return C == '-' || C == '+' || C == 'e' || C == 'E'; };
  bool plain = ds != ts && !digit(ds) && !digit(ts) && !signOrExponent(ds);
  int points = 0;
  for (char c : T) {
    if (digit(c)) continue;
    if (c == ds) {
      ++points;
      continue;
    }
    if (c == ts || signOrExponent(c)) {
      plain = false;
      continue;
    }
    return false;
  }
  if (plain && points <= 1) return true;
  const TAutoType t = IsType(std::string(T));
  return t == atNumeric || t == atFloat || t == atScientific;
}

// Whether a text starts like a date: a date separator at the second or third character,
// between two digits.
bool DateShaped(std::string_view T, char Separator) {
  size_t p = T.find(Separator);
  if (p == std::string_view::npos || p < 1 || p > 2 || p + 1 >= T.size()) return false;
  auto digit = [](char C) { return C >= '0' && C <= '9'; };
  return digit(T[p - 1]) && digit(T[p + 1]);
}

double SortDate(const std::string& Text, TSortStyle Style) {
  if (Text.empty()) return 0;
  try {
    switch (Style) {
      case ssShortDateEU: return StrToShortDateEU(Text);
      case ssShortDateUS: return StrToShortdateUS(Text);
      default: return StrToDateTime(Text);
    }
  } catch (const Exception&) {
    return 0;
  }
}

// The quicksort of row numbers that decides a sort's order. Cmp(a, b) answers as
// CompareLine does; a row goes behind another when Cmp(row, other) equals SortSign. Rows
// that compare equal are left where the partitioning meets them. A range that partitions
// badly again and again is finished by a merge sort, so no input costs more than
// n log n comparisons.
template <class TCmp>
class TRowOrder {
public:
  TRowOrder(TLargeVector<int>& Order, TCmp& Cmp, int SortSign, bool SwapEqual)
      : FOrder(Order), FCmp(Cmp), FSign(SortSign), FSwapEqual(SwapEqual) {}

  void Sort() {
    int n = static_cast<int>(FOrder.size());
    int depth = 16;
    for (int k = n; k > 1; k >>= 1) depth += 2;
    Partition(0, n - 1, depth);
  }

private:
  void Partition(int L, int R, int Depth) {
    auto& p = FOrder;
    while (L < R) {
      if (Depth-- == 0) {
        MergeSort(L, R);
        return;
      }
      int pivot = p[size_t((L + R) / 2)];
      int i = L, j = R;
      do {
        while (i < R && FCmp(pivot, p[size_t(i)]) == FSign) ++i;
        while (j > L && FCmp(p[size_t(j)], pivot) == FSign) --j;
        if (i <= j) {
          if (i != j && (FSwapEqual || FCmp(p[size_t(i)], p[size_t(j)]) != 0)) std::swap(p[size_t(i)], p[size_t(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      // The smaller side recurses, the larger one loops: the stack stays shallow.
      if (j - L < R - i) {
        if (L < j) Partition(L, j, Depth);
        L = i;
      } else {
        if (i < R) Partition(i, R, Depth);
        R = j;
      }
    }
  }

  // Stable, and safe with comparisons that do not order consistently.
  void MergeSort(int L, int R) {
    TLargeVector<int> buffer(size_t(R - L + 1));
    for (int width = 1; width <= R - L; width *= 2) {
      for (int lo = L; lo <= R - width; lo += 2 * width) {
        int mid = lo + width, hi = std::min(lo + 2 * width - 1, R);
        int a = lo, b = mid, k = 0;
        while (a < mid && b <= hi)
          buffer[size_t(k++)] = FCmp(FOrder[size_t(a)], FOrder[size_t(b)]) == FSign ? FOrder[size_t(b++)]
                                                                                    : FOrder[size_t(a++)];
        while (a < mid) buffer[size_t(k++)] = FOrder[size_t(a++)];
        while (b <= hi) buffer[size_t(k++)] = FOrder[size_t(b++)];
        std::copy(buffer.begin(), buffer.begin() + k, FOrder.begin() + lo);
      }
    }
  }

  TLargeVector<int>& FOrder;
  TCmp& FCmp;
  int FSign;
  bool FSwapEqual;
};

// From this many rows on, text keys are ordered by their heads in byte passes; up to
// kBucketRows, number keys are ordered by buckets (beyond, the copies between the levels
// cost more than a merge sort).
constexpr size_t kRadixRows = 1024, kBucketRows = 65536;

// Orders the N entries at Entries by their Head member, stably: the least significant byte
// first, one pass for each byte in which the heads differ. Descending puts the greatest
// heads first.
template <class TEntry>
void RadixSortByHead(TEntry* Entries, size_t n, bool Descending) {
  const uint64_t flip = Descending ? ~uint64_t(0) : 0;
  uint64_t all = ~uint64_t(0), any = 0;
  for (const TEntry* e = Entries; e != Entries + n; ++e) {
    all &= e->Head;
    any |= e->Head;
  }
  const uint64_t differ = all ^ any;
  int shifts[8], passes = 0;
  for (int b = 0; b < 8; ++b)
    if ((differ >> (8 * b)) & 0xFF) shifts[passes++] = 8 * b;
  if (passes == 0) return;
  std::vector<size_t> counts(size_t(passes) * 256, 0);
  for (const TEntry* e = Entries; e != Entries + n; ++e)
    for (int p = 0; p < passes; ++p) ++counts[size_t(p) * 256 + (((e->Head ^ flip) >> shifts[p]) & 0xFF)];
  TLargeVector<TEntry> buffer(n);
  TEntry* from = Entries;
  TEntry* to = buffer.data();
  for (int p = 0; p < passes; ++p) {
    size_t* at = &counts[size_t(p) * 256];
    size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      const size_t count = at[v];
      at[v] = sum;
      sum += count;
    }
    for (size_t i = 0; i < n; ++i) to[at[((from[i].Head ^ flip) >> shifts[p]) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != Entries) std::copy(from, from + n, Entries);
}

// Orders [First, Last) by the Key member, stably: into buckets by the eight bits that
// follow the highest bit in which the keys differ, then each bucket the same way (keys
// that are all equal are done; a few are placed one by one). Buffer holds Last - First.
template <class TEntry>
void SortByKey(TEntry* First, TEntry* Last, TEntry* Buffer) {
  const size_t n = size_t(Last - First);
  if (n <= 16) {
    for (size_t i = 1; i < n; ++i) {
      const TEntry e = First[i];
      size_t j = i;
      for (; j > 0 && e.Key < First[j - 1].Key; --j) First[j] = First[j - 1];
      First[j] = e;
    }
    return;
  }
  uint64_t all = ~uint64_t(0), any = 0;
  for (const TEntry* e = First; e != Last; ++e) {
    all &= e->Key;
    any |= e->Key;
  }
  if (all == any) return;
  const int shift = std::max(63 - std::countl_zero(all ^ any) - 7, 0);
  size_t ends[257] = {};
  for (const TEntry* e = First; e != Last; ++e) ++ends[((e->Key >> shift) & 0xFF) + 1];
  for (int v = 1; v <= 256; ++v) ends[v] += ends[v - 1];
  for (const TEntry* e = First; e != Last; ++e) Buffer[ends[(e->Key >> shift) & 0xFF]++] = *e;
  std::copy(Buffer, Buffer + n, First);
  size_t start = 0;
  for (int v = 0; v < 256 && start < n; ++v) {
    if (ends[v] - start > 1) SortByKey(First + start, First + ends[v], Buffer + start);
    start = ends[v];
  }
}

// A number as a key that orders as the numbers do (zero of either sign as one); the
// greatest first when Descending.
uint64_t NumberKey(double Value, bool Descending) {
  if (Value == 0) Value = 0;
  const uint64_t bits = std::bit_cast<uint64_t>(Value);
  const uint64_t key = bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
  return Descending ? ~key : key;
}

// Moves the texts and cell objects of columns FirstCol..LastCol from row Src[k] to row
// Dest[k]; cell properties learn their new row.
void MoveCells(TStringGrid& Grid, std::span<const int> Dest, std::span<const int> Src, int FirstCol,
               int LastCol) {
  size_t n = Dest.size();
  std::vector<std::string> texts(n);
  std::vector<TObject*> objects(n);
  // Node levels kept as row marks go with column 0 (setting its objects ends them).
  std::vector<int> levels;
  auto* base = FirstCol == 0 ? dynamic_cast<TBaseGrid*>(&Grid) : nullptr;
  if (base && base->HasRowMarks()) {
    levels.resize(n);
    for (size_t k = 0; k < n; ++k) levels[k] = base->RowMark(Src[k]);
  }
  // One repaint for the whole move instead of one per cell.
  TStrings* batch = Grid.Rows(0);
  batch->BeginUpdate();
  try {
    for (int c = FirstCol; c <= LastCol; ++c) {
      for (size_t k = 0; k < n; ++k) {
        texts[k] = Grid.Cells(c, Src[k]);
        objects[k] = Grid.Objects(c, Src[k]);
      }
      for (size_t k = 0; k < n; ++k) {
        Grid.SetCells(c, Dest[k], texts[k]);
        Grid.SetObjects(c, Dest[k], objects[k]);
        if (auto* props = dynamic_cast<TCellProperties*>(objects[k])) props->OwnerRow = Dest[k];
      }
    }
    for (size_t k = 0; k < levels.size(); ++k)
      if (levels[k] > 0) base->SetRowNodeLevel(Dest[k], levels[k] - 1);
  } catch (...) {
    batch->EndUpdate();
    throw;
  }
  batch->EndUpdate();
}

// Moves whole rows from Src[k] to Dest[k] (a permutation of rows inside the grid) by
// their handles in the store: texts, objects and heights go without copying a cell; the
// first column stays in place when KeepFirstColumn is set. Cell properties learn their
// new row (in the Columns real columns). False (nothing done) when some row lies outside
// the grid.
bool MoveWholeRows(TBaseGrid& Grid, std::span<const int> Dest, std::span<const int> Src, int Columns,
                   bool KeepFirstColumn) {
  auto inside = [&Grid](std::span<const int> Rows) {
    return std::all_of(Rows.begin(), Rows.end(), [&Grid](int R) { return R >= 0 && R < Grid.RowCount(); });
  };
  if (!inside(Dest) || !inside(Src)) return false;
  Grid.PermuteRowSlots(Dest, Src, true);
  // The first column goes back: row Src[k] takes it from row Dest[k].
  if (KeepFirstColumn) MoveCells(Grid, Src, Dest, 0, 0);
  if (Grid.CellPropertiesCreated())
    for (int r : Dest)
      for (int c = 0; c < Columns; ++c)
        if (auto* props = dynamic_cast<TCellProperties*>(Grid.Objects(c, r))) props->OwnerRow = r;
  return true;
}

void MoveRowHeights(TCustomGrid& Grid, std::span<const int> Dest, std::span<const int> Src) {
  TLargeVector<int> heights(Dest.size());
  for (size_t k = 0; k < Dest.size(); ++k) heights[k] = Grid.RowHeights(Src[k]);
  for (size_t k = 0; k < Dest.size(); ++k)
    if (Grid.RowHeights(Dest[k]) != heights[k]) Grid.SetRowHeights(Dest[k], heights[k]);
}

// The rows that change place when rows Left.. take the order Order.
void MovesOf(const TLargeVector<int>& Order, int Left, TLargeVector<int>& Dest, TLargeVector<int>& Src) {
  size_t moves = 0;
  for (size_t k = 0; k < Order.size(); ++k) moves += Order[k] != Left + int(k);
  Dest.reserve(Dest.size() + moves);
  Src.reserve(Src.size() + moves);
  for (size_t k = 0; k < Order.size(); ++k)
    if (Order[k] != Left + int(k)) {
      Dest.push_back(Left + int(k));
      Src.push_back(Order[k]);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Comparisons.
void TDavEvadurAvuz::GetColFormat(int ACol, TSortStyle& AStyle, std::string& aPrefix, std::string& aSuffix) {
  if (OnGetFormat) OnGetFormat(this, ACol, AStyle, aPrefix, aSuffix);
}

std::string TDavEvadurAvuz::SortText(int ACol, int ARow) {
  if (SortSettings()->SortOnVirtualCells) return GetCellEx(ACol, ARow);
  TPoint b = BaseCell(ACol, ARow);
  return GetGridCell(b.X, b.Y);
}

int TDavEvadurAvuz::SortImageIndex(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Bitmap and icon cells keep no picture object here to tell apart: they sort as cells
  // without an image.
  return g && g->CellType == ctImageList ? g->CellIndex : -1;
}

int TDavEvadurAvuz::Compare(int ACol, int ARow1, int ARow2, TSortDirection Dir) {
  TSortSettings* s = SortSettings();
  TSortStyle start = s->AutoFormat ? ssAutomatic : (s->IgnoreCase ? ssAlphaNoCase : ssAlphabetic);
  if (FSortCache && ARow1 >= 0 && ARow2 >= 0 && ARow1 < RowCount() && ARow2 < RowCount()) {
    if (!FSortCache->Last || FSortCache->LastKey != ACol) {
      auto found = FSortCache->Columns.find(ACol);
      if (found == FSortCache->Columns.end()) {
        TSortCache::TColumn column;
        column.Style = start;
        GetColFormat(ACol, column.Style, column.Prefix, column.Suffix);
        column.Cells.resize(size_t(RowCount()));
        found = FSortCache->Columns.emplace(ACol, std::move(column)).first;
      }
      FSortCache->LastKey = ACol;
      FSortCache->Last = &found->second;
    }
    TSortCache::TColumn& column = *FSortCache->Last;
    auto cell = [&](int ARow) -> TSortCell& {
      TSortCell& c = column.Cells[size_t(ARow)];
      if (!c.Loaded) {
        c.Text = SortText(ACol, ARow);
        c.Loaded = true;
      }
      return c;
    };
    TSortCell& c1 = cell(ARow1);
    TSortCell& c2 = cell(ARow2);
    return CompareCells(ACol, ARow1, ARow2, Dir, column.Style, column.Prefix, column.Suffix, c1, c2);
  }
  TSortStyle style = start;
  std::string prefix, suffix;
  GetColFormat(ACol, style, prefix, suffix);
  TSortCell c1, c2;
  c1.Text = SortText(ACol, ARow1);
  c2.Text = SortText(ACol, ARow2);
  return CompareCells(ACol, ARow1, ARow2, Dir, style, prefix, suffix, c1, c2);
}

int TDavEvadurAvuz::CompareCells(int ACol, int ARow1, int ARow2, TSortDirection Dir, TSortStyle Style,
                                 const std::string& Prefix, const std::string& Suffix, TSortCell& C1,
                                 TSortCell& C2) {
  TSortSettings* s = SortSettings();
  const std::string& t1 = C1.Text;
  const std::string& t2 = C2.Text;
  auto isNumber = [](TSortCell& C) {
    if (C.IsNumber < 0) {
      TAutoType t = IsType(C.Text);
      C.IsNumber = t == atNumeric || t == atFloat || t == atScientific;
    }
    return C.IsNumber == 1;
  };
  TSortStyle style = Style;
  if (style == ssAutomatic) {
    if (C1.IsCheckBox < 0) {
      TCellGraphic* g = GetCellGraphic(ACol, ARow1);
      TCellType t = g ? g->CellType : ctNone;
      C1.IsCheckBox = t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
    }
    if (C1.IsCheckBox) {
      style = ssCheckBox;
    } else if (isNumber(C1)) {
      style = ssNumeric;
    } else {
      style = s->IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
      if (C1.DateShape < 0) C1.DateShape = DateShaped(t1, FormatSettings().DateSeparator);
      if (C1.DateShape) {
        if (C2.HasDateSeparator < 0) C2.HasDateSeparator = t2.find(FormatSettings().DateSeparator) != std::string::npos;
        if (C2.HasDateSeparator) style = ssDate;
      }
    }
  } else if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    bool numbers = isNumber(C1) && isNumber(C2);
    style = numbers ? ssNumeric : (style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase);
  }

  int result = 1;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase: result = Sign(t1.compare(t2)); break;
    case ssAlphaNoCase: result = CompareNoCase(t1, t2); break;
    case ssAnsiAlphaCase: result = Sign(AnsiCompareStr(t1, t2)); break;
    case ssAnsiAlphaNoCase: result = Sign(AnsiCompareText(t1, t2)); break;
    case ssNumeric:
    case ssFinancial: {
      size_t f = style == ssFinancial;
      for (TSortCell* c : {&C1, &C2})
        if (c->NumberState[f] < 0) c->NumberState[f] = SortNumber(c->Text, Prefix, Suffix, f == 1, c->Number[f]);
      result = C1.NumberState[f] == 0 && C2.NumberState[f] == 0 ? 0 : CompareValues(C1.Number[f], C2.Number[f]);
      break;
    }
    case ssDate:
    case ssShortDateEU:
    case ssShortDateUS: {
      size_t d = style == ssDate ? 0 : (style == ssShortDateEU ? 1 : 2);
      for (TSortCell* c : {&C1, &C2})
        if (!c->GetMore().DateKnown[d]) {
          c->More->Date[d] = SortDate(c->Text, style);
          c->More->DateKnown[d] = true;
        }
      result = CompareValues(C1.More->Date[d], C2.More->Date[d]);
      break;
    }
    case ssCustom:
      result = 0;
      if (OnCustomCompare) {
        result = 1;
        OnCustomCompare(this, t1, t2, result);
        result = Sign(result);
      }
      break;
    case ssRaw:
      result = 0;
      if (OnRawCompare) {
        result = 1;
        OnRawCompare(this, ACol, ARow1, ARow2, result);
        result = Sign(result);
      }
      break;
    case ssHTML:
      for (TSortCell* c : {&C1, &C2})
        if (!c->GetMore().StrippedKnown) {
          c->More->Stripped = DecodeEntities(HTMLStrip(c->Text));
          c->More->StrippedKnown = true;
        }
      result = Sign(C1.More->Stripped.compare(C2.More->Stripped));
      break;
    case ssImages: {
      int a = SortImageIndex(ACol, ARow1), b = SortImageIndex(ACol, ARow2);
      result = a > b ? 1 : (a == b ? 0 : -1);
      break;
    }
    case ssCheckBox: {
      bool a = false, b = false;
      GetCheckBoxState(ACol, ARow1, a);
      GetCheckBoxState(ACol, ARow2, b);
      result = a == b ? 0 : (a ? 1 : -1);
      break;
    }
    case ssUnicode:
      result = Sign(AnsiCompareText(Utf16ToUtf8(DecodeWideStr(t1)), Utf16ToUtf8(DecodeWideStr(t2))));
      break;
    default: break;
  }

  // Blank cells go to the chosen end whichever way the rows are sorted.
  if (s->IgnoreBlanks && t1.empty() != t2.empty()) {
    int blankSide = (s->BlankPos == blFirst ? -1 : 1) * (Dir == sdAscending ? 1 : -1);
    result = t1.empty() ? blankSide : -blankSide;
  }
  return result;
}

int TDavEvadurAvuz::CompareLine(int ACol, int ARow1, int ARow2) {
  TSortSettings* s = SortSettings();
  int columns = FSortColumns > 0 ? FSortColumns : ColCount();
  for (;;) {
    int result = IsIgnoredColumn(ACol) ? 0 : Compare(ACol, ARow1, ARow2, s->Direction);
    if (result != 0 || !s->Full || ACol > columns - 2) return result;
    ++ACol;
  }
}

int TDavEvadurAvuz::CompareLineIndexed(int Index, int ARow1, int ARow2) {
  TSortSettings* s = SortSettings();
  for (;;) {
    int column = FSortIndexes->GetSortColumns(Index);
    bool ascending = FSortIndexes->GetSortDirections(Index);
    int result = IsIgnoredColumn(column) ? 0 : Compare(column, ARow1, ARow2, ascending ? sdAscending : sdDescending);
    if (result == 0 && s->Full && Index < FSortIndexes->Count() - 1) {
      ++Index;
      continue;
    }
    return ascending ? result : -result;
  }
}

bool TDavEvadurAvuz::SortLine(int ACol, int ARow1, int ARow2) {
  int sign = SortSettings()->Direction == sdAscending ? 1 : -1;
  for (;;) {
    int c = Compare(ACol, ARow1, ARow2, SortSettings()->Direction);
    if (c == sign) {
      SortSwapRows(ARow1, ARow2);
      return true;
    }
    if (c != 0 || ACol >= TotalColCount() - 1) return false;
    ++ACol;
  }
}

// ---------------------------------------------------------------------------------------
// Ordering and moving rows.

void TDavEvadurAvuz::InitSortXRef() {
  FSortList->Clear();
  FSortList->SetCapacity(RowCount());
  for (int r = 0; r < RowCount(); ++r) FSortList->Add(r);
}

// The common case of a sort on a column whose cells all give the same kind of key, texts
// or numbers, with no handler to ask: each cell is read and converted once, and the
// quicksort compares the keys instead of the cells (equal keys go on to the next columns
// as before, so the order is the same).
//
// The keys of one column for some rows, or Kind -1 when the column cannot be keyed for
// them (a handler, blanks placed apart, check boxes, dates, mixed or unreadable numbers).
struct TDavEvadurAvuz::TSortKeys {
  int Kind = -1;  // 0 texts, 1 texts without case, 2 numbers; -1 the full comparison
  // The texts: the stored ones, read in place, when InPlace; else copies.
  bool InPlace = false;
  std::vector<std::string> Owned;
  TLargeVector<double> Values;
};

// The numbers of one column read ahead for the rows of many runs of equal keys, in the
// order the rows lie in the store: sorting the runs one by one would visit the store in
// their order, a jump for every row. By row - Left: State 0 not read, 1 a number of an
// automatic column (Value holds it), 2 anything else (the run takes the usual way).
struct TDavEvadurAvuz::TSortNumbersAhead {
  struct TValue {
    double Value;
    unsigned char State;
  };
  int Col = -1;
  std::string Prefix, Suffix;
  TLargeVector<TValue> Rows;
};

// One keyed sort of the rows Order holds (Left the first of them) on column Key and the
// columns after it.
struct TDavEvadurAvuz::TKeyedSort {
  TLargeVector<int>& Order;
  int Key = 0, Left = 0;
  TSortSettings* S = nullptr;
  int Columns = 0;
  // A row goes before another when the comparison answers the opposite of the sort's
  // sign; equal rows keep their order.
  int Before = -1;
  TSortNumbersAhead* NumbersAhead = nullptr;
};

// The keys of column ACol for the rows Rows[0..N).
void TDavEvadurAvuz::KeyColumn(TKeyedSort& K, int ACol, const int* Rows, size_t N, TSortKeys& k) {
  k = TSortKeys{};
  TSortSettings* s = SortSettings();
  TSortStyle style = s->AutoFormat ? ssAutomatic : (s->IgnoreCase ? ssAlphaNoCase : ssAlphabetic);
  std::string prefix, suffix;
  GetColFormat(ACol, style, prefix, suffix);
  if (const TSortNumbersAhead* a = K.NumbersAhead;
      a && a->Col == ACol && style == ssAutomatic && a->Prefix == prefix && a->Suffix == suffix) {
    k.Values.resize(N);
    size_t i = 0;
    for (; i < N; ++i) {
      const TSortNumbersAhead::TValue& v = a->Rows[size_t(Rows[i] - K.Left)];
      if (v.State != 1) break;
      k.Values[i] = v.Value;
    }
    if (i == N) {
      k.Kind = 2;
      return;
    }
    k.Values.clear();
  }
  // No cell has properties here: every cell is its own base cell and has no graphic.
  // The texts stay in place while the order is decided unless a comparison handler,
  // which may change cells, runs for a later column.
  const bool inPlace = (s->SortOnVirtualCells ? ShowsStoredTexts() : !CellPropertiesCreated()) &&
                       !OnCustomCompare && !OnRawCompare;
  k.InPlace = inPlace;
  if (!inPlace) {
    k.Owned.resize(N);
    for (size_t i = 0; i < N; ++i) {
      const int row = Rows[i];
      if (style == ssAutomatic) {
        TCellGraphic* g = GetCellGraphic(ACol, row);
        if (g && g->CellType != ctNone) {
          k = TSortKeys{};
          return;
        }
      }
      k.Owned[i] = SortText(ACol, row);
    }
  }
  auto text = [&](size_t I) -> std::string_view { return inPlace ? CellText(ACol, Rows[I]) : k.Owned[I]; };
  if (style == ssAutomatic) {
    size_t numbers = 0;
    const TFormatSettings& fs = FormatSettings();
    for (size_t i = 0; i < N; ++i) {
      const std::string_view t = text(i);
      if (IsNumberText(t, fs)) ++numbers;
      else if (DateShaped(t, fs.DateSeparator)) {
        k = TSortKeys{};
        return;
      }
    }
    if (numbers != 0 && numbers != N) {
      k = TSortKeys{};
      return;
    }
    style = numbers == N ? ssNumeric : (s->IgnoreCase ? ssAlphaNoCase : ssAlphabetic);
  }
  if (style == ssNumeric) {
    k.Values.resize(N);
    for (size_t i = 0; i < N; ++i)
      if (!SortNumber(text(i), prefix, suffix, false, k.Values[i])) {
        k = TSortKeys{};
        return;
      }
    k.Owned.clear();
    k.Kind = 2;
  } else if (style == ssAlphabetic || style == ssAlphaCase) {
    k.Kind = 0;
  } else if (style == ssAlphaNoCase) {
    k.Kind = 1;
  }
}

// Orders the rows Order by their keys of column Key and the columns after it. False when
// the column needs the full comparison; Order is then untouched.
bool TDavEvadurAvuz::SortedByKeys(TLargeVector<int>& Order, int Key, int Left) {
  TSortSettings* s = SortSettings();
  if (OnGetFormat || s->IgnoreBlanks || IsIgnoredColumn(Key) || Order.size() < 2) return false;
  TKeyedSort K{Order, Key, Left, s, TotalColCount(), s->Direction == sdAscending ? -1 : 1, nullptr};
  return SortOnKeys(K, Key, 0, Order.size());
}

// Sorts Order[From..To), rows equal on the columns before Col, on column Col: its keys
// are read once and sorted next to their rows, then each run of equal keys is sorted
// on the next column the same way. This gives the order of one sort comparing the
// columns in turn, and reads a later column only for the rows that need it. False
// when the first column cannot be keyed (Order is then untouched).
bool TDavEvadurAvuz::SortOnKeys(TKeyedSort& K, int Col, size_t From, size_t To) {
  TLargeVector<int>& Order = K.Order;
  const int before = K.Before;
  const size_t n = To - From;
  TSortKeys k;
  if (!IsIgnoredColumn(Col)) KeyColumn(K, Col, Order.data() + From, n, k);
  const auto first = Order.begin() + std::ptrdiff_t(From), last = Order.begin() + std::ptrdiff_t(To);
  if (k.Kind < 0) {
    if (Col == K.Key) return false;
    std::stable_sort(first, last, [&](int A, int B) { return CompareLine(Col, A, B) == before; });
    return true;
  }
  if (k.Kind == 2) SortNumberKeys(K, Col, From, n, k);
  else SortTextKeys(K, Col, From, To, k);
  return true;
}

// The sorted entries back into Order[From..From + N), then, when more columns take part,
// each run of entries with the same key sorted on the next column.
template <class TEntries, class TRowOf, class TSame>
void TDavEvadurAvuz::SortRunsOn(TKeyedSort& K, int Col, size_t From, size_t n, TEntries& Entries, TRowOf RowOf,
                                TSame Same) {
  TLargeVector<int>& Order = K.Order;
  TSortSettings* s = K.S;
  for (size_t i = 0; i < n; ++i) Order[From + i] = RowOf(Entries[i]);
  if (!(s->Full && Col <= K.Columns - 2)) return;
  std::vector<std::pair<size_t, size_t>> runs;
  size_t inRuns = 0;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && Same(Entries[i], Entries[j])) ++j;
    if (j - i > 1) {
      runs.emplace_back(From + i, From + j);
      inRuns += j - i;
    }
    i = j;
  }
  TSortNumbersAhead ahead;
  TSortNumbersAhead* outer = K.NumbersAhead;
  bool automatic = false;
  if (inRuns >= 4096 && s->AutoFormat && !IsIgnoredColumn(Col + 1)) {
    TSortStyle style = ssAutomatic;
    GetColFormat(Col + 1, style, ahead.Prefix, ahead.Suffix);
    automatic = style == ssAutomatic;
  }
  if (automatic) {
    ReadNumbersAhead(K, Col + 1, runs, ahead);
    K.NumbersAhead = &ahead;
  }
  try {
    for (const auto& [a, b] : runs) SortOnKeys(K, Col + 1, a, b);
  } catch (...) {
    K.NumbersAhead = outer;
    throw;
  }
  K.NumbersAhead = outer;
}

// The numbers of column Col for the rows of Runs, read in the order the rows lie in the
// store.
void TDavEvadurAvuz::ReadNumbersAhead(TKeyedSort& K, int Col, const std::vector<std::pair<size_t, size_t>>& Runs,
                                      TSortNumbersAhead& ahead) {
  TLargeVector<int>& Order = K.Order;
  TSortSettings* s = K.S;
  const int Left = K.Left;
  const size_t span = Order.size();
  ahead.Col = Col;
  ahead.Rows.assign(span, TSortNumbersAhead::TValue{0, 0});
  for (const auto& [a, b] : Runs)
    for (size_t k = a; k < b; ++k) ahead.Rows[size_t(Order[k] - Left)].State = 2;
  const bool graphics = CellPropertiesCreated() || (Col == 0 && FMouseActions->HotmailRowSelect());
  // Nothing runs between the reads: the stored texts may be read in place.
  const bool inPlace = s->SortOnVirtualCells ? ShowsStoredTexts() : !CellPropertiesCreated();
  const TFormatSettings& fs = FormatSettings();
  std::string copy;
  for (size_t at = 0; at < span; ++at) {
    TSortNumbersAhead::TValue& value = ahead.Rows[at];
    if (!value.State) continue;
    const int row = Left + int(at);
    if (graphics) {
      TCellGraphic* g = GetCellGraphic(Col, row);
      if (g && g->CellType != ctNone) continue;
    }
    std::string_view text;
    if (inPlace) {
      text = CellText(Col, row);
    } else {
      copy = SortText(Col, row);
      text = copy;
    }
    if (IsNumberText(text, fs) && SortNumber(text, ahead.Prefix, ahead.Suffix, false, value.Value))
      value.State = 1;
  }
}

// Rows Order[From..From + n) by the numbers of column Col.
void TDavEvadurAvuz::SortNumberKeys(TKeyedSort& K, int Col, size_t From, size_t n, TSortKeys& k) {
  TLargeVector<int>& Order = K.Order;
  const int before = K.Before;
  if (std::any_of(k.Values.begin(), k.Values.end(), [](double V) { return std::isnan(V); })) {
    // Not a number orders with nothing: the comparison itself decides.
    struct TEntry {
      double Value;
      int Row;
    };
    TLargeVector<TEntry> entries(n);
    for (size_t i = 0; i < n; ++i) entries[i] = {k.Values[i], Order[From + i]};
    std::stable_sort(entries.begin(), entries.end(), [before](const TEntry& X, const TEntry& Y) {
      return CompareValues(X.Value, Y.Value) == before;
    });
    SortRunsOn(K, Col, From, n, entries, [](const TEntry& X) { return X.Row; },
               [](const TEntry& X, const TEntry& Y) { return X.Value == Y.Value; });
    return;
  }
  struct TEntry {
    uint64_t Key;
    int Row;
  };
  TLargeVector<TEntry> entries(n), buffer(n <= kBucketRows ? n : 0);
  for (size_t i = 0; i < n; ++i) entries[i] = {NumberKey(k.Values[i], before == 1), Order[From + i]};
  if (n <= kBucketRows) SortByKey(entries.data(), entries.data() + n, buffer.data());
  else std::stable_sort(entries.begin(), entries.end(), [](const TEntry& X, const TEntry& Y) { return X.Key < Y.Key; });
  SortRunsOn(K, Col, From, n, entries, [](const TEntry& X) { return X.Row; },
             [](const TEntry& X, const TEntry& Y) { return X.Key == Y.Key; });
}

// Rows Order[From..To) by the texts of column Col. Eight bytes (upper-cased without case)
// as one number, the head, decide most comparisons; equal ones go on to the whole texts.
// The heads start as the first eight bytes; in a long run of texts that share them, the
// next eight.
void TDavEvadurAvuz::SortTextKeys(TKeyedSort& K, int Col, size_t From, size_t To, TSortKeys& k) {
  TLargeVector<int>& Order = K.Order;
  const int before = K.Before;
  const size_t n = To - From;
  const bool noCase = k.Kind == 1;
  // Sixteen bytes per row: the head, the key's index and its length.
  struct TEntry {
    uint64_t Head;
    uint32_t Index, Size;
  };
  const TLargeVector<int> rows(Order.begin() + std::ptrdiff_t(From), Order.begin() + std::ptrdiff_t(To));
  // The stored texts are looked up again when needed rather than kept for every row.
  auto texts = [this, &k, &rows, Col](uint32_t I) -> std::string_view {
    return k.InPlace ? std::string_view(CellText(Col, rows[I])) : std::string_view(k.Owned[I]);
  };
  auto headAt = [noCase](std::string_view T, size_t Offset) {
    uint64_t head = 0;
    for (size_t b = Offset; b < Offset + 8; ++b)
      head = (head << 8) | (b < T.size() ? (noCase ? FoldedByte(T, b) : static_cast<unsigned char>(T[b])) : 0u);
    return head;
  };
  TLargeVector<TEntry> entries(n);
  for (size_t i = 0; i < n; ++i) {
    std::string_view t = texts(uint32_t(i));
    entries[i] = {headAt(t, 0), uint32_t(i), uint32_t(std::min<size_t>(t.size(), UINT32_MAX))};
  }
  auto cmp = [noCase, &texts](const TEntry& X, const TEntry& Y) {
    if (X.Head != Y.Head) return X.Head < Y.Head ? -1 : 1;
    if (noCase) return CompareNoCase(texts(X.Index), texts(Y.Index));
    // Texts of eight bytes or fewer are whole in their heads: the shorter goes first.
    if (X.Size <= 8 && Y.Size <= 8) return X.Size == Y.Size ? 0 : (X.Size < Y.Size ? -1 : 1);
    return Sign(texts(X.Index).compare(texts(Y.Index)));
  };
  auto less = [&](const TEntry& X, const TEntry& Y) { return cmp(X, Y) == before; };
  // Whether two keys hold the same text.
  auto same = [&texts, noCase](const TEntry& X, const TEntry& Y) {
    if (X.Head != Y.Head || X.Size != Y.Size) return false;
    // Equal heads of equal texts of eight bytes or fewer hold the same bytes.
    return (!noCase && X.Size <= 8) || texts(X.Index) == texts(Y.Index);
  };
  // Orders entries [A, B), whose texts agree on their first Offset bytes, by their heads
  // taken at Offset: in a few byte passes when there are many, then each run of equal
  // heads on (unless its texts are all the same, as in long runs of equal keys).
  auto sortRange = [&](auto& Self, size_t A, size_t B, size_t Offset) -> void {
    const auto first = entries.begin() + std::ptrdiff_t(A);
    if (B - A < kRadixRows) {
      std::stable_sort(first, entries.begin() + std::ptrdiff_t(B), less);
      return;
    }
    RadixSortByHead(entries.data() + A, B - A, before == 1);
    for (size_t i = A; i < B;) {
      size_t j = i + 1;
      while (j < B && entries[j].Head == entries[i].Head) ++j;
      size_t m = i + 1;
      while (m < j && same(entries[i], entries[m])) ++m;
      if (m < j) {
        const auto from = entries.begin() + std::ptrdiff_t(i), to = entries.begin() + std::ptrdiff_t(j);
        // Texts that all hold the head's bytes share them, and any more bytes that they
        // all hold alike: the eight bytes after those decide, within the first 64 bytes;
        // beyond, whole texts are compared.
        if (Offset < 64 && std::all_of(from, to, [Offset](const TEntry& E) { return E.Size >= Offset + 8; })) {
          const std::string_view lead = texts(from->Index);
          size_t shared = std::min<size_t>(lead.size(), 64);
          for (auto e = from + 1; e != to && shared > Offset + 8; ++e) {
            const std::string_view t = texts(e->Index);
            const size_t most = std::min(shared, t.size());
            shared = size_t(std::mismatch(lead.begin(), lead.begin() + std::ptrdiff_t(most), t.begin()).first -
                            lead.begin());
          }
          const size_t next = std::max(Offset + 8, shared);
          for (auto e = from; e != to; ++e) e->Head = headAt(texts(e->Index), next);
          Self(Self, i, j, next);
        } else {
          std::stable_sort(from, to, less);
        }
      }
      i = j;
    }
  };
  sortRange(sortRange, 0, n, 0);
  SortRunsOn(K, Col, From, n, entries, [&rows](const TEntry& X) { return rows[X.Index]; }, same);
}

TLargeVector<int> TDavEvadurAvuz::SortedOrder(TSortKind Kind, int Key, int Left, int Right) {
  TLargeVector<int> order(static_cast<size_t>(Right - Left + 1));
  std::iota(order.begin(), order.end(), Left);
  // A handler may sort again while this order is decided: each sort keeps its own cache.
  TSortCache cache;
  TSortCache* outerCache = FSortCache;
  int outerColumns = FSortColumns;
  FSortCache = &cache;
  FSortColumns = TotalColCount();
  try {
    if (Kind == TSortKind::Column && SortedByKeys(order, Key, Left)) {
      // ordered by the keys
    } else if (Kind == TSortKind::Column) {
      auto cmp = [this, Key](int A, int B) { return CompareLine(Key, A, B); };
      int sign = SortSettings()->Direction == sdAscending ? 1 : -1;
      TRowOrder<decltype(cmp)>(order, cmp, sign, false).Sort();
    } else {
      // The keys carry their directions: the order is ascending in their sense.
      auto cmp = [this, Key](int A, int B) { return CompareLineIndexed(Key, A, B); };
      TRowOrder<decltype(cmp)>(order, cmp, 1, true).Sort();
    }
  } catch (...) {
    FSortCache = outerCache;
    FSortColumns = outerColumns;
    throw;
  }
  FSortCache = outerCache;
  FSortColumns = outerColumns;
  return order;
}

void TDavEvadurAvuz::SortRowRange(TSortKind Kind, int Key, int Left, int Right) {
  Left = std::max(Left, 0);
  Right = std::min(Right, RowCount() - 1);
  if (Right <= Left) return;
  if (Kind == TSortKind::Indexed && FSortIndexes->Count() == 0)
    throw EVezIdidError("No indexes specified for indexed sort");
  TLargeVector<int> order = SortedOrder(Kind, Key, Left, Right);
  TLargeVector<int> dest, src;
  MovesOf(order, Left, dest, src);
  // An indexed sort's column, for SingleColumn, is that of its first key.
  int column = Kind == TSortKind::Column ? Key : FSortIndexes->GetSortColumns(0);
  MoveSortRows(dest, src, column);
}

void TDavEvadurAvuz::MoveSortRows(std::span<const int> Dest, std::span<const int> Src, int SortColumn) {
  if (Dest.empty()) return;
  auto inside = [](std::span<const int> Rows, int Count) {
    return std::all_of(Rows.begin(), Rows.end(), [Count](int R) { return R >= 0 && R < Count; });
  };
  if (inside(Dest, FSortList->Count()) && inside(Src, FSortList->Count())) {
    TLargeVector<int> entries(Dest.size());
    for (size_t k = 0; k < Dest.size(); ++k) entries[k] = FSortList->GetInteger(Src[k]);
    for (size_t k = 0; k < Dest.size(); ++k) FSortList->SetInteger(Dest[k], entries[k]);
  }
  TSortSettings* s = SortSettings();
  if (s->SingleColumn && SortColumn >= 0) {
    MoveCells(*this, Dest, Src, SortColumn, SortColumn);
    return;
  }
  bool keepFirstColumn = s->NormalCellsOnly && FixedCols() > 0;
  if (!MoveWholeRows(*this, Dest, Src, TotalColCount(), keepFirstColumn)) {
    MoveCells(*this, Dest, Src, keepFirstColumn ? 1 : 0, TotalColCount() - 1);
    MoveRowHeights(*this, Dest, Src);
  }

  if (MouseActions()->DisjunctRowSelect() && Navigation()->MoveRowOnSort) {
    // The flags are kept by real row.
    std::vector<int> real;
    if (NumHiddenRows() > 0) {
      std::vector<bool> hidden(size_t(TotalRowCount()), false);
      for (int i = 0; i < FHiddenRows->Count(); ++i) {
        int idx = static_cast<TGridItem*>(FHiddenRows->Items(i))->Idx;
        if (idx >= 0 && idx < TotalRowCount()) hidden[size_t(idx)] = true;
      }
      for (int r = 0; r < TotalRowCount(); ++r)
        if (!hidden[size_t(r)]) real.push_back(r);
    }
    auto realRow = [&](int ARow) { return ARow < int(real.size()) ? real[size_t(ARow)] : ARow; };
    std::unordered_map<int, int> moved;
    int reach = 0;
    for (size_t k = 0; k < Dest.size(); ++k) {
      moved[realRow(Src[k])] = realRow(Dest[k]);
      reach = std::max({reach, realRow(Src[k]) + 1, realRow(Dest[k]) + 1});
    }
    if (int(FRowFlags.size()) < reach) FRowFlags.resize(size_t(reach), false);
    std::vector<bool> flags = FRowFlags;
    for (auto [from, to] : moved) FRowFlags[size_t(to)] = flags[size_t(from)];
    for (int i = 0; i < FSelectedRows->Count(); ++i) {
      auto found = moved.find(FSelectedRows->GetInteger(i));
      if (found != moved.end()) FSelectedRows->SetInteger(i, found->second);
    }
  }

  if (ShowModified()->Enabled() && FModifiedRows->Count() > 0) {
    int reach = *std::max_element(Dest.begin(), Dest.end()) + 1;
    while (FModifiedRows->Count() < reach) FModifiedRows->Add(0);
    std::vector<int> flags(Dest.size());
    for (size_t k = 0; k < Dest.size(); ++k) flags[k] = GetRowModified(Src[k]) ? 1 : 0;
    for (size_t k = 0; k < Dest.size(); ++k) FModifiedRows->SetInteger(Dest[k], flags[k]);
  }

  for (size_t k = 0; k < Dest.size(); ++k)
    if (Src[k] == FSortCurrentRow) {
      FSortCurrentRow = Dest[k];
      break;
    }
}

void TDavEvadurAvuz::SortSwapRows(int ARow1, int ARow2) {
  if (ARow1 == ARow2) return;
  if (ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount())
    throw EVezIdidError("Invalid row accessed");
  const int dest[] = {ARow1, ARow2}, src[] = {ARow2, ARow1};
  MoveSortRows(dest, src, SortSettings()->Column);
}

// ---------------------------------------------------------------------------------------
// The sort entry points.
void TDavEvadurAvuz::SortFrame(TSortKind Kind, bool Group) {
  TSortSettings* s = SortSettings();
  bool indexed = Kind == TSortKind::Indexed;
  if (indexed && FSortIndexes->Count() == 0) throw EVezIdidError("No indexes specified for indexed sort");
  if (!indexed && s->Column < 0) return;
  if (FSortList->Count() != RowCount()) InitSortXRef();
  if (!indexed && !Group) FSortIndexes->Clear();
  int topRow = TopRow();
  BeginUpdate();
  try {
    int oldRow = Row();
    FSortCurrentRow = oldRow;
    const int first = FixedRows(), last = RowCount() - FixedFooters() - 1;
    // A grid that holds nodes sorts within the nodes, each keeping its children.
    if (!Group && !HasNodes()) {
      SortRowRange(Kind, indexed ? 0 : s->Column, first, last);
    } else {
      // The children of each expanded node of the deepest level, two rows or more.
      int deepest = 0;
      for (int r = first; r <= last; ++r)
        if (IsNode(r)) deepest = std::max(deepest, GetNodeLevel(r));
      for (int r = first; r <= last; ++r) {
        if (!IsNode(r) || GetNodeState(r) || GetNodeLevel(r) != deepest) continue;
        const int end = std::min(r + GetNodeSpan(r) - 1, last);
        if (end - r >= 2) SortRowRange(Kind, indexed ? 0 : s->Column, r + 1, end);
      }
    }
    bool moveRow = Navigation()->MoveRowOnSort;
    // A plain sort leaves the current row alone under the disjunct row selection, which
    // the row setter would rebuild from the selection.
    if (moveRow && (indexed || Group || !MouseActions()->DisjunctRowSelect())) {
      if (FSortCurrentRow != Row() && FSortCurrentRow >= 0 && FSortCurrentRow < RowCount()) {
        TGridOptions options = Options(), withoutEditor = options;
        withoutEditor -= goAlwaysShowEditor;
        bool editorShown = options.Contains(goAlwaysShowEditor);
        if (editorShown) SetOptions(withoutEditor);
        try {
          SetRow(FSortCurrentRow);
        } catch (...) {
          if (editorShown) SetOptions(options);
          throw;
        }
        if (editorShown) SetOptions(options);
      }
      LastUpdatedRow = -1;
    }
    if (!indexed && !Group && OnRowUpdate && !moveRow) OnRowUpdate(this, oldRow, Row());
  } catch (...) {
    if (Navigation()->KeepScrollOnSort) SetTopRow(topRow);
    EndUpdate();
    throw;
  }
  if (Navigation()->KeepScrollOnSort) SetTopRow(topRow);
  EndUpdate();
  if (!indexed && !Group && SearchFooter()->Visible() && FSearchPanel && FSearchPanel->Visible())
    FSearchPanel->Invalidate();
}

void TDavEvadurAvuz::QSort() { SortFrame(TSortKind::Column); }

void TDavEvadurAvuz::QSortIndexed() { SortFrame(TSortKind::Indexed); }

void TDavEvadurAvuz::QSortGroup() { SortFrame(TSortKind::Column, true); }

void TDavEvadurAvuz::QSortGroupIndexed() { SortFrame(TSortKind::Indexed, true); }

void TDavEvadurAvuz::SortByColumn(int ACol) {
  if (RowCount() < 2) return;
  SortSettings()->Column = ACol;
  QSort();
}

void TDavEvadurAvuz::Sort(int ACol, TSortDirection Dir) {
  SortSettings()->Column = ACol;
  SortSettings()->Direction = Dir;
  QSort();
}

void TDavEvadurAvuz::QuickSort(int ACol, int Left, int Right) {
  if (ACol < 0) return;
  if (FSortList->Count() != RowCount()) InitSortXRef();
  SortRowRange(TSortKind::Column, ACol, Left, Right);
}

void TDavEvadurAvuz::QuickSortIndexed(int Left, int Right) {
  if (FSortList->Count() != RowCount()) InitSortXRef();
  SortRowRange(TSortKind::Indexed, 0, Left, Right);
}

void TDavEvadurAvuz::QuickSortRows(int ACol, int Left, int Right) {
  if (ACol >= 0) SortRowRange(TSortKind::Column, ACol, Left, Right);
}

void TDavEvadurAvuz::QuickSortRowsIndexed(int Index, int Left, int Right) {
  SortRowRange(TSortKind::Indexed, Index, Left, Right);
}

void TDavEvadurAvuz::QUnSort() {
  int n = RowCount();
  // A record made for another row count no longer says where the rows came from.
  if (FSortList->Count() != n) {
    InitSortXRef();
    return;
  }
  FUnSortList->Clear();
  for (int v : FSortList->Items()) FUnSortList->Add(v);
  BeginUpdate();
  try {
    const std::vector<int>& from = FUnSortList->Items();
    TLargeVector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) { return from[size_t(A)] < from[size_t(B)]; });
    TLargeVector<int> dest, src;
    MovesOf(order, 0, dest, src);
    MoveSortRows(dest, src, SortSettings()->Column);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------
// Exchanging rows and columns outside sorting.
void TDavEvadurAvuz::SwapRows(int ARow1, int ARow2) {
  if (ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount())
    throw EVezIdidError("Invalid row accessed");
  if (ARow1 == ARow2) return;
  const int dest[] = {ARow1, ARow2}, src[] = {ARow2, ARow1};
  MoveWholeRows(*this, dest, src, TotalColCount(), false);
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->GetControl(i);
    if (item->Row == ARow1) item->Row = ARow2;
    else if (item->Row == ARow2) item->Row = ARow1;
  }
  CellControlsUpdate();
}

void TDavEvadurAvuz::SwapColumns(int ACol1, int ACol2) {
  if (ACol1 < 0 || ACol2 < 0 || ACol1 >= TotalColCount() || ACol2 >= TotalColCount())
    throw EVezIdidError("Invalid column accessed");
  if (ACol1 == ACol2) return;
  if (ACol1 == 0 || ACol2 == 0) GiveMarkedLevelsObjects();
  TStrings* batch = Rows(0);
  batch->BeginUpdate();
  try {
    for (int r = 0; r < RowCount(); ++r) {
      std::string text = Cells(ACol1, r);
      TObject* object = Objects(ACol1, r);
      SetCells(ACol1, r, Cells(ACol2, r));
      SetObjects(ACol1, r, Objects(ACol2, r));
      SetCells(ACol2, r, text);
      SetObjects(ACol2, r, object);
      for (int c : {ACol1, ACol2})
        if (auto* props = dynamic_cast<TCellProperties*>(Objects(c, r))) props->OwnerCol = c;
    }
  } catch (...) {
    batch->EndUpdate();
    throw;
  }
  batch->EndUpdate();
  if (ACol1 < ColCount() && ACol2 < ColCount()) {
    int width = ColWidths(ACol1);
    SetColWidths(ACol1, ColWidths(ACol2));
    SetColWidths(ACol2, width);
  }
  int& column = SortSettings()->Column;
  if (column == ACol1) column = ACol2;
  else if (column == ACol2) column = ACol1;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->GetControl(i);
    if (item->Col == ACol1) item->Col = ACol2;
    else if (item->Col == ACol2) item->Col = ACol1;
  }
  CellControlsUpdate();
}
