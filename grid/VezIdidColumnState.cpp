// VezIdid, column layout persistence: the column state string (count, widths, order and
// visibility in one text) and the column-size store (widths and order as integer entries
// of an INI file or the registry store, at the place the ColumnSize options name).
#include <algorithm>
#include <memory>

#include "grid/VezIdid.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The result has one part more than S has separators, with empty parts kept: "1,,3" gives "1", ""
// and "3", and an empty text gives one empty part. The field count in StringToColumnStates relies
// on this, since three '#' signs give exactly four fields.
std::vector<std::string> SplitOn(const std::string& S, char Sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = S.find(Sep, start);
    parts.push_back(S.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

[[noreturn]] void BadState(const std::string& S) { throw EVezIdidError("Invalid column states \"" + S + "\""); }

// N integers from a comma list (more items are ignored); anything else raises.
std::vector<int> Integers(const std::string& Field, int N, const std::string& S) {
  std::vector<int> v;
  if (N == 0) return v;
  std::vector<std::string> items = SplitOn(Field, ',');
  if (int(items.size()) < N) BadState(S);
  for (int i = 0; i < N; ++i) {
    int x = 0;
    if (!TryStrToInt(Trim(items[size_t(i)]), x)) BadState(S);
    v.push_back(x);
  }
  return v;
}

// Whether the entries other than -1 name every column of 0 .. N-1 once.
bool IsArrangement(const std::vector<int>& Order, int N) {
  // The range test comes before seen is indexed, so a stray number cannot reach outside the
  // vector. With N = 3, {2,0,1} passes, {0,0,1} fails on the repeated 0, and {0,1} fails at the
  // end because just two columns were named.
  std::vector<bool> seen(size_t(N), false);
  int named = 0;
  for (int v : Order) {
    if (v == -1) continue;
    if (v < 0 || v >= N || seen[size_t(v)]) return false;
    seen[size_t(v)] = true;
    ++named;
  }
  return named == N;
}
}  // namespace

// Hidden columns count towards n, so the text describes the full set. Three columns with widths
// 64, 80 and 20, none hidden and no order list, give "3#64,80,20#0,1,2#1,1,1".
std::string TDavEvadurAvuz::ColumnStatesToString() {
  int n = ColCount() + NumHiddenColumns();
  std::string s = std::to_string(n) + "#";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    // Widths are listed by position among the shown columns. The list is then padded with the
    // default width up to n entries, because the reader expects n of them. With column 1 of three
    // hidden, entries 0 and 1 are the two shown columns and entry 2 is the padding.
    s += std::to_string(i < ColCount() ? ColWidths(i) : DefaultColWidth());
  }
  s += "#";
  if (FColumnOrder->Count() == 0) {
    for (int i = 0; i < n; ++i) {
      if (i) s += ',';
      s += std::to_string(i);
    }
  } else {
    for (int i = 0; i < FColumnOrder->Count(); ++i) {
      if (i) s += ',';
      s += std::to_string(FColumnOrder->GetInteger(i));
    }
  }
  s += "#";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + (IsHiddenColumn(i) ? "0" : "1");
  return s;
}

// Moves the columns (all shown) from the arrangement the order list describes (the original
// one when it is empty) to Target: entry p is the original column to show at position p.
static void Arrange(TDavEvadurAvuz* Grid, const std::vector<int>& Target) {
  int n = int(Target.size());
  if (Grid->ColumnOrder()->Count() != n) Grid->SetColumnOrder();
  std::vector<int> cur = Grid->ColumnOrder()->Items();
  if (int(cur.size()) != n) return;
  for (int p = 0; p < n; ++p) {
    // The search starts at p because the positions before it are already settled. The copy cur is
    // rotated in step with each MoveColumn, so q is the column's present position. From {0,1,2} to
    // {2,0,1}, the first pass moves 2 to 0 and the other two passes find their column in place.
    auto it = std::find(cur.begin() + p, cur.end(), Target[size_t(p)]);
    if (it == cur.end()) continue;
    int q = int(it - cur.begin());
    if (q == p) continue;
    Grid->MoveColumn(q, p);
    std::rotate(cur.begin() + p, cur.begin() + q, cur.begin() + q + 1);
  }
}

void TDavEvadurAvuz::StringToColumnStates(const std::string& S) {
  // A text without '#', the empty one included, is no error: it drops the order list and leaves
  // widths and hidden columns as they are.
  if (S.find('#') == std::string::npos) {
    FColumnOrder->Clear();
    return;
  }
  // The whole text is checked before anything changes.
  std::vector<std::string> fields = SplitOn(S, '#');
  if (fields.size() != 4) BadState(S);
  int n = 0;
  if (!TryStrToInt(Trim(fields[0]), n) || n < 0 || n > MaxGridCount) BadState(S);
  std::vector<int> widths = Integers(fields[1], n, S);
  for (int w : widths)
    if (w < 0) BadState(S);
  std::vector<int> order;
  if (!Trim(fields[2]).empty()) {
    order = Integers(fields[2], n, S);
    if (!IsArrangement(order, n)) BadState(S);
    order.erase(std::remove(order.begin(), order.end(), -1), order.end());
  }
  std::vector<std::string> flags = n ? SplitOn(fields[3], ',') : std::vector<std::string>();
  if (int(flags.size()) < n) BadState(S);

  // Order and flags number the full set of columns, so everything is shown before the count and
  // the arrangement are applied. The emptied order list makes Arrange call SetColumnOrder and
  // start from the original numbering.
  UnHideColumnsAll();
  FColumnOrder->Clear();
  if (n > 0) SetColCountEx(n);
  if (!order.empty()) Arrange(this, order);
  // Hiding runs from right to left, so the columns still to be tested keep their positions. A
  // column is hidden just for the exact text "0"; other flag text leaves it shown.
  for (int c = n - 1; c >= 0; --c)
    if (flags[size_t(c)] == "0") HideColumn(c);
  // Stretching is switched off while the widths are written, so that it does not rework them
  // between the calls, and gets its former value back at the end.
  bool stretch = FColumnSize->Stretch();
  FColumnSize->SetStretch(false);
  if (stretch) {
    // A negative StretchColumn stands for the last shown column: with five columns, sc is 4. In a
    // grid without columns sc is -1 and the range test skips the step.
    int sc = FColumnSize->StretchColumn < 0 ? ColCount() - 1 : FColumnSize->StretchColumn;
    if (sc >= 0 && sc < ColCount()) SetDefaultColWidth(ColWidths(sc));
  }
  // This must follow the hiding, because the stored widths go by shown position. The entries past
  // ColCount() are the padding for hidden columns and are left unused.
  for (int i = 0; i < ColCount() && i < n; ++i) SetColWidths(i, widths[size_t(i)]);
  FColumnSize->SetStretch(stretch);
}

// ---------------------------------------------------------------------------------------
// The column-size store.
namespace {
// The caller owns the returned store. Key is a file name for clIniFile and a registry key for
// other locations.
std::unique_ptr<TCustomIniFile> OpenColumnStore(TColumnSize* S) {
  if (S->Location == clIniFile) return std::make_unique<TIniFile>(S->Key);
  return std::make_unique<TRegistryIniFile>(S->Key);
}
}  // namespace

void TDavEvadurAvuz::SaveColSizes() {
  if (FColumnSize->Key.empty() || FColumnSize->Section.empty() || Designing()) return;
  auto ini = OpenColumnStore(FColumnSize.get());
  // The entries "Col0", "Col1" and so on go by shown position, not by original column number.
  for (int i = 0; i < ColCount(); ++i) ini->WriteInteger(FColumnSize->Section, "Col" + std::to_string(i), ColWidths(i));
  ini->UpdateFile();
}

void TDavEvadurAvuz::LoadColSizes() {
  if (FColumnSize->Key.empty() || FColumnSize->Section.empty() || Designing()) return;
  auto ini = OpenColumnStore(FColumnSize.get());
  for (int i = 0; i < ColCount(); ++i) {
    // The current width is the default, so a missing entry changes nothing. A negative stored
    // width is ignored.
    int w = ini->ReadInteger(FColumnSize->Section, "Col" + std::to_string(i), ColWidths(i));
    if (w != ColWidths(i) && w >= 0) SetColWidths(i, w);
  }
}

void TDavEvadurAvuz::SaveColPositions() {
  if (FColumnSize->Key.empty() || FColumnSize->Section.empty() || Designing()) return;
  auto ini = OpenColumnStore(FColumnSize.get());
  for (int i = 0; i < FColumnOrder->Count(); ++i)
    ini->WriteInteger(FColumnSize->Section, "Pos" + std::to_string(i), FColumnOrder->GetInteger(i));
  ini->UpdateFile();
}

void TDavEvadurAvuz::LoadColPositions() {
  if (FColumnSize->Key.empty() || FColumnSize->Section.empty() || Designing()) return;
  auto ini = OpenColumnStore(FColumnSize.get());
  const std::string& sec = FColumnSize->Section;
  // A missing "Pos0" means that no order was saved, and the grid stays as it is.
  if (ini->ReadInteger(sec, "Pos0", -1) == -1) return;
  int total = GetAllColCount();
  std::vector<int> order;
  for (int i = 0; i < total; ++i) {
    int v = ini->ReadInteger(sec, "Pos" + std::to_string(i), -1);
    if (v != -1) order.push_back(v);
  }
  // Checked whole before anything changes.
  if (int(order.size()) != total || !IsArrangement(order, total))
    throw EVezIdidError("Invalid column positions in section " + sec);
  // The hidden columns stay hidden wherever they land.
  std::vector<int> cur = FColumnOrder->Items();
  // An order list that does not cover all the columns is replaced by the identity, where position
  // k holds original column k.
  if (int(cur.size()) != total) {
    cur.resize(size_t(total));
    for (int k = 0; k < total; ++k) cur[size_t(k)] = k;
  }
  // Hidden columns are remembered by original number, since their positions change below. If cur
  // is {2,0,1} and position 0 is hidden, 2 is remembered; after arranging to {0,1,2} it is
  // position 2 that gets hidden.
  std::vector<int> hiddenOriginals;
  for (int k = 0; k < total; ++k)
    if (IsHiddenColumn(k)) hiddenOriginals.push_back(cur[size_t(k)]);
  UnHideColumnsAll();
  if (FColumnOrder->Count() != total) SetColumnOrder();
  Arrange(this, order);
  for (int k = total - 1; k >= 0; --k)
    if (std::find(hiddenOriginals.begin(), hiddenOriginals.end(), FColumnOrder->GetInteger(k)) != hiddenOriginals.end())
      HideColumn(k);
}
