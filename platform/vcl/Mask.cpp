// Edit masks and the masked edit.
#include "platform/vcl/Mask.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsLetterCp(char32_t c) {
  // Below 0x80 the C library decides. Above it, letters are the Latin blocks up to U+024F (without
  // the multiplication and division signs), Greek and Cyrillic, so other scripts fail L and A
  // positions.
  if (c < 0x80) return std::isalpha(int(c)) != 0;
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
         (c >= 0x400 && c <= 0x52F);
}
bool IsDigitCp(char32_t c) { return c >= U'0' && c <= U'9'; }

char32_t ToCase(char32_t c, int Case) {
  if (Case == 0) return c;
  std::string u = CodePointToUtf8(c);
  std::u16string w = Utf8ToUtf16(Case == 1 ? AnsiUpperCase(u) : AnsiLowerCase(u));
  // A conversion that does not give exactly one UTF-16 unit is dropped and the character kept,
  // because each mask position holds one unit.
  return w.size() == 1 ? char32_t(w[0]) : c;
}

// Keep this set in step with the switch in TMaskPosition::Accepts: a character listed here but not
// there would make an input position that accepts nothing.
bool IsMaskChar(char32_t c) {
  switch (c) {
    case U'L': case U'l': case U'A': case U'a': case U'C': case U'c': case U'0': case U'9': case U'#': return true;
    default: return false;
  }
}

// The positions of a mask pattern and the remaining fields.
struct TMaskFields {
  std::u16string Pattern;
  std::u16string Save;
  std::u16string Blank;
  // The number of ';' found outside an escape, 0 to 2, counting the one that ends the pattern and
  // the next one.
  int Separators = 0;
};

TMaskFields SplitFields(const std::u16string& m) {
  TMaskFields f;
  size_t i = 0;
  for (; i < m.size(); ++i) {
    // The backslash stays in Pattern with the character it escapes, so ParseEditMask still sees
    // the escape and an escaped ';' does not end the pattern. "00\;0;0;*" gives Pattern "00\;0",
    // Save "0" and Blank "*".
    if (m[i] == u'\\' && i + 1 < m.size()) {
      f.Pattern += m[i];
      f.Pattern += m[++i];
      continue;
    }
    if (m[i] == u';') break;
    f.Pattern += m[i];
  }
  if (i >= m.size()) return f;
  ++f.Separators;
  size_t j = m.find(u';', i + 1);
  f.Save = m.substr(i + 1, j == std::u16string::npos ? std::u16string::npos : j - i - 1);
  if (j != std::u16string::npos) {
    ++f.Separators;
    // The last field runs to the end of the string, so a ';' can itself be the blank: "00;1;;"
    // gives Blank ";".
    f.Blank = m.substr(j + 1);
  }
  return f;
}

}  // namespace

bool TMaskPosition::Accepts(char32_t ch) const {
  if (Literal) return ch == Char;
  // Upper and lower case letters accept the same characters; they differ only in Required(). The
  // blank character gets no special treatment here, so callers test for it themselves.
  switch (Char) {
    case U'L': case U'l': return IsLetterCp(ch);
    case U'A': case U'a': return IsLetterCp(ch) || IsDigitCp(ch);
    case U'C': case U'c': return ch >= 32;
    case U'0': case U'9': return IsDigitCp(ch);
    case U'#': return IsDigitCp(ch) || ch == U'+' || ch == U'-';
    default: return false;
  }
}

TParsedMask ParseEditMask(const std::string& EditMask) {
  TParsedMask p;
  if (EditMask.empty()) return p;
  TMaskFields f = SplitFields(Utf8ToUtf16(EditMask));
  // Only a second field that starts with '0' turns saving off; an empty field or other text keeps
  // the default.
  if (f.Separators >= 1 && !f.Save.empty() && f.Save[0] == u'0') p.SaveLiterals = false;
  if (f.Separators >= 2 && !f.Blank.empty()) p.Blank = char32_t(f.Blank[0]);
  // The case mode carries over from one position to the next until another case directive changes
  // it.
  int kase = 0;
  const std::u16string& m = f.Pattern;
  for (size_t i = 0; i < m.size(); ++i) {
    char16_t c = m[i];
    TMaskPosition pos;
    pos.Case = kase;
    switch (c) {
      case u'\\':
        // The escaped character becomes a literal even when it is a mask character or directive. A
        // backslash at the very end adds no position.
        if (i + 1 < m.size()) {
          pos.Char = m[++i];
          p.Positions.push_back(pos);
        }
        continue;
      // Directives take no position, so '!' has the same effect wherever it stands in the pattern.
      case u'!': p.LeadingBlanks = true; continue;
      case u'>':
        if (i + 1 < m.size() && m[i + 1] == u'<') {
          kase = 0;
          ++i;
        } else {
          kase = 1;
        }
        continue;
      case u'<': kase = 2; continue;
      // The separators are read when the mask is parsed, so a mask that is already parsed keeps
      // the ones in force at that time.
      case u':': pos.Char = char32_t(FormatSettings().TimeSeparator); break;
      case u'/': pos.Char = char32_t(FormatSettings().DateSeparator); break;
      case u'_': pos.Char = U' '; break;
      default:
        if (IsMaskChar(c)) {
          pos.Literal = false;
          pos.Char = c;
        } else {
          pos.Char = c;
        }
        break;
    }
    p.Positions.push_back(pos);
  }
  return p;
}

char32_t MaskGetMaskBlank(const std::string& EditMask) { return ParseEditMask(EditMask).Blank; }
bool MaskGetMaskSave(const std::string& EditMask) { return ParseEditMask(EditMask).SaveLiterals; }

// The edit text of a value: with saved literals the value is laid over the positions;
// without, its characters fill the input positions in order (right-aligned with '!').
static std::u16string EditTextOf(const TParsedMask& M, const std::u16string& Value, bool ValueHasLiterals) {
  std::u16string out;
  char16_t blank = char16_t(M.Blank);
  if (ValueHasLiterals) {
    // Value is read by position, and whatever it holds at a literal is replaced by the mask's own
    // character: under "00-00", "12x34" becomes "12-34".
    for (size_t i = 0; i < M.Positions.size(); ++i) {
      const TMaskPosition& p = M.Positions[i];
      if (p.Literal) {
        out += char16_t(p.Char);
        continue;
      }
      char32_t c = i < Value.size() ? ToCase(char32_t(Value[i]), p.Case) : U' ';
      // A character that does not fit leaves a blank in its place instead of moving the rest
      // along: under "00-00", "1a-34" becomes "1_-34".
      out += (c != U' ' && c != M.Blank && p.Accepts(c)) ? char16_t(c) : blank;
    }
    return out;
  }
  int inputs = 0;
  for (const TMaskPosition& p : M.Positions)
    if (!p.Literal) ++inputs;
  // The count of leading input positions to leave blank. With "!000;0" and the value "7" there are
  // 3 inputs, so 2 are skipped and the text is "__7"; without '!' it is "7__". A value longer than
  // the inputs gives 0, and its surplus characters are dropped.
  int skip = M.LeadingBlanks ? std::max(0, inputs - int(Value.size())) : 0;
  size_t k = 0;
  int seen = 0;
  for (const TMaskPosition& p : M.Positions) {
    if (p.Literal) {
      out += char16_t(p.Char);
      continue;
    }
    if (seen++ < skip || k >= Value.size()) {
      out += blank;
      continue;
    }
    // A rejected character still uses up its input position, so the ones after it keep their
    // places.
    char32_t c = ToCase(char32_t(Value[k++]), p.Case);
    out += (c != U' ' && p.Accepts(c)) ? char16_t(c) : blank;
  }
  return out;
}

// The value of an edit text: blanks as spaces, literals only when saved.
static std::u16string ValueOf(const TParsedMask& M, const std::u16string& EditText) {
  std::u16string out;
  for (size_t i = 0; i < M.Positions.size(); ++i) {
    const TMaskPosition& p = M.Positions[i];
    // Text shorter than the mask reads as blanks, and text beyond the last position is ignored.
    char16_t c = i < EditText.size() ? EditText[i] : char16_t(M.Blank);
    if (p.Literal) {
      if (M.SaveLiterals) out += char16_t(p.Char);
    } else {
      // Empty positions must stay in the value as spaces, or later characters would move when
      // EditTextOf lays it out again. With "00-00;0", "1_-34" gives "1 34", which formats back to
      // "1_-34".
      out += c == char16_t(M.Blank) ? u' ' : c;
    }
  }
  return out;
}

std::string FormatMaskText(const std::string& EditMask, const std::string& Value) {
  TParsedMask m = ParseEditMask(EditMask);
  // A mask made only of directives, such as "!", has no positions either and returns the value as
  // it is.
  if (m.Empty()) return Value;
  return Utf16ToUtf8(EditTextOf(m, Utf8ToUtf16(Value), m.SaveLiterals));
}

// =======================================================================================
// TCustomMaskEdit

void TCustomMaskEdit::Publish(TClassBuilder<TCustomMaskEdit>& P) {
  P.Str("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
}
void TMaskEdit::Publish(TClassBuilder<TMaskEdit>& P) { (void)P; }


TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const TEditMask& Value) {
  if (Value == FEditMask) return;
  // This must come before FParsed changes, because GetText decodes the shown text with the parsed
  // mask.
  std::string value = GetText();  // the value under the old mask
  FEditMask = Value;
  FParsed = ParseEditMask(Value);
  if (IsMasked()) FMaskState += msMasked;
  else FMaskState -= msMasked;
  ReformatText(value);
}

// OldValue is in the form GetText returns, not the shown text. FParsed must already hold the new
// mask, since both the length limit and the layout come from it.
void TCustomMaskEdit::ReformatText(const std::string& OldValue) {
  DoSetMaxLength(FMaxLength);
  if (IsMasked()) SetEditTextValue(Utf16ToUtf8(EditTextOf(FParsed, Utf8ToUtf16(OldValue), FParsed.SaveLiterals)));
  else TCustomEdit::SetTextValue(OldValue);
  // ValidateEdit and Reset act only on a modified edit, so applying a mask must not count as the
  // user's change.
  SetModified(false);
}

void TCustomMaskEdit::SetMaxLength(int Value) {
  // A mask fixes the length; the value is kept for when the mask is removed.
  if (Value < 0) Value = 0;
  FMaxLength = Value;
  DoSetMaxLength(Value);
}

// While masked, the limit is the number of positions whatever Value says. ReformatText passes
// FMaxLength again when the mask changes, which brings the stored limit back once the mask is
// gone.
void TCustomMaskEdit::DoSetMaxLength(int Value) { TCustomEdit::DoSetMaxLength(IsMasked() ? GetMaxChars() : Value); }

// Reads the raw window text, going around this class's GetText, which would turn it into the
// value.
std::string TCustomMaskEdit::GetEditText() { return TWinControl::GetText(); }

// The qualified call is needed: the override of SetTextValue in this class calls back here when
// masked and would recurse without end.
void TCustomMaskEdit::SetEditTextValue(const std::string& Value) { TCustomEdit::SetTextValue(Value); }

std::string TCustomMaskEdit::EditText() { return GetEditText(); }

void TCustomMaskEdit::SetEditText(const std::string& Value) {
  // The incoming text is in shown form, literals included, so it is laid out by position even when
  // the mask does not save literals.
  std::string v = IsMasked() ? Utf16ToUtf8(EditTextOf(FParsed, Utf8ToUtf16(Value), true)) : Value;
  if (GetEditText() == v) return;
  SetEditTextValue(v);
  if (HandleAllocated() && Focused()) CheckCursor();
}

std::string TCustomMaskEdit::GetText() const {
  std::string raw = TWinControl::GetText();
  if (!IsMasked()) return raw;
  return Utf16ToUtf8(ValueOf(FParsed, Utf8ToUtf16(raw)));
}

void TCustomMaskEdit::SetTextValue(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetTextValue(Value);
    return;
  }
  SetEditTextValue(Utf16ToUtf8(EditTextOf(FParsed, Utf8ToUtf16(Value), FParsed.SaveLiterals)));
}

void TCustomMaskEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  if (IsMasked()) {
    DoSetMaxLength(FMaxLength);
    std::u16string chars = EditChars();
    if (int(chars.size()) != GetMaxChars()) SetEditTextValue(Utf16ToUtf8(EditTextOf(FParsed, chars, true)));
  }
}

std::u16string TCustomMaskEdit::BlankEditText() const { return EditTextOf(FParsed, u"", true); }

std::u16string TCustomMaskEdit::EditChars() {
  std::u16string s = Utf8ToUtf16(GetEditText());
  // When masked, the result has exactly one unit per position, which lets callers index it with
  // mask positions without further checks.
  if (IsMasked() && int(s.size()) != GetMaxChars()) s = EditTextOf(FParsed, s, true);
  return s;
}

// Writes the edit text as the user's change (undoable, Modified) and places the cursor.
void TCustomMaskEdit::SetEditChars(const std::u16string& Chars, int CaretPos) {
  // Unchanged text is not rewritten, so moving past a literal or a failed paste adds no undo step;
  // the cursor is still placed.
  if (Chars != EditChars()) {
    HWND h = Handle();
    // Selecting everything first makes the replacement cover the whole text, and the 1 passed with
    // EM_REPLACESEL makes it undoable.
    SendMessage(h, EM_SETSEL, 0, -1);
    std::string u8 = Utf16ToUtf8(Chars);
    SendMessage(h, EM_REPLACESEL, 1, LPARAM(u8.c_str()));
  }
  SetCursor(CaretPos);
}

bool TCustomMaskEdit::IsValidMaskChar(char32_t& Key, int Pos) const {
  if (Pos < 0 || Pos >= GetMaxChars()) return false;
  const TMaskPosition& p = FParsed.Positions[size_t(Pos)];
  if (p.Literal) return false;
  char32_t k = ToCase(Key, p.Case);
  // The blank is refused because it would read as an empty position, and code points above 0xFFFF
  // because a position holds one UTF-16 unit.
  if (!p.Accepts(k) || k == FParsed.Blank || k > 0xFFFF) return false;
  // Key changes only on success; a refused key comes back as it was typed.
  Key = k;
  return true;
}

int TCustomMaskEdit::GetNextEditChar(int Offset) const {
  // Offset itself is a candidate. Under "00-00", starting at 2 gives 3, and starting at 5 gives
  // -1.
  for (int i = std::max(0, Offset); i < GetMaxChars(); ++i)
    if (!FParsed.Positions[size_t(i)].Literal) return i;
  return -1;
}

int TCustomMaskEdit::GetPriorEditChar(int Offset) const {
  // Offset is included here too, so callers wanting the position before the cursor pass the cursor
  // minus one.
  for (int i = std::min(Offset, GetMaxChars() - 1); i >= 0; --i)
    if (!FParsed.Positions[size_t(i)].Literal) return i;
  return -1;
}

// Gives 0 when the mask has no input positions, so 0 alone does not prove that position 0 takes
// input.
int TCustomMaskEdit::GetFirstEditChar() const { return std::max(0, GetNextEditChar(0)); }

int TCustomMaskEdit::GetLastEditChar() const {
  int p = GetPriorEditChar(GetMaxChars() - 1);
  return p < 0 ? 0 : p;
}

void TCustomMaskEdit::SetCursor(int Pos) {
  if (!HandleAllocated()) return;
  if (!IsMasked()) {
    FCursorAt = -1;
    SendMessage(FHandle, EM_SETSEL, WPARAM(Pos), LPARAM(Pos));
    return;
  }
  // Literals are not skipped here; callers that want an input position find it first. Position 2
  // is sent as EM_SETSEL 3, 2, while the end has no character to select and gets a plain caret.
  Pos = std::clamp(Pos, 0, GetMaxChars());
  // Overwrite mode: the character at the cursor is selected, the caret before it.
  FCursorAt = Pos < GetMaxChars() ? Pos : -1;
  if (Pos >= GetMaxChars()) SendMessage(FHandle, EM_SETSEL, WPARAM(Pos), LPARAM(Pos));
  else SendMessage(FHandle, EM_SETSEL, WPARAM(Pos + 1), LPARAM(Pos));
}

// While the selection is the cursor's character (selected from its far side, the caret
// before it), a selection grown to the right starts at the character's near side.
void TCustomMaskEdit::AnchorAtCursor() {
  if (FCursorAt < 0 || !HandleAllocated()) return;
  DWORD a = 0, b = 0;
  SendMessage(FHandle, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  // EM_GETSEL does not tell which end is the anchor, so the selection must match FCursorAt
  // exactly. With the cursor at 2, the selection 3 to 2 becomes 2 to 3, and Shift+Right then
  // extends it to 4.
  if (a == DWORD(FCursorAt) && b == a + 1) SendMessage(FHandle, EM_SETSEL, WPARAM(a), LPARAM(b));
}

void TCustomMaskEdit::CheckCursor() {
  if (!IsMasked() || !HandleAllocated()) return;
  DWORD a = 0, b = 0;
  SendMessage(FHandle, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  // Only a bare caret is turned into a character selection; a range the user has selected is left
  // alone.
  if (a == b) SetCursor(int(a));
}

void TCustomMaskEdit::DeleteSelection(std::u16string& Chars, int Start, int End) const {
  // Nothing moves: positions are blanked in place and literals stay. Clearing 1 up to but not
  // including 4 in "12-34" gives "1_-_4". Chars must come from EditChars so that its length
  // matches the mask.
  for (int i = std::max(0, Start); i < End && i < int(Chars.size()); ++i)
    if (!FParsed.Positions[size_t(i)].Literal) Chars[size_t(i)] = char16_t(FParsed.Blank);
}

// FReadOnly is tested beside each call, so an override only has to add its own conditions.
bool TCustomMaskEdit::EditCanModify() { return true; }

bool TCustomMaskEdit::Validate(const std::u16string& Value, int& Pos) {
  for (int i = 0; i < GetMaxChars(); ++i) {
    const TMaskPosition& p = FParsed.Positions[size_t(i)];
    if (p.Literal) continue;
    char16_t c = i < int(Value.size()) ? Value[size_t(i)] : char16_t(FParsed.Blank);
    // A space counts as empty, so it cannot fill a required position, not even a C.
    bool empty = c == char16_t(FParsed.Blank) || c == u' ';
    // Pos is set only on failure, to the first bad position. Under "00-99", "12-__" passes, while
    // "1_-__" fails at 1.
    if ((empty && p.Required()) || (!empty && !p.Accepts(c))) {
      Pos = i;
      return false;
    }
  }
  return true;
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError("Invalid input value. Use escape key to abandon changes");
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  int pos = 0;
  if (Validate(EditChars(), pos)) return;
  if (!FComponentState.Contains(csDesigning)) {
    // The flag must be set before the focus moves back, because DoEnter reads it to keep
    // FOldValue; otherwise Escape would restore the invalid text.
    FMaskState += msReEnter;
    if (CanFocus()) SetFocus();
  }
  // The cursor has to be placed first, since ValidateError throws and does not return.
  SetCursor(pos);
  ValidateError();
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  // FOldValue was saved in shown form, so it goes back without being formatted again.
  SetEditTextValue(FOldValue);
  // With the flag cleared, leaving the edit skips validation and a second Escape is no longer
  // claimed by WndProc.
  SetModified(false);
  CheckCursor();
}

void TCustomMaskEdit::DoEnter() {
  if (IsMasked() && !FComponentState.Contains(csDesigning)) {
    // Coming back after a failed validation keeps the text saved at the first entry, so Reset
    // still undoes the whole edit.
    if (!FMaskState.Contains(msReEnter)) FOldValue = GetEditText();
    FMaskState -= msReEnter;
    CheckCursor();
  }
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  if (IsMasked() && !FComponentState.Contains(csDesigning)) {
    // A failed check throws, and the inherited DoExit below is then not reached.
    ValidateEdit();
    CheckCursor();
  }
  TCustomEdit::DoExit();
}

void TCustomMaskEdit::CutMasked() {
  if (FReadOnly || !EditCanModify()) return;
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  // The character selected by the cursor counts as a selection here, so a cut with no wider range
  // takes that one character.
  if (a == b) return;
  // The copy must come before SetEditChars, which replaces the text and the selection.
  CopyToClipboard();
  std::u16string chars = EditChars();
  DeleteSelection(chars, int(a), int(b));
  SetEditChars(chars, int(a));
}

void TCustomMaskEdit::PasteMasked() {
  if (FReadOnly || !EditCanModify()) return;
  std::u16string clip = Utf8ToUtf16(GetClipboardTextUtf8());
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  std::u16string chars = EditChars();
  // A selection of one character is taken as the cursor, so only wider ones are cleared before
  // pasting.
  if (b > a + 1) DeleteSelection(chars, int(a), int(b));
  int pos = int(a);
  for (char16_t c : clip) {
    // Only the first line of the clipboard is used.
    if (c == u'\r' || c == u'\n') break;
    if (pos >= GetMaxChars()) break;
    const TMaskPosition& p = FParsed.Positions[size_t(pos)];
    if (p.Literal && char32_t(c) == p.Char) {  // the literal itself is passed over
      ++pos;
      continue;
    }
    // A character that is not the expected literal goes to the next input position. Pasted at 0
    // under "00-00", both "12-34" and "1234" give "12-34".
    int at = GetNextEditChar(pos);
    char32_t key = c;
    if (at < 0 || !IsValidMaskChar(key, at)) {
      MessageBeep(0);
      // The first character that does not fit ends the paste, and those already placed are kept.
      break;
    }
    chars[size_t(at)] = char16_t(key);
    pos = at + 1;
  }
  int next = GetNextEditChar(pos);
  SetEditChars(chars, next < 0 ? GetMaxChars() : next);
}

bool TCustomMaskEdit::HandleDeleteKeys(WORD Key, TShiftState Shift) {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  std::u16string chars = EditChars();
  if (Key == VK_BACK) {
    if (b > a + 1) {
      DeleteSelection(chars, int(a), int(b));
      SetEditChars(chars, int(a));
      return true;
    }
    // Backspace steps over literals: in "12-34" with the cursor at 3, it clears position 1 and
    // gives "1_-34" with the cursor at 1.
    int prior = GetPriorEditChar(int(a) - 1);
    if (prior < 0) return true;
    chars[size_t(prior)] = char16_t(FParsed.Blank);
    SetEditChars(chars, prior);
    return true;
  }
  // Delete: the selection, or the character at the cursor.
  if (b > a + 1 || Shift.Contains(ssCtrl)) {
    // Ctrl+Delete without a wider selection clears from the cursor to the end.
    DeleteSelection(chars, int(a), b > a + 1 ? int(b) : GetMaxChars());
  } else {
    // On a literal, Delete clears the next input position, while the cursor stays where it was.
    int at = GetNextEditChar(int(a));
    if (at >= 0) chars[size_t(at)] = char16_t(FParsed.Blank);
  }
  SetEditChars(chars, int(a));
  return true;
}

void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // A zero Key means the inherited handling has already used it up.
  if (!IsMasked() || Key == 0) return;
  if (Key == VK_ESCAPE && Modified()) {
    Reset();
    Key = 0;
    return;
  }
  bool canModify = !FReadOnly && EditCanModify();
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  switch (Key) {
    case VK_DELETE:
      if (Shift.Contains(ssShift)) CutMasked();
      else if (canModify) HandleDeleteKeys(Key, Shift);
      // The key is swallowed even when nothing may change, because the native edit would remove
      // the character and shift the rest out of place.
      Key = 0;
      return;
    case VK_INSERT:
      if (Shift.Contains(ssShift)) {
        PasteMasked();
        Key = 0;
      }
      return;
    case VK_BACK:
      if (canModify) HandleDeleteKeys(Key, Shift);
      Key = 0;
      return;
    default: break;
  }
  if (Shift.Contains(ssShift)) {
    // Selecting: the editor extends the selection from its anchor. At the cursor that is
    // the far side of the character the cursor selects, so a selection grown to the right
    // would leave that character out (Home then Shift+End would miss the first one): the
    // anchor moves to its near side first. Growing to the left keeps it already.
    if (Key == VK_RIGHT || Key == VK_DOWN || Key == VK_END) AnchorAtCursor();
    return;
  }
  switch (Key) {
    case VK_LEFT:
    case VK_UP: {
      int prior = GetPriorEditChar(int(a) - 1);
      // With no input position to the left, the cursor goes to the first one, so it does not rest
      // on leading literals.
      SetCursor(prior < 0 ? GetFirstEditChar() : prior);
      Key = 0;
      return;
    }
    case VK_RIGHT:
    case VK_DOWN: {
      int from = b > a + 1 ? int(b) : int(a) + 1;
      if (b > a + 1) from = int(b) - 1 + 1;
      int next = GetNextEditChar(from);
      SetCursor(next < 0 ? GetMaxChars() : next);
      Key = 0;
      return;
    }
    case VK_HOME:
      SetCursor(GetFirstEditChar());
      Key = 0;
      return;
    case VK_END: {
      int last = GetLastEditChar();
      // The cursor lands just after the last input position, not after trailing literals: under
      // "(00)" that is 3, on the closing parenthesis.
      SetCursor(last + 1 >= GetMaxChars() ? GetMaxChars() : last + 1);
      Key = 0;
      return;
    }
    default: break;
  }
}

void TCustomMaskEdit::KeyUp(WORD& Key, TShiftState Shift) { TCustomEdit::KeyUp(Key, Shift); }

void TCustomMaskEdit::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  switch (Key) {
    case 3:  // Ctrl+C: the editor copies
    case 1:  // Ctrl+A
    case 26: // Ctrl+Z
      return;
    // 24 is Ctrl+X and 22 below is Ctrl+V; both must be swallowed so that the native edit does not
    // cut or paste as well.
    case 24:
      CutMasked();
      Key = 0;
      return;
    case 22:
      PasteMasked();
      Key = 0;
      return;
    case 8:
    case 27:
      Key = 0;  // handled on key down
      return;
    default: break;
  }
  if (Key < 32) {
    if (Key != 13) Key = 0;  // Enter goes on to the form (default button)
    return;
  }
  if (FReadOnly || !EditCanModify()) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  std::u16string chars = EditChars();
  // This changes only the local copy. If the key is refused below, the selected text stays as it
  // is on screen.
  if (b > a + 1) DeleteSelection(chars, int(a), int(b));
  int pos = int(a);
  // A typed literal moves past it.
  if (pos < GetMaxChars() && FParsed.Positions[size_t(pos)].Literal && FParsed.Positions[size_t(pos)].Char == Key) {
    // Under "00-00" with the cursor at 2, typing '-' moves it to 3. Typing a digit there fills
    // position 3 directly, so the literal may be typed or left out.
    int next = GetNextEditChar(pos + 1);
    SetEditChars(chars, next < 0 ? GetMaxChars() : next);
    Key = 0;
    return;
  }
  int at = GetNextEditChar(pos);
  char32_t k = Key;
  if (at < 0 || !IsValidMaskChar(k, at)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  chars[size_t(at)] = char16_t(k);
  int next = GetNextEditChar(at + 1);
  SetEditChars(chars, next < 0 ? GetMaxChars() : next);
  // SetEditChars has already written the character, so the native edit must not insert it again.
  Key = 0;
}

void TCustomMaskEdit::WndProc(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case CM_WANTSPECIALKEY:
        // Escape undoes the changes instead of reaching the form's Cancel button.
        if (Message.WParam == VK_ESCAPE && HandleAllocated() && Modified()) {
          Message.Result = 1;
          return;
        }
        break;
      case WM_CUT:
        CutMasked();
        // Cut, paste and clear return without the inherited handling, which would remove or insert
        // characters without regard to the mask.
        return;
      case WM_PASTE:
        PasteMasked();
        return;
      case WM_CLEAR: {
        if (FReadOnly || !EditCanModify()) return;
        DWORD a = 0, b = 0;
        SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
        std::u16string chars = EditChars();
        DeleteSelection(chars, int(a), int(b));
        SetEditChars(chars, int(a));
        return;
      }
      case WM_LBUTTONDOWN:
        // Shift+click right of the cursor: the selection keeps the cursor's character.
        if ((Message.WParam & MK_SHIFT) && HandleAllocated() && FCursorAt >= 0) {
          int at = LOWORD(DWORD(SendMessage(FHandle, EM_CHARFROMPOS, 0, Message.LParam)));
          // The anchor must move before the inherited handler extends the selection. A click to
          // the left needs no change, as the anchor is already on the far side.
          if (at > FCursorAt) AnchorAtCursor();
        }
        break;
      case WM_LBUTTONUP:
        // The inherited handler runs first so that CheckCursor sees the final selection: a click
        // selects a character, and a dragged range is kept.
        TCustomEdit::WndProc(Message);
        CheckCursor();
        return;
      default: break;
    }
  }
  TCustomEdit::WndProc(Message);
}
