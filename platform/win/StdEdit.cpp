// The "EDIT" window class: the editor behind the framework's edits and memos.
#include "platform/win/StdEdit.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The limit while none is set: EM_LIMITTEXT turns 0 and larger values into it. It fits an int, so
// the room Replace computes from it stays within int as well.
constexpr int kMaxLimit = 0x7FFFFFFE;

// Character ranges are half open: [Start, End) is drawn, [End, Next) is the line break or the
// spaces dropped at a wrap. In a multi-line edit "ab\r\ncd" gives {0, 2, 4} and {4, 6, 6}. Next of
// one line is Start of the following one, so each position has a line.
struct TLine {
  int Start = 0;  // first character
  int End = 0;    // end of the shown characters
  int Next = 0;   // start of the next line (after the break)
};

// One edit's whole state, created at WM_NCCREATE and erased at WM_NCDESTROY. All positions count
// UTF-16 units of Text. Lines, ScrollX and TopLine are derived from the text, the font, the style
// and Rect, so a change to one of those has to clear LinesValid before anything measures again.
struct TEditState {
  HWND Wnd = nullptr;
  std::u16string Text;
  // Anchor is the end of the selection that stays, Caret the end that moves; Anchor may be the
  // larger, so ranges are read through SelMin and SelMax. Equal values mean that nothing is
  // selected.
  int Anchor = 0, Caret = 0;
  int Limit = kMaxLimit;
  HFONT Font = nullptr;
  char16_t PasswordChar = 0;
  bool Modified = false;
  // One-level undo: the state before the last change (undo swaps it with the current).
  bool CanUndo = false;
  // A full copy of the text, not a difference, so it can be restored whatever the change was; that
  // is also why a change that is not undoable has to drop it.
  std::u16string UndoText;
  int UndoAnchor = 0, UndoCaret = 0;
  // While this is set, Replace skips SaveUndo for the next typed character. Typing "abc" is
  // therefore undone in one step, while moving the caret in between starts a new step.
  bool Typing = false;  // the last change was typing: the next keystroke joins it
  RECT Rect{};          // formatting rectangle
  // Set while a program's own rectangle is in force: a new size, font or margin then leaves Rect
  // alone. EM_SETRECT without a rectangle clears it.
  bool CustomRect = false;
  int LeftMargin = 1, RightMargin = 1;
  int ScrollX = 0;   // pixels scrolled horizontally
  int TopLine = 0;   // first visible line (multi-line)
  // In client pixels, -1 for none. Passing through a short line with Up or Down would otherwise
  // lose the column; edits, clicks and the other navigation keys reset it.
  int GoalX = -1;    // x the caret keeps while moving up and down
  bool Selecting = false;
  // The last double click (message time and client point): a press soon after it, near it,
  // is a triple click.
  bool DoubleClicked = false;
  DWORD DoubleClickTime = 0;
  POINT DoubleClickPt{};
  bool BalloonShown = false;
  TEditBalloon Balloon;  // Balloon.Window: the balloon's window while shown
  std::u16string Cue;
  // A cache that Layout fills and LinesValid guards. After Layout it holds at least one line, even
  // for an empty text, so callers may index the line that LineOf returns.
  std::vector<TLine> Lines;
  bool LinesValid = false;
  // ScrollX and TopLine still wait for the caret's selection to be scrolled into view (see
  // Settle): a program that sets a text and selects it several times before anything is
  // shown measures it once, when it is drawn or asked for.
  bool ScrollStale = false;
};

// The states are held by pointer, so a TEditState keeps its address while other edits are created
// and destroyed. The map is built at first use, which makes it independent of the order in which
// globals are initialised.
std::map<HWND, std::unique_ptr<TEditState>>& States() {
  static std::map<HWND, std::unique_ptr<TEditState>> states;
  return states;
}

// Looks up without inserting, so asking about a window that is not an edit leaves no entry behind.
// The result is null before WM_NCCREATE and after WM_NCDESTROY.
TEditState* State(HWND h) {
  auto it = States().find(h);
  return it == States().end() ? nullptr : it->second.get();
}

DWORD Style(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)); }
bool Multi(HWND h) { return Style(h) & ES_MULTILINE; }
bool ReadOnlyEdit(HWND h) { return Style(h) & ES_READONLY; }
// Lines wrap only in a multi-line edit that has no way to scroll sideways; either horizontal
// scrolling style turns wrapping off.
bool Wraps(HWND h) {
  DWORD s = Style(h);
  return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL) && !(s & WS_HSCROLL);
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }
// The test against 0x80 comes first because ispunct is defined only for values of an unsigned
// char. Beyond ASCII everything but the no-break space counts as part of a word.
bool IsWordChar(char16_t c) { return !IsSpace(c) && !(c < 0x80 && std::ispunct(int(c))); }
// The second half of a surrogate pair. A character above U+FFFF takes two units of Text, and the
// position between them must not become a caret place or a cut, so the callers step back or
// forward over it.
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The message is sent, not posted: the parent's handler runs before this returns and may itself
// send messages to the edit. An edit that is not a child window notifies nobody.
void Notify(HWND h, WORD code) {
  HWND parent = GetParent(h);
  if (parent && (Style(h) & WS_CHILD)) SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code), LPARAM(h));
}

// A DC with the edit's font selected.
class TFontDC {
public:
  explicit TFontDC(TEditState* e) : FWnd(e->Wnd) {
    FDC = GetDC(FWnd);
    FOld = SelectObject(FDC, e->Font ? HGDIOBJ(e->Font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  // The old font goes back before the DC is released, so the DC is not returned with the edit's
  // font still selected in it.
  ~TFontDC() {
    SelectObject(FDC, FOld);
    ReleaseDC(FWnd, FDC);
  }
  HDC DC() const { return FDC; }

private:
  HWND FWnd;
  HDC FDC;
  HGDIOBJ FOld;
};

int LineHeight(TEditState* e) {
  TFontDC dc(e);
  TEXTMETRIC tm{};
  GetTextMetrics(dc.DC(), &tm);
  // At least 1, because VisibleLines and CharAt divide by this height.
  return std::max<int>(1, tm.tmHeight);
}

// What is shown for characters [from, to): the text, or password characters.
std::u16string Shown(TEditState* e, int from, int to) {
  if (to <= from) return {};
  // One password character for each UTF-16 unit, not for each character on screen, so offsets into
  // the shown string and into Text stay the same numbers.
  if (e->PasswordChar) return std::u16string(size_t(to - from), e->PasswordChar);
  return e->Text.substr(size_t(from), size_t(to - from));
}

// x offsets of every character boundary of s (size + 1 entries, from 0).
std::vector<int> Offsets(HDC dc, const std::u16string& s) {
  std::vector<int> x(s.size() + 1, 0);
  if (s.empty()) return x;
  // The measuring call takes UTF-8 and yields one running width for each code point, while
  // positions count UTF-16 units. The loop below maps one onto the other, with k as the index of
  // the code point.
  std::string u8 = Utf16ToUtf8(s);
  size_t points = Utf8Length(u8);
  std::vector<int> dx(points, 0);
  int fit = 0;
  SIZE size{};
  GetTextExtentExPoint(dc, u8.c_str(), int(u8.size()), INT_MAX / 4, &fit, dx.data(), &size);
  size_t k = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // The middle of a pair gets the pair's left edge, its end the right edge. For a letter, a pair
    // and a letter with running widths 8, 20, 28 the offsets come out as 0, 8, 8, 20, 28.
    if (IsLow(s[i]) && i > 0) {
      x[i] = x[i - 1];
      x[i + 1] = k > 0 ? dx[k - 1] : 0;
      continue;
    }
    x[i + 1] = k < dx.size() ? dx[k] : (k > 0 ? dx[k - 1] : 0);
    ++k;
  }
  // Makes the offsets non-decreasing: the scans in Layout and CharAt stop at the first edge beyond
  // their target and rely on that order.
  for (size_t i = 1; i < x.size(); ++i) x[i] = std::max(x[i], x[i - 1]);
  return x;
}

int TextWidth(TEditState* e, HDC dc, int from, int to) {
  std::u16string s = Shown(e, from, to);
  if (s.empty()) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
  return size.cx;
}

void DefaultRect(TEditState* e) {
  RECT c;
  GetClientRect(e->Wnd, &c);
  // The right side is held at or beyond the left one, so a client area narrower than its margins
  // gives an empty rectangle and not a negative width.
  e->Rect = RECT{c.left + e->LeftMargin, c.top + 1, std::max(c.left + e->LeftMargin, c.right - e->RightMargin), c.bottom};
  if (!Multi(e->Wnd)) {
    // A single-line edit too low for its font shows the text from the top of the client.
    if (c.bottom - c.top <= LineHeight(e) + 1) e->Rect.top = c.top;
  }
}

// Rebuilds Lines from Text when the cache is stale. The outer loop takes one paragraph at a time,
// up to a line break; with wrapping on, the inner loop cuts that paragraph into lines no wider
// than Rect. It measures with the edit's font, so the font and Rect have to be set before it runs.
void Layout(TEditState* e) {
  if (e->LinesValid) return;
  e->Lines.clear();
  const std::u16string& t = e->Text;
  int n = int(t.size());
  if (!Multi(e->Wnd)) {
    e->Lines.push_back(TLine{0, n, n});
    e->LinesValid = true;
    return;
  }
  bool wrap = Wraps(e->Wnd);
  int width = std::max<int>(1, e->Rect.right - e->Rect.left);
  TFontDC dc(e);
  int pos = 0;
  for (;;) {
    int end = pos;
    while (end < n && t[size_t(end)] != u'\r' && t[size_t(end)] != u'\n') ++end;
    int next = end;
    // CR LF is taken as one break, and a lone CR or a lone LF is one too.
    if (next < n && t[size_t(next)] == u'\r') ++next;
    if (next < n && t[size_t(next)] == u'\n') ++next;
    if (!wrap || end == pos) {
      e->Lines.push_back(TLine{pos, end, next});
    } else {
      // The paragraph is measured once, and each line's width is taken relative to its first
      // character. With 10 pixel characters and a width of 100, "hello big world" fits 10
      // characters, breaks after the space and yields {0, 9, 10} and {10, 15, 15}.
      std::vector<int> x = Offsets(dc.DC(), Shown(e, pos, end));
      int s = pos;
      while (s < end) {
        int base = x[size_t(s - pos)];
        int fitEnd = s;
        while (fitEnd < end && x[size_t(fitEnd + 1 - pos)] - base <= width) ++fitEnd;
        if (fitEnd >= end) {
          e->Lines.push_back(TLine{s, end, next});
          s = end;
          break;
        }
        // Without this a rectangle narrower than one character would leave s where it is and the
        // loop would not end.
        if (fitEnd == s) fitEnd = s + 1;  // at least one character per line
        // Break after the last space within the fitting part.
        int brk = fitEnd;
        while (brk > s && !IsSpace(e->Text[size_t(brk - 1)])) --brk;
        // No space in the fitting part: a word longer than the line is split where the width runs
        // out.
        if (brk == s) brk = fitEnd;
        int shownEnd = brk;
        while (shownEnd > s && e->Text[size_t(shownEnd - 1)] == u' ') --shownEnd;
        int nextStart = brk;
        while (nextStart < end && e->Text[size_t(nextStart)] == u' ') ++nextStart;
        // Just spaces are left in the paragraph. They stay hidden at the end of this line, which
        // then leads straight to the next paragraph, and no empty line is made for them.
        if (nextStart >= end) {
          e->Lines.push_back(TLine{s, shownEnd, next});
          s = end;
          break;
        }
        e->Lines.push_back(TLine{s, shownEnd, nextStart});
        s = nextStart;
      }
    }
    if (next == end) break;  // no break: the last line
    pos = next;
    // A text that ends in a break has an empty line after it, where the caret can stand: "a\r\n"
    // gives {0, 1, 3} and {3, 3, 3}.
    if (pos >= n) {
      e->Lines.push_back(TLine{n, n, n});
      break;
    }
  }
  if (e->Lines.empty()) e->Lines.push_back(TLine{0, 0, 0});
  e->LinesValid = true;
}

int LineOf(TEditState* e, int pos) {
  Layout(e);
  for (size_t i = 0; i < e->Lines.size(); ++i) {
    const TLine& l = e->Lines[i];
    if (pos < l.Next || i + 1 == e->Lines.size()) return int(i);
    // A word split by wrapping hides nothing at the split, so its position ends one line and
    // starts the next; it is counted on the upper line.
    if (pos == l.Next && l.Next == l.End) return int(i);
  }
  return int(e->Lines.size()) - 1;
}

// Counts whole lines only, and at least one, so paging and scrolling still move in a rectangle
// lower than a line.
int VisibleLines(TEditState* e) {
  return std::max(1, int(e->Rect.bottom - e->Rect.top) / LineHeight(e));
}

// Needs a valid layout, as it indexes Lines directly. Centring and right alignment apply only to a
// line narrower than the rectangle; a wider one starts at the left and follows ScrollX.
int LineX(TEditState* e, HDC dc, int line) {
  const TLine& l = e->Lines[size_t(line)];
  int x = e->Rect.left - e->ScrollX;
  DWORD s = Style(e->Wnd);
  if (s & (ES_CENTER | ES_RIGHT)) {
    int w = TextWidth(e, dc, l.Start, l.End);
    int room = e->Rect.right - e->Rect.left;
    if (w < room) x = e->Rect.left + ((s & ES_RIGHT) ? room - w : (room - w) / 2);
  }
  return x;
}

POINT PosOf(TEditState* e, int pos) {
  Layout(e);
  TFontDC dc(e);
  int line = LineOf(e, pos);
  const TLine& l = e->Lines[size_t(line)];
  // A position among the hidden characters, such as between CR and LF, is placed at the end of the
  // shown part. The point may lie outside Rect when its line or column is scrolled out.
  int x = LineX(e, dc.DC(), line) + TextWidth(e, dc.DC(), l.Start, std::min(pos, l.End));
  int y = e->Rect.top + (line - e->TopLine) * LineHeight(e);
  return POINT{x, y};
}

// The character position at a point: the caret boundary nearest to it (nearest), or the
// character whose cell holds it (not nearest); the end of the line past its last character.
int CharAt(TEditState* e, POINT p, bool nearest = true) {
  Layout(e);
  int lh = LineHeight(e);
  // A point above the rectangle means the line before the first visible one, so a drag upwards
  // reaches text that is scrolled out. The clamp below keeps the result on an existing line.
  int line = e->TopLine + (p.y >= e->Rect.top ? (p.y - e->Rect.top) / lh : -1);
  if (!Multi(e->Wnd)) line = 0;
  line = std::clamp(line, 0, int(e->Lines.size()) - 1);
  const TLine& l = e->Lines[size_t(line)];
  TFontDC dc(e);
  std::vector<int> x = Offsets(dc.DC(), Shown(e, l.Start, l.End));
  int rel = p.x - LineX(e, dc.DC(), line);
  for (int i = 0; i < l.End - l.Start; ++i) {
    // With cells 10 pixels wide the nearest boundary changes in the middle of a cell: x 4 gives
    // position 0, x 6 gives position 1. For the cell itself both give character 0.
    int edge = nearest ? (x[size_t(i)] + x[size_t(i + 1)] + 1) / 2 : x[size_t(i + 1)];
    if (rel < edge) {
      int pos = l.Start + i;
      // The first half of a pair has no width, so a hit on the pair is found at its second half;
      // stepping back gives the start of the character.
      if (pos > 0 && IsLow(e->Text[size_t(pos)])) --pos;
      return pos;
    }
  }
  return l.End;
}

void UpdateScrollBars(TEditState* e) {
  DWORD s = Style(e->Wnd);
  if (!(s & (WS_VSCROLL | WS_HSCROLL))) return;
  Layout(e);
  if (s & WS_VSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    int vis = VisibleLines(e);
    int count = int(e->Lines.size());
    si.nMin = 0;
    // The highest reachable position is nMax - nPage + 1: 10 lines with 4 visible give a range to
    // 9, a page of 4 and a last top line of 6. When everything fits, the empty range leaves the
    // bar disabled instead of hiding it.
    si.nMax = count > vis ? count - 1 : 0;
    si.nPage = count > vis ? UINT(vis) : 0;
    si.nPos = e->TopLine;
    SetScrollInfo(e->Wnd, SB_VERT, &si, TRUE);
  }
  if (s & WS_HSCROLL) {
    TFontDC dc(e);
    int widest = 0;
    for (const TLine& l : e->Lines) widest = std::max(widest, TextWidth(e, dc.DC(), l.Start, l.End));
    int room = e->Rect.right - e->Rect.left;
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // One pixel more than the widest line, so a caret one pixel wide still has room behind the
    // last character.
    si.nMax = widest + 1 > room ? widest + 1 : 0;
    si.nPage = widest + 1 > room ? UINT(room) : 0;
    si.nPos = e->ScrollX;
    SetScrollInfo(e->Wnd, SB_HORZ, &si, TRUE);
  }
}

void Redraw(TEditState* e) { InvalidateRect(e->Wnd, nullptr, TRUE); }

void PlaceCaretNow(TEditState* e) {
  // There is one caret for the focused window, so an edit without the focus must not move it.
  if (GetFocus() != e->Wnd) return;
  POINT p = PosOf(e, e->Caret);
  SetCaretPos(p.x, p.y);
}

void Settle(TEditState* e);

// The callback gets the window and looks the state up again, since the edit may be gone by the
// time it runs. It settles first, because PosOf depends on ScrollX and TopLine.
void PlaceDeferredCaret(HWND h) {
  TEditState* e = State(h);
  if (!e) return;
  Settle(e);
  PlaceCaretNow(e);
}

// The caret is placed when it is next read or drawn: its place costs a measuring of the
// text, which a text replaced before it is shown never needs.
void PlaceCaret(TEditState* e) {
  if (GetFocus() != e->Wnd) return;
  if (!DeferCaretPos(e->Wnd, &PlaceDeferredCaret)) PlaceCaretNow(e);
}

// Edits with scroll bars keep their bars exact at once; the others may scroll lazily.
bool ScrollsLazily(TEditState* e) { return !(Style(e->Wnd) & (WS_HSCROLL | WS_VSCROLL)); }

void ScrollToCaret(TEditState* e) {
  e->ScrollStale = false;
  Layout(e);
  int line = LineOf(e, e->Caret);
  if (Multi(e->Wnd)) {
    int vis = VisibleLines(e);
    if (line < e->TopLine) e->TopLine = line;
    else if (line >= e->TopLine + vis) e->TopLine = line - vis + 1;
    e->TopLine = std::clamp(e->TopLine, 0, std::max(0, int(e->Lines.size()) - 1));
  }
  if (!Wraps(e->Wnd)) {
    TFontDC dc(e);
    const TLine& l = e->Lines[size_t(line)];
    int caretX = TextWidth(e, dc.DC(), l.Start, std::min(e->Caret, l.End));
    int room = std::max(1, int(e->Rect.right - e->Rect.left));
    int total = TextWidth(e, dc.DC(), l.Start, l.End);
    // Sideways it goes a quarter of the width further than needed, so that typing at the edge does
    // not scroll at each character. With a width of 100 and the caret at 100, ScrollX becomes 26
    // and the caret shows at 74.
    if (caretX < e->ScrollX) e->ScrollX = std::max(0, caretX - room / 4);
    else if (caretX >= e->ScrollX + room) e->ScrollX = caretX - room + 1 + room / 4;
    // Nothing scrolled out when the line fits again.
    if (!Multi(e->Wnd) && total < room) e->ScrollX = 0;
    // Limits the scroll after text was deleted, so that no more than about a quarter of the width
    // stays empty behind the end of the line.
    e->ScrollX = std::max(0, std::min(e->ScrollX, std::max(0, total - room + 1 + room / 4)));
    if (caretX < e->ScrollX) e->ScrollX = caretX;
  } else {
    e->ScrollX = 0;
  }
  UpdateScrollBars(e);
  PlaceCaret(e);
}

// Scrolls the caret into view now if that was put off. Everything that reads or changes
// the scroll position, the caret's place, the text, the selection or what the text is
// measured with settles first, so the scroll comes out as if it had been done at once.
void Settle(TEditState* e) {
  if (e->ScrollStale) ScrollToCaret(e);
}

// To be called once Text, Anchor and Caret agree with each other. The lines are dropped first,
// because ScrollToCaret lays the text out again and would otherwise use the old line ranges.
void Changed(TEditState* e) {
  e->LinesValid = false;
  ScrollToCaret(e);
  Redraw(e);
}

// lazy: scroll the caret into view when it is next needed (EM_SETSEL), not now.
void SetSel(TEditState* e, int anchor, int caret, bool lazy = false) {
  int n = int(e->Text.size());
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
  if (anchor < n && anchor > 0 && IsLow(e->Text[size_t(anchor)])) --anchor;
  if (caret < n && caret > 0 && IsLow(e->Text[size_t(caret)])) --caret;
  // Setting the same selection again does nothing at all: no scrolling, no redraw, and a run of
  // typing goes on.
  if (anchor == e->Anchor && caret == e->Caret) return;
  e->Anchor = anchor;
  e->Caret = caret;
  e->Typing = false;
  if (lazy && ScrollsLazily(e)) {
    e->ScrollStale = true;
    PlaceCaret(e);
  } else {
    ScrollToCaret(e);
  }
  Redraw(e);
}

int SelMin(TEditState* e) { return std::min(e->Anchor, e->Caret); }
int SelMax(TEditState* e) { return std::max(e->Anchor, e->Caret); }

void SaveUndo(TEditState* e) {
  e->CanUndo = true;
  e->UndoText = e->Text;
  e->UndoAnchor = e->Anchor;
  e->UndoCaret = e->Caret;
}

// Replaces [from, to) by s; false when nothing could change (limit reached).
bool Replace(TEditState* e, int from, int to, std::u16string s, bool undoable, bool typing) {
  int n = int(e->Text.size());
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  // The room counts the replaced part as free. With a limit of 10, a text of 8 and 2 of them
  // selected, 4 characters fit; inserting 5 cuts the last one and sends EN_MAXTEXT.
  int room = e->Limit - (n - (to - from));
  if (room < int(s.size())) {
    // The room can be negative, as text set by the program may be longer than the limit.
    if (room < 0) room = 0;
    if (room > 0 && IsLow(s[size_t(room)])) --room;
    s.resize(size_t(room));
    Notify(e->Wnd, EN_MAXTEXT);
    // When nothing fits but a range is selected, the call goes on and deletes that range.
    if (s.empty() && from == to) return false;
  }
  if (s.empty() && from == to) return false;
  // Runs before the text changes, since it copies the current text and selection. Within a run of
  // typing the copy made at its first character is kept.
  if (undoable && !(typing && e->Typing)) SaveUndo(e);
  // An older copy would bring back the text from before this change too, so it is given up.
  if (!undoable) e->CanUndo = false;
  e->Typing = typing;
  e->Text.replace(size_t(from), size_t(to - from), s);
  e->Anchor = e->Caret = from + int(s.size());
  e->Modified = true;
  e->GoalX = -1;
  Changed(e);
  // The parent hears of the change when text, caret and scroll position are already final, so a
  // handler that reads the edit gets the new state.
  Notify(e->Wnd, EN_UPDATE);
  Notify(e->Wnd, EN_CHANGE);
  return true;
}

std::u16string ConvertCase(HWND h, const std::u16string& s) {
  DWORD st = Style(h);
  // With both styles set, upper case wins. The conversion passes through UTF-8, the form the case
  // functions take.
  if (!(st & (ES_UPPERCASE | ES_LOWERCASE))) return s;
  std::string u8 = Utf16ToUtf8(s);
  return Utf8ToUtf16((st & ES_UPPERCASE) ? AnsiUpperCase(u8) : AnsiLowerCase(u8));
}

// Text for insertion: line breaks as CR LF in a multi-line edit, the first line only in a
// single-line one.
std::u16string Normalize(HWND h, const std::u16string& s) {
  if (!Multi(h)) {
    size_t cut = s.find_first_of(u"\r\n");
    return cut == std::u16string::npos ? s : s.substr(0, cut);
  }
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone CR, a lone LF and the pair all come out as one CR LF: "a\rb\nc" becomes
    // "a\r\nb\r\nc". The LF of a pair is skipped so that it does not count twice.
    if (s[i] == u'\r') {
      out += u"\r\n";
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    } else if (s[i] == u'\n') {
      out += u"\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

bool InsertText(TEditState* e, const std::u16string& raw, bool undoable, bool typing) {
  // Breaks are normalised before Replace applies the limit, so each one counts as two characters.
  std::u16string s = ConvertCase(e->Wnd, Normalize(e->Wnd, raw));
  return Replace(e, SelMin(e), SelMax(e), s, undoable, typing);
}

// One step of the caret to the left, over a surrogate pair or a CR LF as a whole: in "a\r\nb" it
// goes from 3 to 1. NextPos is its mirror and goes from 1 to 3.
int PrevPos(TEditState* e, int pos) {
  if (pos <= 0) return 0;
  --pos;
  if (pos > 0 && IsLow(e->Text[size_t(pos)])) --pos;
  if (pos > 0 && e->Text[size_t(pos)] == u'\n' && e->Text[size_t(pos - 1)] == u'\r') --pos;
  return pos;
}

int NextPos(TEditState* e, int pos) {
  int n = int(e->Text.size());
  if (pos >= n) return n;
  if (e->Text[size_t(pos)] == u'\r' && pos + 1 < n && e->Text[size_t(pos + 1)] == u'\n') return pos + 2;
  ++pos;
  if (pos < n && IsLow(e->Text[size_t(pos)])) ++pos;
  return pos;
}

// Ctrl+Left: the start of the word before pos; Ctrl+Right: the start of the next word.
int PrevWord(TEditState* e, int pos) {
  // Blanks are skipped first, then either one punctuation character or a run of word characters.
  // In "foo, bar" the stops going back from the end are 5, 3 and 0.
  const std::u16string& t = e->Text;
  while (pos > 0 && IsSpace(t[size_t(pos - 1)])) --pos;
  if (pos > 0 && !IsWordChar(t[size_t(pos - 1)])) return pos - 1;
  while (pos > 0 && IsWordChar(t[size_t(pos - 1)])) --pos;
  return pos;
}

int NextWord(TEditState* e, int pos) {
  const std::u16string& t = e->Text;
  int n = int(t.size());
  // Leaves the current word, or a single punctuation character, and then skips the blanks behind
  // it. In "foo, bar" the stops are 3, 5 and 8.
  if (pos < n && IsWordChar(t[size_t(pos)])) {
    while (pos < n && IsWordChar(t[size_t(pos)])) ++pos;
  } else if (pos < n && !IsSpace(t[size_t(pos)])) {
    ++pos;
  }
  while (pos < n && IsSpace(t[size_t(pos)])) ++pos;
  return pos;
}

void Copy(TEditState* e) {
  // A password edit puts nothing on the clipboard, and an empty selection leaves the clipboard's
  // contents as they are.
  if (e->PasswordChar || SelMin(e) == SelMax(e)) return;
  SetClipboardTextUtf8(Utf16ToUtf8(e->Text.substr(size_t(SelMin(e)), size_t(SelMax(e) - SelMin(e)))));
}

bool ClearSel(TEditState* e) {
  if (ReadOnlyEdit(e->Wnd) || SelMin(e) == SelMax(e)) return false;
  return Replace(e, SelMin(e), SelMax(e), {}, true, false);
}

void Paste(TEditState* e) {
  if (ReadOnlyEdit(e->Wnd)) return;
  std::u16string s;
  if (OpenClipboard(e->Wnd)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* p = static_cast<const char16_t*>(GlobalLock(data))) {
        // The block's size bounds the search for the terminator, so data without one is not read
        // past its end.
        size_t max = GlobalSize(data) / sizeof(char16_t);
        size_t len = 0;
        while (len < max && p[len]) ++len;
        s.assign(p, len);
        GlobalUnlock(data);
      }
    } else if (HANDLE text = GetClipboardData(CF_TEXT)) {
      if (auto* p = static_cast<const char*>(GlobalLock(text))) {
        size_t max = GlobalSize(text);
        size_t len = 0;
        while (len < max && p[len]) ++len;
        s = Utf8ToUtf16(std::string_view(p, len));
        GlobalUnlock(text);
      }
    }
    CloseClipboard();
  }
  // The paste is refused as a whole: "12a" inserts nothing. The check sees the raw clipboard text,
  // so "12" followed by a line break is refused too.
  if (Style(e->Wnd) & ES_NUMBER) {
    for (char16_t c : s)
      if (c < u'0' || c > u'9') {
        MessageBeep(0);
        return;
      }
  }
  if (!s.empty()) InsertText(e, s, true, false);
}

bool Undo(TEditState* e) {
  if (!e->CanUndo || ReadOnlyEdit(e->Wnd)) return false;
  // Text and selection trade places with the saved ones and CanUndo stays set, so undoing a second
  // time redoes. The edit counts as modified either way.
  std::u16string text = e->Text;
  int anchor = e->Anchor, caret = e->Caret;
  e->Text = e->UndoText;
  e->Anchor = std::min(e->UndoAnchor, int(e->Text.size()));
  e->Caret = std::min(e->UndoCaret, int(e->Text.size()));
  e->UndoText = std::move(text);
  e->UndoAnchor = anchor;
  e->UndoCaret = caret;
  e->Typing = false;
  e->Modified = true;
  Changed(e);
  Notify(e->Wnd, EN_UPDATE);
  Notify(e->Wnd, EN_CHANGE);
  return true;
}

void HideBalloon(TEditState* e) {
  if (!e->BalloonShown) return;
  // The state is cleared before the balloon is closed, so a BalloonClosed arriving during the
  // close finds no match and changes nothing.
  e->BalloonShown = false;
  HWND tip = e->Balloon.Window;
  e->Balloon.Window = nullptr;
  if (tip) CloseBalloonTip(tip);
}

// The balloon went by itself (timeout, a click) or with its window.
void BalloonClosed(HWND edit, HWND tip) {
  TEditState* e = State(edit);
  // Comparing the window ignores a late report about an earlier balloon while a newer one is
  // shown.
  if (!e || e->Balloon.Window != tip) return;
  e->Balloon.Window = nullptr;
  e->BalloonShown = false;
}

// Shows the recorded balloon with its stem at the bottom of the caret's line (at its top
// when the balloon opens above).
void ShowBalloon(TEditState* e) {
  RECT client;
  GetClientRect(e->Wnd, &client);
  POINT p = PosOf(e, e->Caret);
  const int line = LineHeight(e);
  // The stem is kept inside the client area even when the caret is scrolled out; the inner max
  // keeps the range valid for an empty client.
  p.x = std::clamp<LONG>(p.x, client.left, std::max(client.left, client.right - 1));
  p.y = std::clamp<LONG>(p.y + line, client.top, std::max(client.top, client.bottom - 1));
  ClientToScreen(e->Wnd, &p);
  TBalloonTipParams params;
  params.Tool = e->Wnd;
  params.Stem = p;
  params.LineHeight = line;
  params.Title = e->Balloon.Title;
  params.Text = e->Balloon.Text;
  params.Icon = e->Balloon.Icon;
  params.OnClosed = &BalloonClosed;
  e->Balloon.Window = ShowBalloonTip(params);
}

// Moves the caret by a navigation key; Shift extends the selection.
bool NavigateKey(TEditState* e, int vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = Multi(e->Wnd);
  Layout(e);
  int caret = e->Caret;
  int goal = -1;
  switch (vk) {
    case VK_LEFT:
      // Without Shift or Ctrl, an arrow key drops the selection and goes to its edge instead of
      // moving one character from the caret.
      if (!shift && e->Anchor != e->Caret && !ctrl) caret = SelMin(e);
      else caret = ctrl ? PrevWord(e, caret) : PrevPos(e, caret);
      break;
    case VK_RIGHT:
      if (!shift && e->Anchor != e->Caret && !ctrl) caret = SelMax(e);
      else caret = ctrl ? NextWord(e, caret) : NextPos(e, caret);
      break;
    case VK_HOME:
      caret = (ctrl || !multi) ? 0 : e->Lines[size_t(LineOf(e, caret))].Start;
      break;
    case VK_END:
      caret = (ctrl || !multi) ? int(e->Text.size()) : e->Lines[size_t(LineOf(e, caret))].End;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multi) {
        // Up and Down move like Left and Right in a single-line edit.
        if (vk == VK_UP) caret = PrevPos(e, caret);
        else if (vk == VK_DOWN) caret = NextPos(e, caret);
        else return false;
        break;
      }
      int line = LineOf(e, caret);
      // A page is one line less than what is visible, so one line of the old page stays in sight.
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max(1, VisibleLines(e) - 1);
      int target = (vk == VK_UP || vk == VK_PRIOR) ? line - step : line + step;
      target = std::clamp(target, 0, int(e->Lines.size()) - 1);
      POINT p = PosOf(e, caret);
      goal = e->GoalX >= 0 ? e->GoalX : p.x;
      if (vk == VK_PRIOR || vk == VK_NEXT) {
        int delta = target - line;
        // The view moves along with the caret, which keeps its row on the screen where the text
        // allows. This has to happen before y is computed from TopLine.
        e->TopLine = std::clamp(e->TopLine + delta, 0, std::max(0, int(e->Lines.size()) - VisibleLines(e)));
      }
      int y = e->Rect.top + (target - e->TopLine) * LineHeight(e);
      // The line is hit at its top pixel. Going up from the first visible line, y lies above the
      // rectangle, and CharAt answers with the line before it, which is the target.
      caret = CharAt(e, POINT{goal, y});
      break;
    }
    default: return false;
  }
  int anchor = shift ? e->Anchor : caret;
  SetSel(e, anchor, caret);
  e->GoalX = goal;
  // SetSel returns early when the caret did not move, but a page key may have changed TopLine, so
  // the scroll position is brought in order here in any case.
  ScrollToCaret(e);
  Redraw(e);
  return true;
}

void KeyDown(TEditState* e, int vk) {
  HideBalloon(e);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_DELETE:
      if (ReadOnlyEdit(e->Wnd)) return;
      if (shift) {
        Copy(e);
        ClearSel(e);
      } else if (SelMin(e) != SelMax(e)) {
        ClearSel(e);
      } else if (e->Caret < int(e->Text.size())) {
        int to = ctrl ? NextWord(e, e->Caret) : NextPos(e, e->Caret);
        Replace(e, e->Caret, to, {}, true, false);
      }
      return;
    case VK_INSERT:
      if (ctrl) Copy(e);
      else if (shift) Paste(e);
      return;
    default: NavigateKey(e, vk); return;
  }
}

void Char(TEditState* e, char32_t ch) {
  HideBalloon(e);
  switch (ch) {
    // Ctrl with a letter arrives as the letter's number in the alphabet, so 1 is A and 26 is Z.
    case 1: SetSel(e, 0, int(e->Text.size())); return;  // Ctrl+A
    // The clipboard keys become the clipboard messages, which a subclassed edit may
    // handle or refuse.
    case 3: SendMessage(e->Wnd, WM_COPY, 0, 0); return;   // Ctrl+C
    case 22: SendMessage(e->Wnd, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 24: SendMessage(e->Wnd, WM_CUT, 0, 0); return;    // Ctrl+X
    case 26: Undo(e); return;  // Ctrl+Z
    case 8:                    // Backspace
      if (ReadOnlyEdit(e->Wnd)) {
        MessageBeep(0);
        return;
      }
      if (SelMin(e) != SelMax(e)) ClearSel(e);
      else if (e->Caret > 0) Replace(e, PrevPos(e, e->Caret), e->Caret, {}, true, false);
      return;
    default: break;
  }
  bool multi = Multi(e->Wnd);
  // A single-line edit ignores Enter and Tab without a beep.
  if (ch == 13 || ch == 10) {
    if (!multi) return;
  } else if (ch == 9) {
    if (!multi) return;
  } else if (ch < 32 || ch == 127) {
    return;
  }
  if (ReadOnlyEdit(e->Wnd)) {
    MessageBeep(0);
    return;
  }
  if ((Style(e->Wnd) & ES_NUMBER) && !(ch >= U'0' && ch <= U'9')) {
    MessageBeep(0);
    return;
  }
  std::u16string s;
  if (ch == 13 || ch == 10) s = u"\r\n";
  else s = Utf8ToUtf16(CodePointToUtf8(ch));
  // Enter is not passed as typing, so a line break is an undo step of its own and the text typed
  // after it starts another. The beep tells that the limit left no room.
  if (!InsertText(e, s, true, ch != 13 && ch != 10)) MessageBeep(0);
}

void Paint(TEditState* e, HDC dc) {
  HWND h = e->Wnd;
  DWORD style = Style(h);
  bool enabled = !(style & WS_DISABLED);
  // Disabled and read-only edits ask for the colours of static text, the others for those of an
  // edit.
  UINT ctl = (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  int saved = SaveDC(dc);
  SelectObject(dc, e->Font ? HGDIOBJ(e->Font) : GetStockObject(DEFAULT_GUI_FONT));
  HWND parent = GetParent(h);
  HBRUSH brush = nullptr;
  if (parent && (style & WS_CHILD)) brush = reinterpret_cast<HBRUSH>(SendMessage(parent, ctl, WPARAM(dc), LPARAM(h)));
  if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProc(h, ctl, WPARAM(dc), LPARAM(h)));
  // Read after the colour message, because its handler sets the text colour in this DC as well as
  // returning the brush. A disabled edit uses grey whatever was set.
  COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, brush);
  Layout(e);
  IntersectClipRect(dc, e->Rect.left, e->Rect.top, e->Rect.right, e->Rect.bottom);
  SetBkMode(dc, TRANSPARENT);
  int lh = LineHeight(e);
  bool focused = GetFocus() == h;
  bool showSel = (focused || (style & ES_NOHIDESEL)) && SelMin(e) != SelMax(e);
  int selFrom = SelMin(e), selTo = SelMax(e);
  // One line more than fits whole, for the line that is partly visible at the bottom; the clip
  // cuts it off.
  int vis = Multi(h) ? VisibleLines(e) + 1 : 1;
  if (e->Text.empty() && !focused && !e->Cue.empty()) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TextOutW(dc, e->Rect.left, e->Rect.top, e->Cue.c_str(), int(e->Cue.size()));
  }
  for (int i = e->TopLine; i < int(e->Lines.size()) && i < e->TopLine + vis; ++i) {
    const TLine& l = e->Lines[size_t(i)];
    int y = e->Rect.top + (i - e->TopLine) * lh;
    int x0 = LineX(e, dc, i);
    std::u16string s = Shown(e, l.Start, l.End);
    SetTextColor(dc, text);
    if (!s.empty()) TextOutW(dc, x0, y, s.c_str(), int(s.size()));
    // The line has already been drawn in normal colours; the selected part is painted over it,
    // with its start taken from the same string's offsets so that the characters stay in place.
    if (showSel) {
      int a = std::max(selFrom, l.Start), b = std::min(selTo, l.End);
      // The selection goes on past the shown end over hidden characters. That shows as a strip 4
      // pixels wide, so an empty line inside a selection is visible too.
      bool lineBreakSelected = selTo > l.End && selFrom <= l.End && l.Next > l.End;
      if (a < b || lineBreakSelected) {
        std::vector<int> x = Offsets(dc, s);
        int xa = x0 + x[size_t(std::max(0, a - l.Start))];
        int xb = x0 + x[size_t(std::max(0, std::max(a, b) - l.Start))];
        if (lineBreakSelected) xb += 4;
        RECT r{xa, y, xb, y + lh};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (a < b) {
          SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          std::u16string part = s.substr(size_t(a - l.Start), size_t(b - a));
          TextOutW(dc, xa, y, part.c_str(), int(part.size()));
        }
      }
    }
  }
  // The caret is painted here as a filled rectangle in the text colour, within the clip set above.
  TCaretInfo caret = GetCaretInfo();
  if (caret.Window == h && caret.Visible) {
    RECT r = caret.Rect;
    HBRUSH b = CreateSolidBrush(text);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  RestoreDC(dc, saved);
}

void ScrollLines(TEditState* e, int delta) {
  Layout(e);
  // The last top line is the one that still fills the view. When the clamp leaves the position
  // unchanged, there is no redraw and no EN_VSCROLL.
  int top = std::clamp(e->TopLine + delta, 0, std::max(0, int(e->Lines.size()) - VisibleLines(e)));
  if (top == e->TopLine) return;
  e->TopLine = top;
  UpdateScrollBars(e);
  PlaceCaret(e);
  Redraw(e);
  Notify(e->Wnd, EN_VSCROLL);
}

void ScrollMessage(TEditState* e, int bar, int code, int thumb) {
  if (bar == SB_VERT) {
    int vis = VisibleLines(e);
    switch (code) {
      case SB_LINEUP: ScrollLines(e, -1); break;
      case SB_LINEDOWN: ScrollLines(e, 1); break;
      case SB_PAGEUP: ScrollLines(e, -vis); break;
      case SB_PAGEDOWN: ScrollLines(e, vis); break;
      case SB_TOP: ScrollLines(e, -e->TopLine); break;
      case SB_BOTTOM: ScrollLines(e, int(e->Lines.size())); break;
      case SB_THUMBTRACK:
      // ScrollLines takes a distance, so the thumb's absolute line is turned into one.
      case SB_THUMBPOSITION: ScrollLines(e, thumb - e->TopLine); break;
      default: break;
    }
    return;
  }
  int room = e->Rect.right - e->Rect.left;
  int x = e->ScrollX;
  switch (code) {
    case SB_LINELEFT: x -= 8; break;
    case SB_LINERIGHT: x += 8; break;
    case SB_PAGELEFT: x -= room; break;
    case SB_PAGERIGHT: x += room; break;
    case SB_LEFT: x = 0; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = thumb; break;
    default: return;
  }
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(e->Wnd, SB_HORZ, &si);
  // The limit comes from the range UpdateScrollBars set: a widest line of 299 and a width of 100
  // give nMax 300 and page 100, so x goes up to 201.
  x = std::clamp(x, 0, std::max(0, si.nMax - int(si.nPage) + 1));
  if (x == e->ScrollX) return;
  e->ScrollX = x;
  UpdateScrollBars(e);
  PlaceCaret(e);
  Redraw(e);
  Notify(e->Wnd, EN_HSCROLL);
}

void SetText(TEditState* e, const std::u16string& s) {
  // The limit applies to typing; text set by the program is kept whole, as the system does.
  e->Text = ConvertCase(e->Wnd, Normalize(e->Wnd, s));
  e->Anchor = e->Caret = 0;
  e->CanUndo = false;
  e->Typing = false;
  e->Modified = false;
  e->ScrollX = 0;
  e->TopLine = 0;
  e->GoalX = -1;
  if (ScrollsLazily(e)) {
    // The caret is at the start and nothing is scrolled: that is already in view, whatever
    // was scrolled or put off before, so the text need not be measured for it.
    e->ScrollStale = false;
    e->LinesValid = false;
    PlaceCaret(e);
    Redraw(e);
    return;
  }
  // An edit with scroll bars has to measure now, as the range of its bars follows from the new
  // text.
  Changed(e);
}

// Messages that neither read nor change what a put-off scroll depends on or yields (a new
// text replaces all of it).
bool LeavesScrollStale(UINT msg) {
  switch (msg) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case EM_GETSEL:
    case EM_GETMODIFY:
    case EM_CANUNDO:
    case EM_GETLIMITTEXT:
    case EM_GETPASSWORDCHAR:
    case EM_GETRECT:
    case EM_GETMARGINS:
    case EM_GETCUEBANNER: return true;
    // Messages not listed settle first. A message may be added above only if its handler neither
    // needs the scroll position nor changes what it is computed from.
    default: return false;
  }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }

// Whether the character at i belongs to a word: a word character, or a decimal point or
// comma between two digits (a number such as 0.0001 or 1,5 is one word).
bool InWord(const std::u16string& t, int i) {
  char16_t c = t[size_t(i)];
  if (IsWordChar(c)) return true;
  return (c == u'.' || c == u',') && i > 0 && i + 1 < int(t.size()) && IsDigit(t[size_t(i - 1)]) &&
         IsDigit(t[size_t(i + 1)]);
}

// A double click: the word under the pointer (the run of word characters around the
// character the pointer is on), else the run of blanks there, else that one character. A
// point past the end of a line takes the line's last character. A password selects whole,
// so that a double click does not show where its words break.
void SelectWordAt(TEditState* e, POINT p) {
  const std::u16string& t = e->Text;
  if (e->PasswordChar) {
    SetSel(e, 0, int(t.size()));
    return;
  }
  int pos = CharAt(e, p, false);
  const TLine& l = e->Lines[size_t(LineOf(e, pos))];
  if (pos >= l.End && l.End > l.Start) pos = PrevPos(e, l.End);
  int n = int(t.size());
  int a = pos, b = pos;
  if (pos < n && InWord(t, pos)) {
    while (a > 0 && InWord(t, a - 1)) --a;
    while (b < n && InWord(t, b)) ++b;
  } else if (pos < n && IsBlank(t[size_t(pos)])) {
    while (a > 0 && IsBlank(t[size_t(a - 1)])) --a;
    while (b < n && IsBlank(t[size_t(b)])) ++b;
  } else if (pos < l.End) {
    // Takes a punctuation character alone, with both halves if it is a pair.
    b = NextPos(e, pos);
  }
  SetSel(e, a, b);
}

// A triple click: the line under the pointer, from break to break (the whole text of a
// single-line edit), as single-line fields on the desktop select all on a triple click.
void SelectLineAt(TEditState* e, POINT p) {
  const std::u16string& t = e->Text;
  int pos = CharAt(e, p);
  int a = pos, b = pos;
  // Looks for real breaks in the text, so a wrapped paragraph is selected across all its lines.
  // The break itself stays outside the selection.
  if (Multi(e->Wnd)) {
    while (a > 0 && t[size_t(a - 1)] != u'\n' && t[size_t(a - 1)] != u'\r') --a;
    while (b < int(t.size()) && t[size_t(b)] != u'\r' && t[size_t(b)] != u'\n') ++b;
  } else {
    a = 0;
    b = int(t.size());
  }
  SetSel(e, a, b);
}

// Whether a press at p (client) follows the last double click soon and near enough to
// make a triple click.
bool IsTripleClick(TEditState* e, POINT p) {
  if (!e->DoubleClicked) return false;
  // The mark is used up by whichever press comes next, so a fourth click is an ordinary one again.
  e->DoubleClicked = false;
  // The unsigned difference stays right when the message clock wraps around between the clicks.
  return ClickFollows(DWORD(GetMessageTime() - e->DoubleClickTime), e->DoubleClickPt, p);
}


// The window's life, its text and font, its size and style.
LRESULT WindowMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // The text was stored as given at WM_NCCREATE; here it gets the breaks and the case that the
      // style asks for, before the first layout.
      e->Text = ConvertCase(h, Normalize(h, e->Text));
      DefaultRect(e);
      e->LinesValid = false;
      UpdateScrollBars(e);
      return 0;
    case WM_NCDESTROY: {
      HideBalloon(e);
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      // The last use of e: the balloon is closed and the default handling done while the state
      // still exists, and afterwards the pointer is invalid.
      States().erase(h);
      return r;
    }
    case WM_GETDLGCODE: {
      LRESULT r = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(h)) r |= DLGC_WANTALLKEYS;
      return r;
    }
    case WM_SETTEXT:
      SetText(e, Utf8ToUtf16(lp ? reinterpret_cast<const char*>(lp) : ""));
      Notify(h, EN_UPDATE);
      Notify(h, EN_CHANGE);
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lp);
      int size = int(wp);
      if (!buffer || size <= 0) return 0;
      std::string s = Utf16ToUtf8(e->Text);
      // The size is in bytes of UTF-8 and includes the terminator: a size of 4 copies at most 3
      // bytes. WM_GETTEXTLENGTH counts the same bytes without the terminator.
      int n = std::min<int>(int(s.size()), size - 1);
      std::copy(s.begin(), s.begin() + n, buffer);
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: return LRESULT(Utf16ToUtf8(e->Text).size());
    case WM_SETFONT:
      // The font is set first, since the rectangle, the lines and the caret's height are measured
      // with it. The edit uses the handle but does not delete it.
      e->Font = reinterpret_cast<HFONT>(wp);
      if (!e->CustomRect) DefaultRect(e);
      e->LinesValid = false;
      if (GetFocus() == h) {
        // A caret keeps the height it was created with, so a new font needs a new one.
        DestroyCaret();
        CreateCaret(h, nullptr, 1, LineHeight(e));
        ShowCaret(h);
      }
      ScrollToCaret(e);
      if (lp) Redraw(e);
      return 0;
    case WM_GETFONT: return LRESULT(e->Font);
    case WM_SIZE:
      if (!e->CustomRect) DefaultRect(e);
      e->LinesValid = false;
      ScrollToCaret(e);
      Redraw(e);
      return 0;
    case WM_STYLECHANGED:
    case WM_ENABLE:
      e->LinesValid = false;
      Redraw(e);
      return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// Painting, and the caret and notifications that come and go with the focus.
LRESULT PaintFocusMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Reports the background as erased; Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      if (wp) {  // the framework paints into its own DC
        Paint(e, reinterpret_cast<HDC>(wp));
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) {
        Paint(e, dc);
        EndPaint(h, &ps);
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      if (wp) Paint(e, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETFOCUS:
      CreateCaret(h, nullptr, 1, LineHeight(e));
      PlaceCaret(e);
      ShowCaret(h);
      Redraw(e);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The caret may already belong to another window, whose caret must stay.
      if (GetCaretInfo().Window == h) DestroyCaret();
      // A selection by the mouse ends with the focus; the release may come anywhere, so
      // the mouse is let go now or it stays held by the edit.
      if (e->Selecting && GetCapture() == h) ReleaseCapture();
      e->Selecting = false;
      e->DoubleClicked = false;
      HideBalloon(e);
      Redraw(e);
      Notify(h, EN_KILLFOCUS);
      return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// Keys, the mouse (selecting, double and triple clicks, the wheel) and the scroll bars.
LRESULT InputMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
      KeyDown(e, int(wp));
      return 0;
    case WM_CHAR:
      Char(e, char32_t(wp));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      // Handlers run by SetFocus may destroy this window, so the state is looked up again before
      // it is used.
      if (!IsWindow(h) || !(e = State(h))) return 0;
      POINT p = LParamToPoint(lp);
      e->GoalX = -1;
      if (IsTripleClick(e, p) && !(wp & MK_SHIFT)) {
        SelectLineAt(e, p);
        return 0;
      }
      int pos = CharAt(e, p);
      if (wp & MK_SHIFT) SetSel(e, e->Anchor, pos);
      else SetSel(e, pos, pos);
      e->Selecting = true;
      // With the capture, moves and the release reach the edit even when the pointer leaves it.
      SetCapture(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != h) SetFocus(h);
      if (!IsWindow(h) || !(e = State(h))) return 0;
      POINT p = LParamToPoint(lp);
      SelectWordAt(e, p);
      e->GoalX = -1;
      e->DoubleClicked = true;
      e->DoubleClickTime = GetMessageTime();
      e->DoubleClickPt = p;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->Selecting && (wp & MK_LBUTTON)) {
        POINT p = LParamToPoint(lp);
        if (Multi(h)) {
          // Outside the rectangle each move scrolls one line before the selection is extended to
          // the pointer.
          if (p.y < e->Rect.top) ScrollLines(e, -1);
          else if (p.y >= e->Rect.bottom) ScrollLines(e, 1);
        }
        SetSel(e, e->Anchor, CharAt(e, p));
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->Selecting) {
        // Cleared before the capture is released, so the selecting is already over when
        // WM_CAPTURECHANGED comes.
        e->Selecting = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->Selecting = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (Multi(h) && (Style(h) & WS_VSCROLL)) {
        // Three lines for a full notch, and turning forward scrolls up. Multiplying first keeps
        // parts of a notch: a delta of 40 still gives one line.
        ScrollLines(e, -3 * int(SHORT(HIWORD(wp))) / WHEEL_DELTA);
        return 0;
      }
      return DefWindowProc(h, msg, wp, lp);
    case WM_VSCROLL:
    case WM_HSCROLL:
      // A scroll bar control passes its handle in lp; 0 means the window's own bars.
      if (lp == 0) ScrollMessage(e, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wp), SHORT(HIWORD(wp)));
      return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// The clipboard, undo, the selection, the modified flag, the limit, read-only and the
// password character.
LRESULT EditingMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CUT:
      if (ReadOnlyEdit(h)) return 0;
      Copy(e);
      ClearSel(e);
      return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR: ClearSel(e); return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo(e) ? TRUE : FALSE;
    case EM_CANUNDO: return e->CanUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e->CanUndo = false;
      e->Typing = false;
      return 0;
    case EM_GETSEL: {
      DWORD a = DWORD(SelMin(e)), b = DWORD(SelMax(e));
      if (wp) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp) *reinterpret_cast<DWORD*>(lp) = b;
      // The returned halves hold at most 0xFFFF each; the full positions go out through the
      // pointers.
      return LRESULT(MAKELONG(WORD(std::min<DWORD>(a, 0xFFFF)), WORD(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_SETSEL: {
      int a = int(wp), b = int(lp);
      int n = int(e->Text.size());
      if (a == -1) {
        // A start of -1 drops the selection at the caret.
        SetSel(e, e->Caret, e->Caret);
        return 0;
      }
      if (b == -1) b = n;
      if (a < 0) a = n;
      if (b < 0) b = n;
      // The first value becomes the anchor and the second the caret, so 0 and -1 select the whole
      // text with the caret at its end.
      SetSel(e, a, b, true);
      e->GoalX = -1;
      return 0;
    }
    case EM_REPLACESEL: {
      std::u16string s = Utf8ToUtf16(lp ? reinterpret_cast<const char*>(lp) : "");
      InsertText(e, s, wp != 0, false);
      return 0;
    }
    case EM_GETMODIFY: return e->Modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->Modified = wp != 0; return 0;
    // Affects later insertions only; a text that is already longer stays as it is.
    case EM_LIMITTEXT: e->Limit = (wp == 0 || wp > WPARAM(kMaxLimit)) ? kMaxLimit : int(wp); return 0;
    case EM_GETLIMITTEXT: return e->Limit;
    case EM_SETREADONLY: {
      DWORD s = Style(h);
      SetWindowLong(h, GWL_STYLE, LONG(wp ? (s | ES_READONLY) : (s & ~DWORD(ES_READONLY))));
      Redraw(e);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      e->PasswordChar = char16_t(wp);
      DWORD s = Style(h);
      SetWindowLong(h, GWL_STYLE, LONG(wp ? (s | ES_PASSWORD) : (s & ~DWORD(ES_PASSWORD))));
      // The shown characters have other widths now, so the lines and the scroll position are
      // measured anew.
      Changed(e);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return e->PasswordChar;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// The formatting rectangle, the margins, and character positions to points and back.
LRESULT GeometryMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = e->Rect;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lp) {
        e->Rect = *reinterpret_cast<const RECT*>(lp);
        e->CustomRect = true;
      } else {
        e->CustomRect = false;
        DefaultRect(e);
      }
      e->LinesValid = false;
      ScrollToCaret(e);
      if (msg == EM_SETRECT) Redraw(e);
      return 0;
    case EM_SETMARGINS: {
      // EC_USEFONTINFO contains the bits of both margins, so it sets both to 2 pixels and ignores
      // lp.
      int left = (wp & EC_USEFONTINFO) == EC_USEFONTINFO ? 2 : int(SHORT(LOWORD(lp)));
      int right = (wp & EC_USEFONTINFO) == EC_USEFONTINFO ? 2 : int(SHORT(HIWORD(lp)));
      if (wp & EC_LEFTMARGIN) e->LeftMargin = std::max(0, left);
      if (wp & EC_RIGHTMARGIN) e->RightMargin = std::max(0, right);
      if (!e->CustomRect) DefaultRect(e);
      Changed(e);
      return 0;
    }
    case EM_GETMARGINS: return LRESULT(MAKELONG(WORD(e->LeftMargin), WORD(e->RightMargin)));
    case EM_POSFROMCHAR: {
      int pos = int(wp);
      // The place after the last character has no character, so it gives -1 as well.
      if (pos < 0 || pos >= int(e->Text.size())) return -1;
      POINT p = PosOf(e, pos);
      return LRESULT(DWORD(MAKELONG(WORD(SHORT(p.x)), WORD(SHORT(p.y)))));
    }
    case EM_CHARFROMPOS: {
      POINT p = LParamToPoint(lp);
      int pos = CharAt(e, p);
      return LRESULT(DWORD(MAKELONG(WORD(std::min(pos, 0xFFFF)), WORD(LineOf(e, pos)))));
    }
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// Lines and scrolling.
LRESULT LineMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case EM_GETLINECOUNT:
      Layout(e);
      return LRESULT(e->Lines.size());
    case EM_LINEINDEX: {
      Layout(e);
      // A negative index asks for the line with the caret.
      int line = int(wp) < 0 ? LineOf(e, e->Caret) : int(wp);
      if (line >= int(e->Lines.size())) return -1;
      return e->Lines[size_t(line)].Start;
    }
    case EM_LINELENGTH: {
      Layout(e);
      if (int(wp) < 0) {
        // The unselected characters on the lines of the selection.
        const TLine& a = e->Lines[size_t(LineOf(e, SelMin(e)))];
        const TLine& b = e->Lines[size_t(LineOf(e, SelMax(e)))];
        // With "ell" selected in "hello" this is 1 + 1 = 2.
        return (SelMin(e) - a.Start) + (b.End - std::min(SelMax(e), b.End));
      }
      // The parameter is a character position, not a line number.
      const TLine& l = e->Lines[size_t(LineOf(e, std::min(int(wp), int(e->Text.size()))))];
      return l.End - l.Start;
    }
    case EM_LINEFROMCHAR:
      return LineOf(e, int(wp) < 0 ? SelMin(e) : std::min(int(wp), int(e->Text.size())));
    case EM_GETLINE: {
      Layout(e);
      auto* buffer = reinterpret_cast<char*>(lp);
      if (!buffer || int(wp) < 0 || int(wp) >= int(e->Lines.size())) return 0;
      WORD size = 0;
      // The caller passes the buffer's size in its first two bytes, which have to be read before
      // the text overwrites them. The text is written without a terminator.
      std::memcpy(&size, buffer, sizeof(WORD));
      const TLine& l = e->Lines[size_t(wp)];
      std::string s = Utf16ToUtf8(e->Text.substr(size_t(l.Start), size_t(l.End - l.Start)));
      int n = std::min<int>(int(s.size()), size);
      std::memcpy(buffer, s.data(), size_t(n));
      return n;
    }
    case EM_GETFIRSTVISIBLELINE: return e->TopLine;
    case EM_LINESCROLL:
      if (Multi(h)) ScrollLines(e, int(lp));
      return TRUE;
    case EM_SCROLL: {
      int before = e->TopLine;
      ScrollMessage(e, SB_VERT, int(wp), 0);
      // Reports the lines really scrolled, which the clamp at either end may have reduced.
      return LRESULT(MAKELONG(WORD(e->TopLine - before), TRUE));
    }
    case EM_SCROLLCARET:
      ScrollToCaret(e);
      Redraw(e);
      return TRUE;
    case EM_FMTLINES: return wp ? TRUE : FALSE;
    case EM_SETTABSTOPS: return TRUE;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// The cue banner and the balloon tip.
LRESULT CueBalloonMessage(HWND h, TEditState* e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case EM_SETCUEBANNER:
      e->Cue = lp ? std::u16string(reinterpret_cast<const char16_t*>(lp)) : std::u16string();
      Redraw(e);
      return TRUE;
    case EM_GETCUEBANNER: {
      auto* out = reinterpret_cast<char16_t*>(wp);
      int size = int(lp);
      if (!out || size <= 0) return FALSE;
      // The size includes the terminator: a cue of 5 characters with a size of 4 gives 3
      // characters and the zero.
      int n = std::min<int>(int(e->Cue.size()), size - 1);
      std::copy(e->Cue.begin(), e->Cue.begin() + n, out);
      out[n] = 0;
      return TRUE;
    }
    case EM_SHOWBALLOONTIP: {
      auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lp);
      if (!tip) return FALSE;
      HideBalloon(e);  // one balloon at a time
      e->Balloon.Title = tip->pszTitle ? std::u16string(tip->pszTitle) : std::u16string();
      e->Balloon.Text = tip->pszText ? std::u16string(tip->pszText) : std::u16string();
      e->Balloon.Icon = tip->ttiIcon;
      e->BalloonShown = true;
      ShowBalloon(e);
      // No window means that the balloon could not be shown, so the mark set before the attempt is
      // taken back.
      if (!e->Balloon.Window) e->BalloonShown = false;
      return e->BalloonShown ? TRUE : FALSE;
    }
    case EM_HIDEBALLOONTIP:
      HideBalloon(e);
      return TRUE;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}
}  // namespace

// Entry point for each message to an edit. WM_NCCREATE makes the state, a scroll that was put off
// is done first where the message may depend on it, and then the message goes to the handler of
// its group. A new message needs its case both in this switch and in that handler, or it ends in
// DefWindowProc.
LRESULT EditWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto state = std::make_unique<TEditState>();
    state->Wnd = h;
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    // The name may be a small integer in place of a pointer, which must not be read as a string.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) state->Text = Utf8ToUtf16(cs->lpszName);
    if (cs && (cs->style & ES_PASSWORD)) state->PasswordChar = u'*';
    // Stored before the default handling, so a message sent to the window during that call already
    // finds its state.
    States()[h] = std::move(state);
    DefWindowProc(h, msg, wp, lp);
    return TRUE;
  }
  TEditState* e = State(h);
  if (!e) return DefWindowProc(h, msg, wp, lp);
  if (e->ScrollStale && !LeavesScrollStale(msg)) Settle(e);
  switch (msg) {
    case WM_CREATE: case WM_NCDESTROY: case WM_GETDLGCODE: case WM_SETTEXT: case WM_GETTEXT:
    case WM_GETTEXTLENGTH: case WM_SETFONT: case WM_GETFONT: case WM_SIZE: case WM_STYLECHANGED:
    case WM_ENABLE:
      return WindowMessage(h, e, msg, wp, lp);
    case WM_ERASEBKGND: case WM_PAINT: case WM_PRINTCLIENT: case WM_SETFOCUS: case WM_KILLFOCUS:
      return PaintFocusMessage(h, e, msg, wp, lp);
    case WM_KEYDOWN: case WM_CHAR: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE:
    case WM_LBUTTONUP: case WM_CAPTURECHANGED: case WM_MOUSEWHEEL: case WM_VSCROLL: case WM_HSCROLL:
      return InputMessage(h, e, msg, wp, lp);
    case WM_CUT: case WM_COPY: case WM_PASTE: case WM_CLEAR: case WM_UNDO: case EM_UNDO: case EM_CANUNDO:
    case EM_EMPTYUNDOBUFFER: case EM_GETSEL: case EM_SETSEL: case EM_REPLACESEL: case EM_GETMODIFY:
    case EM_SETMODIFY: case EM_LIMITTEXT: case EM_GETLIMITTEXT: case EM_SETREADONLY: case EM_SETPASSWORDCHAR:
    case EM_GETPASSWORDCHAR:
      return EditingMessage(h, e, msg, wp, lp);
    case EM_GETRECT: case EM_SETRECT: case EM_SETRECTNP: case EM_SETMARGINS: case EM_GETMARGINS:
    case EM_POSFROMCHAR: case EM_CHARFROMPOS:
      return GeometryMessage(h, e, msg, wp, lp);
    case EM_GETLINECOUNT: case EM_LINEINDEX: case EM_LINELENGTH: case EM_LINEFROMCHAR: case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE: case EM_LINESCROLL: case EM_SCROLL: case EM_SCROLLCARET: case EM_FMTLINES:
    case EM_SETTABSTOPS:
      return LineMessage(h, e, msg, wp, lp);
    case EM_SETCUEBANNER: case EM_GETCUEBANNER: case EM_SHOWBALLOONTIP: case EM_HIDEBALLOONTIP:
      return CueBalloonMessage(h, e, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

ATOM RegisterEditClass() {
  WNDCLASS existing;
  // Registering again is harmless: an existing class is left in place and a nonzero value
  // returned.
  if (GetClassInfo(nullptr, WC_EDIT, &existing)) return 1;
  WNDCLASS wc;
  // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, on which selecting by words and by
  // lines rests.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &EditWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hInstance = HInstance();
  wc.lpszClassName = WC_EDIT;
  return RegisterClass(&wc);
}

// Copies the shown balloon's data out. A null pointer just asks whether a balloon is shown; when
// none is, the output is left untouched.
bool GetEditBalloonTip(HWND h, TEditBalloon* balloon) {
  TEditState* e = State(h);
  if (!e || !e->BalloonShown) return false;
  if (balloon) *balloon = e->Balloon;
  return true;
}
