// VezIdid, the cell editors: the check box, push button, spin, unicode text, combo,
// edit-with-button, unit and date editors. Each hands the keys that leave the cell back
// to the grid after validating its value there, and ends the edit when it loses the
// focus. The drop-down editors are in VezIdidEditorsDrop.cpp.
#include <algorithm>
#include <cstdlib>

#include "grid/VezIdid.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/win/StdEdit.h"

using namespace DizDropDown;

namespace {
void GridFocus(TDavEvadurAvuz* G) {
  if (G->CanFocus()) G->SetFocus();
}

bool IsKey(WORD K, std::initializer_list<WORD> Set) { return std::find(Set.begin(), Set.end(), K) != Set.end(); }

// CM_WANTSPECIALKEY after the base answer: Enter and Esc are kept, Tab when TabRule.
void KeepKeys(TMessage& Message, bool TabRule) {
  const WORD k = WORD(Message.WParam);
  if (k == VK_RETURN || k == VK_ESCAPE || (k == VK_TAB && TabRule)) Message.Result = 1;
}

bool GoTabs(TDavEvadurAvuz* G) { return G->Options().Contains(goTabs); }

// Caret to the end unless the grid selects the whole text on entry.
void CaretToEnd(TWinControl* C, TDavEvadurAvuz* G, int Length) {
  if (G->Navigation()->EditSelectAll || !C->HandleAllocated()) return;
  SendMessage(C->Handle(), EM_SETSEL, WPARAM(Length), LPARAM(Length + 1));
}

void AdvanceFrom(TDavEvadurAvuz* G) { G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, true); }

}  // namespace

// Places the caret where the click that opened the editor fell (CaretOnClick).
void PositionCaretOnClick(TWinControl* C, HWND EditWnd, TDavEvadurAvuz* G) {
  if (!G->CaretOnClick || !EditWnd || !C->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  TPoint cp = C->ScreenToClient(TPoint{p.x, p.y});
  if (cp.X < 0 || cp.Y < 0 || cp.X > C->Width() || cp.Y > C->Height()) return;
  LRESULT r = SendMessage(EditWnd, EM_CHARFROMPOS, 0, MAKELPARAM(cp.X, cp.Y));
  if (r == -1) return;
  SendMessage(EditWnd, EM_SETSEL, LOWORD(r), LOWORD(r));
  G->CaretOnClick = false;
}

// ---------------------------------------------------------------------------------------
// Check box.
void TGridCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) Toggle();
  TCheckBox::WndProc(Message);
  // The arrows, Enter and Esc reach its key handling instead of moving the form's focus.
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void TGridCheckBox::DoExit() {
  FGrid->HideInplaceEdit();
  TCheckBox::DoExit();
}

void TGridCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_SPACE) Toggle();
  if (Key == VK_ESCAPE) {
    FGrid->CancelEdit();
    SetCaption(FGrid->GetCurrentCell());
    return;
  }
  if (IsKey(Key, {VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
    TDavEvadurAvuz* g = FGrid;
    g->HideInplaceEdit();
    GridFocus(g);
    if (Key == VK_RETURN) AdvanceFrom(g);
    if (Key == VK_UP || Key == VK_DOWN) g->KeyDown(Key, Shift);
    return;
  }
  TCheckBox::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// Push button: it closes itself, there is nothing to read back.
void TGridButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      if (IsKey(WORD(Message.WParam), {VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) Message.Result = 1;
      else TButton::WndProc(Message);
      return;
    case WM_LBUTTONUP: {
      auto* g = dynamic_cast<TDavEvadurAvuz*>(Parent());
      if (!g) throw EInvalidCast("Invalid class typecast");
      SetCaption(g->EllipsClick(Caption()));
      g->SetCurrentCell(Caption());
      break;
    }
    default: break;
  }
  TButton::WndProc(Message);
}

void TGridButton::DoExit() {
  FGrid->HideInplaceEdit();
  TButton::DoExit();
}

void TGridButton::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (IsKey(Key, {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
    const WORD k = Key;
    SendMessage(g->Handle(), WM_KEYDOWN, k, 0);
    SetVisible(false);
    SetEnabled(false);
    g->SetEditActiveFlag(false);
    GridFocus(g);
    SendMessage(g->Handle(), WM_KEYUP, k, 0);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The cell gets back the text it had when editing began, also after a click that
    // picked another.
    g->CancelEdit();
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(WORD& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  SetCaption(FGrid->EllipsClick(Caption()));
  FGrid->SetCurrentCell(Caption());
  if (CanFocus()) SetFocus();
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// Spin.
TGridSpin::TGridSpin(TComponent* AOwner) : TZevSpinEdit(AOwner), FGrid(GridOwnerOf(AOwner)) {
  SetMaxValue(100);
  SetMinValue(0);
  SetIncrement(1);
}

void TGridSpin::UpClick(TObject* Sender) {
  TZevSpinEdit::UpClick(Sender);
  DoClick(true);
}

void TGridSpin::DownClick(TObject* Sender) {
  TZevSpinEdit::DownClick(Sender);
  DoClick(false);
}

void TGridSpin::DoClick(bool UpDown) {
  TDavEvadurAvuz* g = FGrid;
  switch (SpinType()) {
    case sptNormal:
      if (g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), GetValue(), UpDown);
      break;
    case sptFloat:
      if (g->OnFloatSpinClick) g->OnFloatSpinClick(g, g->Col(), g->Row(), GetFloatValue(), UpDown);
      break;
    case sptDate:
      if (g->OnDateSpinClick) g->OnDateSpinClick(g, g->Col(), g->Row(), GetDateValue(), UpDown);
      break;
    case sptTime:
      if (g->OnTimeSpinClick) g->OnTimeSpinClick(g, g->Col(), g->Row(), GetTimeValue(), UpDown);
      break;
    default: break;
  }
}

void TGridSpin::WndProc(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    TZevSpinEdit::WndProc(Message);
    KeepKeys(Message, GoTabs(FGrid));
    return;
  }
  if (Message.Msg == WM_CHAR && (Message.WParam == VK_TAB || Message.WParam == VK_RETURN)) {
    Message.Result = 0;
    return;
  }
  TZevSpinEdit::WndProc(Message);
}

void TGridSpin::DoExit() {
  FGrid->HideInplaceEdit();
  TZevSpinEdit::DoExit();
}

void TGridSpin::Change() {
  TZevSpinEdit::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

void TGridSpin::KeyPress(char32_t& Key) {
  if (Key == 27) Key = 0;
  if (Key == 13) return;
  TZevSpinEdit::KeyPress(Key);
}

void TGridSpin::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (Key == VK_END || Key == VK_HOME) {
    const bool home = Key == VK_HOME;
    if (SpinType() == sptNormal) SetValue(home ? MaxValue() : MinValue());
    else if (SpinType() == sptFloat) SetFloatValue(home ? MaxFloatValue() : MinFloatValue());
    if (g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), GetValue(), home);
  } else if (IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE})) {
    if (Key == VK_ESCAPE) {
      // The edit ends unwritten (a text put into the open editor would be written through
      // to the cell), then the editor shows the cell's value again.
      g->CancelEdit();
      SetText(g->EditCacheText());
      if (SpinType() == sptNormal) SetValue(std::atoi(Text().c_str()));
      else if (SpinType() == sptFloat) SetFloatValue(std::strtod(Text().c_str(), nullptr));
    } else {
      g->SetCurrentCell(Text());
      if (!g->ValidateCell(Text())) {
        SetText(g->GetCurrentCell());
        SetSelStart(int(Text().size()));
        Key = 0;
        Invalidate();
        return;
      }
      SetText(g->GetCurrentCell());
      if (Key == VK_TAB && GoTabs(g)) {
        g->HideInplaceEdit();
        GridFocus(g);
        g->TabEdit(Shift.Contains(ssShift));
        return;
      }
      if (Key == VK_RETURN && g->Navigation()->AdvanceOnEnter) {
        g->HideInplaceEdit();
        GridFocus(g);
        Key = 0;
        AdvanceFrom(g);
        return;
      }
      g->DoneInplaceEdit(Key, Shift);
    }
    Key = 0;
  }
  TZevSpinEdit::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// Unicode text editors.
namespace {
// The key routing of the unicode edit and edit-with-button; WriteFirst: the text is put
// into the cell before it is validated. False when the base is not to see the key.
template <class E>
bool UniKeyDown(E* Ed, TDavEvadurAvuz* G, WORD& Key, TShiftState Shift, bool WriteFirst) {
  if (!IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) return true;
  const int rc = G->RemapCol(G->Col());
  if (Key != VK_ESCAPE) {
    const std::u16string before = G->GetWideCells(rc, G->Row()), typed = Ed->GetWideText();
    if (WriteFirst) G->SetWideCells(rc, G->Row(), typed);
    if (!G->ValidateCellWide(typed)) {
      // The editor that writes first keeps its refused text in the cell, unless the
      // validation gave another value.
      if (WriteFirst && G->GetWideCells(rc, G->Row()) == before) G->SetWideCells(rc, G->Row(), typed);
      Ed->SetWideText(G->GetWideCells(rc, G->Row()));
      Ed->SetSelStart(int(Ed->GetWideText().size()));
      Ed->Invalidate();
      return false;
    }
    if (WriteFirst) Ed->SetWideText(G->GetWideCells(rc, G->Row()));
    if (Key == VK_TAB && GoTabs(G)) {
      G->HideInplaceEdit();
      GridFocus(G);
      G->TabEdit(Shift.Contains(ssShift));
      return false;
    }
  } else {
    G->CancelEdit();
    Ed->SetWideText(G->GetWideCells(rc, G->Row()));
    return false;
  }
  G->DoneInplaceEdit(Key, Shift);
  return false;
}

// Focus loss: the grid keeps the text, hides the editor, and the editor then reads " ".
template <class E>
void UniExit(E* Ed, TDavEvadurAvuz* G) {
  G->UniEditorText = Ed->GetWideText();
  G->HideInplaceEdit();
  Ed->SetWideText(u" ");
}

// The messages the three unicode editors share; true when handled. StopEnter: Enter
// typed as a character is dropped as Tab is.
template <class E>
bool UniMessage(E* Ed, TDavEvadurAvuz* G, TMessage& Message, bool StopEnter,
                const std::function<void(TMessage&)>& Base) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      Base(Message);
      KeepKeys(Message, GoTabs(G));
      return true;
    case WM_SETFOCUS:
      Base(Message);
      CaretToEnd(Ed, G, int(Ed->GetWideText().size()));
      return true;
    case WM_CHAR:
      if (Message.WParam == VK_TAB || (StopEnter && Message.WParam == VK_RETURN)) {
        Message.Result = 0;
        return true;
      }
      return false;
    default: return false;
  }
}
}  // namespace

void TGridUniEdit::WndProc(TMessage& Message) {
  if (!UniMessage(this, FGrid, Message, true, [this](TMessage& m) { TZevUniEdit::WndProc(m); }))
    TZevUniEdit::WndProc(Message);
}
void TGridUniEdit::DoExit() {
  UniExit(this, FGrid);
  TZevUniEdit::DoExit();
}
void TGridUniEdit::KeyPress(char32_t& Key) {
  if (Key != 13) TZevUniEdit::KeyPress(Key);
}
void TGridUniEdit::KeyDown(WORD& Key, TShiftState Shift) {
  if (UniKeyDown(this, FGrid, Key, Shift, false)) TZevUniEdit::KeyDown(Key, Shift);
}

void TGridUniEditBtn::WndProc(TMessage& Message) {
  if (!UniMessage(this, FGrid, Message, true, [this](TMessage& m) { TZevUniEditBtn::WndProc(m); }))
    TZevUniEditBtn::WndProc(Message);
}
void TGridUniEditBtn::DoExit() {
  UniExit(this, FGrid);
  TZevUniEditBtn::DoExit();
}
void TGridUniEditBtn::KeyPress(char32_t& Key) {
  if (Key != 13) TZevUniEditBtn::KeyPress(Key);
}
void TGridUniEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  if (UniKeyDown(this, FGrid, Key, Shift, true)) TZevUniEditBtn::KeyDown(Key, Shift);
}

void TGridUniMemo::WndProc(TMessage& Message) {
  if (!UniMessage(this, FGrid, Message, false, [this](TMessage& m) { TZevUniMemo::WndProc(m); }))
    TZevUniMemo::WndProc(Message);
}
void TGridUniMemo::DoExit() {
  UniExit(this, FGrid);
  TZevUniMemo::DoExit();
}
void TGridUniMemo::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (Key != VK_TAB && Key != VK_ESCAPE) {
    TZevUniMemo::KeyDown(Key, Shift);
    return;
  }
  const int rc = g->RemapCol(g->Col());
  if (Key == VK_TAB) {
    g->SetWideCells(rc, g->Row(), GetWideText());
    if (!g->ValidateCellWide(GetWideText())) {
      SetWideText(g->GetWideCells(rc, g->Row()));
      SetSelStart(int(GetWideText().size()));
      Invalidate();
      return;
    }
    if (GoTabs(g)) {
      g->SetEditActiveFlag(true);
      g->HideInplaceEdit();
      GridFocus(g);
      g->TabEdit(Shift.Contains(ssShift));
      return;
    }
  } else {
    g->CancelEdit();
    SetWideText(g->GetWideCells(rc, g->Row()));
    return;
  }
  g->DoneInplaceEdit(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// Combo editors.
namespace {
// Key set of the combo editors: in list mode Tab, Enter, Esc, Left, Right, otherwise the
// navigation keys; Alt+Down opens the list (only the plain combo keeps it out).
bool ComboKeyInSet(WORD Key, TShiftState Shift, bool ListMode, bool AltDownOut) {
  if (AltDownOut && Key == VK_DOWN && Shift.Contains(ssAlt)) return false;
  if (ListMode) return IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT});
  return IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
}

// The wheel over a combo editor: the selection steps within the list, and the grid's
// events report the selected item.
template <class C, class TextOf>
void ComboWheel(C* Combo, TDavEvadurAvuz* G, TMessage& Message, TextOf Text) {
  const short delta = short(HIWORD(Message.WParam));
  const int n = Combo->Items()->Count();
  int i = Combo->ItemIndex();
  if (delta < 0) {
    if (i + 1 < n) Combo->SetItemIndex(i + 1);
  } else if (i > 0) {
    Combo->SetItemIndex(i - 1);
  }
  i = Combo->ItemIndex();
  if (i >= 0 && i < n) {
    const int rc = G->RealColIndex(G->Col());
    const std::string s = Text(i);
    if (G->OnEditChange) G->OnEditChange(G, rc, G->Row(), s);
    if (G->OnComboChange) G->OnComboChange(G, rc, G->Row(), i, s);
    if (G->OnComboObjectChange) G->OnComboObjectChange(G, rc, G->Row(), i, s, Combo->Items()->GetObject(i));
  }
  Message.Result = 0;
}

std::u16string UpperW(const std::u16string& S) { return Utf8ToUtf16(AnsiUpperCase(Utf16ToUtf8(S))); }

// The drop-down list as wide as its widest item on the grid's canvas: with a scroll bar
// (more items than the list shows) 25 pixels beyond the text, else 8. Widths measured
// before in the same font are taken from Widths.
template <class Combo, class S, class TextOf, class Measure>
void SizeComboDropDown(Combo* C, TCanvas* Canvas, TComboTextWidths<S>& Widths, TextOf Text, Measure M) {
  int w = C->Width();
  const int n = C->Items()->Count();
  const bool scroll = n > C->DropDownCount();
  Widths.Begin(Canvas, n);
  auto measure = [Canvas, &M](const S& s) { return M(Canvas, s); };
  for (int i = 0; i < n; ++i) {
    const int tw = Widths.Width(i, Text(i), measure);
    if (scroll) {
      if (w - 25 < tw) w = tw + 25;
    } else if (w - 5 < tw) {
      w = tw + 8;
    }
  }
  if (C->HandleAllocated()) SendMessage(C->Handle(), CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}
}  // namespace

template <class S>
void TComboTextWidths<S>::Begin(TCanvas* C, int Count) {
  // The font as selected into the canvas (an empty measure selects it), and the mapping
  // and character spacing that scale what is measured.
  C->TextWidth(std::string());
  const HDC dc = C->GetHandle();
  LOGFONT lf{};
  GetObject(GetCurrentObject(dc, OBJ_FONT), int(sizeof lf), &lf);
  SIZE we{}, ve{};
  GetWindowExtEx(dc, &we);
  GetViewportExtEx(dc, &ve);
  const int more[] = {int(lf.lfHeight), int(lf.lfWidth), int(lf.lfEscapement), int(lf.lfOrientation), int(lf.lfWeight),
                      lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                      lf.lfQuality, lf.lfPitchAndFamily, GetMapMode(dc), GetTextCharacterExtra(dc), int(we.cx),
                      int(we.cy), int(ve.cx), int(ve.cy)};
  std::string key(reinterpret_cast<const char*>(more), sizeof more);
  key += lf.lfFaceName;
  if (key != FKey) {
    FKey = std::move(key);
    FItems.clear();
  }
  FItems.resize(size_t(std::max(Count, 0)));
}
template class TComboTextWidths<std::string>;
template class TComboTextWidths<std::u16string>;

int TComboMatchItems::Find(const TCustomListBox* List, bool CaseSensitive, const std::u16string& Prefix,
                           const std::function<std::u16string(int)>& Form) {
  const int n = List->Count();
  if (!FBuilt || FGeneration != List->ItemsGeneration() || FCaseSensitive != CaseSensitive ||
      FStarts.size() != size_t(n) + 1) {
    FText.clear();
    FStarts.assign(1, 0);
    FStarts.reserve(size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
      FText += Form(i);
      FStarts.push_back(FText.size());
    }
    FGeneration = List->ItemsGeneration();
    FCaseSensitive = CaseSensitive;
    FBuilt = true;
  }
  const size_t len = Prefix.size();
  const char16_t* text = FText.data();
  for (int i = 0; i < n; ++i) {
    const size_t from = FStarts[size_t(i)];
    if (FStarts[size_t(i) + 1] - from < len) continue;
    if (std::char_traits<char16_t>::compare(text + from, Prefix.data(), len) == 0) return i;
  }
  return -1;
}


// The editor completes typed text itself (DoChange, after the key), keeping the typed
// letters and honouring LookupCaseSensitive; the framework's own completion, which takes
// the item's letters as they are, stays off.
TGridCombo::TGridCombo(TComponent* AOwner) : TDEAComboBox(AOwner), FGrid(GridOwnerOf(AOwner)) {
  SetButtonWidth(16);
  SetAutoComplete(false);
}

void TGridCombo::WndProc(TMessage& Message) {
  TDavEvadurAvuz* g = FGrid;
  if (g && Message.Msg == WM_MOUSEWHEEL) {
    ComboWheel(this, g, Message, [this](int i) { return Items()->Strings(i); });
    return;
  }
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      TDEAComboBox::WndProc(Message);
      KeepKeys(Message, g->ShouldHandleTab());
      return;
    case WM_SETFOCUS:
      TDEAComboBox::WndProc(Message);
      PositionCaretOnClick(this, EditHandle(), g);
      return;
    default: TDEAComboBox::WndProc(Message);
  }
}

void TGridCombo::SizeDropDownWidth() {
  SizeComboDropDown(this, FGrid->Canvas(), FWidths, [this](int i) { return Items()->Strings(i); },
                    [](TCanvas* c, const std::string& s) { return c->TextWidth(s); });
}

void TGridCombo::DoChange() {
  TDavEvadurAvuz* g = FGrid;
  if (!LookupEnabled || !g->Lookup) return;
  const bool cs = g->LookupCaseSensitive;
  const std::u16string text = Utf8ToUtf16(Text());
  const int ss = std::clamp(SelStart(), 0, int(text.size()));
  std::u16string p = text.substr(0, size_t(ss));
  if (p.empty()) return;
  if (!cs) p = UpperW(p);
  // Completes with item i of L: the typed letters kept, the rest as the item has them.
  auto complete = [&](TStrings* L, int i, bool Select) {
    const std::u16string item = Utf8ToUtf16(L->Strings(i));
    const std::u16string done = text.substr(0, p.size()) + item.substr(p.size());
    if (Select) SetItemIndex(i);
    SetText(Utf16ToUtf8(done));
    if (HandleAllocated()) SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(p.size(), done.size()));
  };
  TStrings* items = Items();
  const int i = FMatch.Find(ListBox(), cs, p, [items, cs](int k) {
    const std::u16string item = Utf8ToUtf16(items->Strings(k));
    return cs ? item : UpperW(item);
  });
  if (i >= 0) {
    complete(items, i, true);
    return;
  }
  if (TStrings* L = g->LookupItems()) {
    for (int k = 0; k < L->Count(); ++k) {
      const std::u16string item = Utf8ToUtf16(L->Strings(k));
      const std::u16string cmp = cs ? item : UpperW(item);
      if (cmp.size() < p.size() || cmp.compare(0, p.size(), p) != 0) continue;
      complete(L, k, false);
      return;
    }
  }
}

void TGridCombo::DoExit() {
  TDavEvadurAvuz* g = FGrid;
  if (g->LookupHistory && !Text().empty() && Items()->IndexOf(Text()) < 0) Items()->Add(Text());
  g->HideInplaceEdit();
  TDEAComboBox::DoExit();
}

void TGridCombo::Change() {
  TDEAComboBox::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

void TGridCombo::KeyPress(char32_t& Key) {
  TDavEvadurAvuz* g = FGrid;
  const int old = ItemIndex();
  if (g->OnKeyPress) g->OnKeyPress(this, Key);
  if (Key == 27) Key = 0;
  if (Key == 13 && OnReturnKey) OnReturnKey(this);
  if (Key == 13 || Key == 9) Key = 0;
  TDEAComboBox::KeyPress(Key);
  const int now = ItemIndex();
  if (now != old) {
    const int rc = g->RealColIndex(g->Col());
    if (g->OnComboChange) g->OnComboChange(g, rc, g->Row(), now, Text());
    if (g->OnComboObjectChange && now >= 0) g->OnComboObjectChange(g, rc, g->Row(), now, Text(), Items()->Objects(now));
  }
}

void TGridCombo::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key != VK_RETURN) TDEAComboBox::KeyUp(Key, Shift);
  DoChange();
}

void TGridCombo::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  LookupEnabled = Key != VK_BACK && Key != VK_DELETE;
  const bool listMode = Style() == csDropDownList || DroppedDown();
  if (!ComboKeyInSet(Key, Shift, listMode, true)) {
    TDEAComboBox::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    g->CancelEdit();
    const std::string cur = g->GetCurrentCell();
    SetText(cur);
    if (int i = Items()->IndexOf(cur); i >= 0) SetItemIndex(i);
    return;
  }
  // Nothing chosen in a drop-down list offers the cell's own text: the cell keeps it.
  const std::string value = HoldsNoValue() ? g->GetCurrentCell() : Text();
  if (IsKey(Key, {VK_RETURN, VK_UP, VK_DOWN})) {
    g->SetCurrentCell(value);
    if (!g->ValidateCell(value)) {
      SetText(g->ValidateNewText);
      if (Style() != csDropDownList) {
        SetSelStart(0);
        SetSelLength(int(Utf8ToUtf16(Text()).size()));
      }
      Invalidate();
      Key = 0;
      return;
    }
    if (Style() == csDropDownList) SetItemIndex(Items()->IndexOf(g->GetCurrentCell()));
    else SetText(g->GetCurrentCell());
  }
  if (Key == VK_TAB && g->ShouldHandleTab()) {
    g->SetCurrentCell(value);
    if (!g->ValidateCell(value)) {
      SetText(g->ValidateNewText);
      SetSelStart(int(Utf8ToUtf16(Text()).size()));
      Invalidate();
      Key = 0;
      return;
    }
    if (GoTabs(g)) {
      g->HideInplaceEdit();
      GridFocus(g);
      g->TabEdit(Shift.Contains(ssShift));
      return;
    }
    PostMessage(g->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (listMode) {
    g->HideInplaceEdit();
    if (Key == VK_LEFT || Key == VK_RIGHT) g->KeyDown(Key, Shift);
    if (IsKey(Key, {VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) Key = 0;
  } else if (Key == VK_END) {
    TDEAComboBox::KeyDown(Key, Shift);
    return;
  }
  g->DoneInplaceEdit(Key, Shift);
  if (g->Navigation()->AdvanceOnEnter && g->Navigation()->AdvanceAutoEdit) g->ShowInplaceEdit();
  Key = 0;
  TDEAComboBox::KeyDown(Key, Shift);
}

// The unicode combo completes in wide text, so the items' own characters are kept whole.
TGridUniCombo::TGridUniCombo(TComponent* AOwner) : TDEAUniComboBox(AOwner), FGrid(GridOwnerOf(AOwner)) {
  SetButtonWidth(16);
  SetAutoComplete(false);
}

void TGridUniCombo::WndProc(TMessage& Message) {
  TDavEvadurAvuz* g = FGrid;
  if (g && Message.Msg == WM_MOUSEWHEEL) {
    ComboWheel(this, g, Message, [this](int i) { return Utf16ToUtf8(Items()->Get(i)); });
    return;
  }
  switch (Message.Msg) {
    case WM_COMMAND:
      if (HIWORD(Message.WParam) == CBN_SELCHANGE) {
        const int i = ItemIndex();
        if (i >= 0 && i < Items()->Count()) {
          const int rc = g->RealColIndex(g->Col());
          const std::string s = Utf16ToUtf8(Items()->Get(i));
          if (g->OnComboChange) g->OnComboChange(g, rc, g->Row(), i, s);
          if (g->OnComboObjectChange) g->OnComboObjectChange(g, rc, g->Row(), i, s, Items()->GetObject(i));
        }
      }
      break;
    case CM_WANTSPECIALKEY:
      TDEAUniComboBox::WndProc(Message);
      KeepKeys(Message, GoTabs(g));
      return;
    case WM_SETFOCUS:
      TDEAUniComboBox::WndProc(Message);
      PositionCaretOnClick(this, EditHandle(), g);
      return;
    default: break;
  }
  TDEAUniComboBox::WndProc(Message);
}

void TGridUniCombo::SizeDropDownWidth() {
  SizeComboDropDown(this, FGrid->Canvas(), FWidths, [this](int i) { return Items()->Get(i); },
                    [](TCanvas* c, const std::u16string& s) { return c->TextWidth(Utf16ToUtf8(s)); });
}

void TGridUniCombo::DoChange() {
  TDavEvadurAvuz* g = FGrid;
  if (!LookupEnabled || !g->Lookup) return;
  const bool cs = g->LookupCaseSensitive;
  const std::u16string text = GetWideText();
  const int ss = std::clamp(SelStart(), 0, int(text.size()));
  std::u16string p = text.substr(0, size_t(ss));
  if (p.empty()) return;
  if (!cs) p = UpperW(p);
  TWideStrings* items = Items();
  const int i = FMatch.Find(ListBox(), cs, p, [items, cs](int k) {
    const std::u16string item = items->Get(k);
    return cs ? item : UpperW(item);
  });
  if (i < 0) return;
  const std::u16string item = items->Get(i);
  const std::u16string done = text.substr(0, p.size()) + item.substr(p.size());
  SetWideText(done);
  SetItemIndex(i);
  SetWideText(done);
  if (HandleAllocated()) SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(p.size(), done.size()));
}

void TGridUniCombo::DoExit() {
  TDavEvadurAvuz* g = FGrid;
  const std::u16string t = GetWideText();
  if (g->LookupHistory && !t.empty() && Items()->IndexOf(t) < 0) Items()->Add(t);
  g->UniEditorText = GetWideText();
  g->HideInplaceEdit();
  if (Style() == csDropDown) SetWideText(u" ");
  TDEAUniComboBox::DoExit();
}

void TGridUniCombo::KeyPress(char32_t& Key) {
  TDavEvadurAvuz* g = FGrid;
  const int old = ItemIndex();
  if (Key == 13 && OnReturnKey) OnReturnKey(this);
  if (Key == 13 || Key == 9) Key = 0;
  TDEAUniComboBox::KeyPress(Key);
  const int now = ItemIndex();
  if (now != old) {
    const int rc = g->RealColIndex(g->Col());
    const std::string sel = now >= 0 && now < Items()->Count() ? Utf16ToUtf8(Items()->Get(now)) : std::string();
    if (g->OnComboChange) g->OnComboChange(g, rc, g->Row(), now, Utf16ToUtf8(GetWideText()));
    if (g->OnComboObjectChange && now >= 0) g->OnComboObjectChange(g, rc, g->Row(), now, sel, Items()->GetObject(now));
  }
}

void TGridUniCombo::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key != VK_RETURN) TDEAUniComboBox::KeyUp(Key, Shift);
  DoChange();
}

void TGridUniCombo::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  LookupEnabled = Key != VK_BACK && Key != VK_DELETE;
  const bool listMode = Style() == csDropDownList || DroppedDown();
  // Alt+Down drops the list, as in every combo: it does not end the edit.
  if (!ComboKeyInSet(Key, Shift, listMode, true)) {
    TDEAUniComboBox::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The cell's text back, then the edit ends: the exit leaves the editable combo holding
    // its single space, as every other ending does.
    SetWideText(g->GetWideCells(g->RemapCol(g->Col()), g->Row()));
    SetItemIndex(-1);
    g->CancelEdit();
    Key = 0;
    TDEAUniComboBox::KeyDown(Key, Shift);
    return;
  }
  if (IsKey(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
    g->DoneInplaceEdit(Key, Shift);
    return;
  }
  g->DoneInplaceEdit(Key, Shift);
  Key = 0;
  TDEAUniComboBox::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// Edit with button.
void FreshWindow(TZevEditBtn* E) {
  // The edit keeps the selection of the window it replaces; a caret at the start is not kept.
  if (E->HandleAllocated()) E->SetSelStart(0);
  E->RecreateWnd();
}

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TZevEditBtn(AOwner), FGrid(GridOwnerOf(AOwner)) {
  OnClickBtn = [this](TObject* s) { ExtClick(s); };
}

void TGridEditBtn::ExtClick(TObject*) {
  SetText(FGrid->EllipsClick(Text()));
  SelectAll();
  Invalidate();
}

void TGridEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TZevEditBtn::DoExit();
}

void TGridEditBtn::Change() {
  TZevEditBtn::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

void TGridEditBtn::KeyPress(char32_t& Key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, Key);
  if (Key != 9) TZevEditBtn::KeyPress(Key);
}

bool TGridEditBtn::FilterChar(char32_t Ch) {
  TDavEvadurAvuz* g = FGrid;
  const std::string t = Text();
  const std::string sel = SelText();
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (g->ActiveEditorType()) {
    case edEditBtn: return true;
    case edNumericEditBtn:
      if (Ch == 8 || Ch == 9 || Ch == 13 || Ch == 27 || (Ch >= '0' && Ch <= '9')) return true;
      // Ctrl+V goes on to the paste, which lets through only a number.
      if (Ch == 22 && ctrl) return true;
      if (Ch == '-' && t.find('-') == std::string::npos && SelStart() == 0) return true;
      MessageBeep(0);
      return false;
    case edFloatEditBtn: {
      const char ds = FormatSettings().DecimalSeparator, ts = FormatSettings().ThousandSeparator;
      const bool admitted = Ch == 8 || Ch == 9 || Ch == 13 || Ch == 27 || Ch == ',' || Ch == '-' || Ch == '.' ||
                            (Ch >= '0' && Ch <= '9');
      if (!admitted) return ctrl;
      if (Ch == char32_t(ds) && t.find(ds) != std::string::npos && sel.find(ds) == std::string::npos) return false;
      if (Ch == char32_t(ts) && ts != ds) return false;
      if (Ch == '-' && (SelStart() != 0 || t.find('-') != std::string::npos) && sel.find('-') == std::string::npos) {
        MessageBeep(0);
        return false;
      }
      return true;
    }
    default: return false;
  }
}

// Paste through the grid's clipboard events. The pasted text obeys what typing obeys:
// nothing while the edit is read-only or its editor disabled, and in the number kinds
// only a result the number filter would have let through; otherwise nothing is pasted.
void TGridEditBtn::Paste() {
  TDavEvadurAvuz* g = FGrid;
  if (!IsClipboardFormatAvailable(CF_TEXT)) return;
  std::string s = GetClipboardTextUtf8();
  bool allow = true;
  if (g->OnClipboardPaste) g->OnClipboardPaste(this, allow);
  if (!allow) return;
  if (g->OnClipboardBeforePasteCell) g->OnClipboardBeforePasteCell(this, g->Col(), g->Row(), s, allow);
  if (!allow) return;
  if (const size_t crlf = s.find("\r\n"); crlf != std::string::npos && crlf + 2 == s.size()) s.resize(crlf);
  if (ReadOnly() || !EditorEnabled()) {
    MessageBeep(0);
    return;
  }
  std::u16string text = Utf8ToUtf16(Text()), ws = Utf8ToUtf16(s);
  const int st = std::clamp(SelStart(), 0, int(text.size()));
  const int sl = std::clamp(SelLength(), 0, int(text.size()) - st);
  const std::string next = Utf16ToUtf8(text.substr(0, size_t(st)) + ws + text.substr(size_t(st + sl)));
  const TEditorType kind = g->ActiveEditorType();
  if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
    bool ok = !next.empty();
    const char ds = FormatSettings().DecimalSeparator;
    int seps = 0;
    for (size_t i = 0; i < next.size() && ok; ++i) {
      const char c = next[i];
      if (c >= '0' && c <= '9') continue;
      if (c == '-' && i == 0) continue;
      if (kind == edFloatEditBtn && (c == ds || c == '.' || c == ',') && ++seps == 1) continue;
      ok = false;
    }
    if (!ok) {
      MessageBeep(0);
      return;
    }
  }
  SetText(next);
  g->SetEditCell(Text());
  if (sl > 0) {
    SetSelStart(st);
    SetSelLength(int(ws.size()));
  } else {
    SetSelStart(st + int(ws.size()));
    SetSelLength(0);
  }
}

void TGridEditBtn::WndProc(TMessage& Message) {
  TDavEvadurAvuz* g = FGrid;
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      TZevEditBtn::WndProc(Message);
      KeepKeys(Message, g->ShouldHandleTab());
      return;
    case WM_CHAR:
      if (Message.WParam == VK_RETURN || Message.WParam == VK_TAB) {
        Message.Result = 1;
        return;
      }
      if (!FilterChar(char32_t(Message.WParam))) return;
      break;
    case WM_PASTE: Paste(); return;
    default: break;
  }
  TZevEditBtn::WndProc(Message);
}

void TGridEditBtn::DoChange() {
  TDavEvadurAvuz* g = FGrid;
  if (!LookupEnabled || SelLength() != 0) return;
  if (!g->Lookup || !g->LookupItems() || g->LookupItems()->Count() == 0) return;
  const bool cs = g->LookupCaseSensitive;
  const std::u16string text = Utf8ToUtf16(Text());
  std::u16string p = text.substr(0, size_t(std::clamp(SelStart(), 0, int(text.size()))));
  if (p.empty()) return;
  if (!cs) p = UpperW(p);
  TStrings* L = g->LookupItems();
  for (int i = 0; i < L->Count(); ++i) {
    const std::u16string e = Utf8ToUtf16(L->Strings(i));
    const std::u16string cmp = cs ? e : UpperW(e);
    if (cmp.size() < p.size() || cmp.compare(0, p.size(), p) != 0) continue;
    const std::u16string done = text.substr(0, p.size()) + e.substr(p.size());
    SetText(Utf16ToUtf8(done));
    if (HandleAllocated()) SendMessage(Handle(), EM_SETSEL, p.size(), done.size());
    return;
  }
}

void TGridEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  const bool inSet = IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
  if (!inSet && g->OnKeyDown) g->OnKeyDown(g, Key, Shift);
  LookupEnabled = Key != VK_BACK && Key != VK_DELETE;
  CaretAtKeyDown = SelStart();
  if (Shift.Contains(ssCtrl) || !inSet) {
    TZevEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == VK_ESCAPE) {
    g->CancelEdit();
    SetText(g->EditCacheText());
    return;
  }
  if (IsKey(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
    g->SetCurrentCell(Text());
    const bool ok = g->ValidateCell(Text());
    SetText(g->ValidateNewText);
    if (!ok) {
      SelectAll();
      Invalidate();
      Key = 0;
      return;
    }
  }
  if (Key == VK_RETURN && g->Navigation()->AdvanceOnEnter) {
    g->HideInplaceEdit();
    GridFocus(g);
    Key = 0;
    AdvanceFrom(g);
    return;
  }
  if (Key == VK_TAB && g->ShouldHandleTab()) {
    g->SetCurrentCell(Text());
    if (!g->ValidateCell(Text())) {
      SetText(g->ValidateNewText);
      SetSelStart(int(Utf8ToUtf16(Text()).size()));
      Invalidate();
      Key = 0;
      return;
    }
    if (GoTabs(g)) {
      g->HideInplaceEdit();
      GridFocus(g);
      g->TabEdit(Shift.Contains(ssShift));
      return;
    }
    PostMessage(g->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  g->DoneInplaceEdit(Key, Shift);
}

void TGridEditBtn::KeyUp(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (g->OnKeyUp) g->OnKeyUp(g, Key, Shift);
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  const int len = int(Utf8ToUtf16(Text()).size());
  auto walk = [&](int Step, bool Forward) {
    const int next = g->Col() + (Forward ? Step : -1);
    const bool room = Forward ? g->Col() < g->GetColCountEx() - 1 - g->FixedRightCols() : g->Col() > g->GetFixedColsEx();
    if (room && g->HasStaticEdit(g->RemapCol(next), g->Row())) {
      if (g->ValidateCell(Text())) {
        g->HideInplaceEdit();
        g->SetCol(next);
      }
      return;
    }
    GridFocus(g);
    const TAdvanceDirection saved = g->Navigation()->AdvanceDirection();
    g->Navigation()->SetAdvanceDirection(adLeftRight);
    g->AdvanceEdit(g->Col(), g->Row(), true, true, Forward, false, true);
    g->Navigation()->SetAdvanceDirection(saved);
    if (g->Navigation()->CursorWalkAlwaysEdit) g->ShowEditor();
  };
  if (g->Navigation()->CursorWalkEditor && plain && SelLength() == 0) {
    // Right walks only when the caret already stood at the end as the key went down; the
    // key that brings it there only moves it.
    if (Key == VK_RIGHT && CaretAtKeyDown == len && SelStart() == len) {
      Key = 0;
      walk(g->CellSpan(g->RemapCol(g->Col()), g->Row()).X + 1, true);
    } else if (Key == VK_LEFT && CaretAtKeyDown == 0) {
      Key = 0;
      walk(1, false);
    }
  }
  if (Key != VK_RETURN) TZevEditBtn::KeyUp(Key, Shift);
  DoChange();
}

// ---------------------------------------------------------------------------------------
// Edit with a unit.
TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TZevUnitEditBtn(AOwner), FGrid(GridOwnerOf(AOwner)) {
  OnClickBtn = [this](TObject* s) { ExtClick(s); };
}

void TGridUnitEditBtn::ExtClick(TObject*) {
  SetText(FGrid->EllipsClick(Text()));
  SelectAll();
  Invalidate();
}

void TGridUnitEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TZevUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::WndProc(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    TZevUnitEditBtn::WndProc(Message);
    KeepKeys(Message, GoTabs(FGrid));
    return;
  }
  if (Message.Msg == WM_CHAR && Message.WParam == VK_RETURN) {
    Message.Result = 0;
    return;
  }
  TZevUnitEditBtn::WndProc(Message);
}

void TGridUnitEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (!IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
    TZevUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    g->CancelEdit();
    SetUnitID("");
    SetText(g->GetCurrentCell());
    return;
  }
  if (IsKey(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
    g->SetCurrentCell(Text());
    const bool ok = g->ValidateCell(Text());
    SetText(g->GetCurrentCell());
    if (!ok) return;
  }
  if (Key == VK_RETURN && g->Navigation()->AdvanceOnEnter) {
    g->HideInplaceEdit();
    GridFocus(g);
    Key = 0;
    AdvanceFrom(g);
    return;
  }
  if (Key == VK_TAB && GoTabs(g)) {
    g->HideInplaceEdit();
    GridFocus(g);
    g->TabEdit(Shift.Contains(ssShift));
    return;
  }
  g->DoneInplaceEdit(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// Date picker: the two outer pixel rings in the window colour, so it looks flat.
void TGridDatePicker::PaintFlatBorder() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  HBRUSH br = CreateSolidBrush(ColorToRGB(clWindow));
  RECT wr;
  GetWindowRect(Handle(), &wr);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  FrameRect(dc, &r, br);
  r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FrameRect(dc, &r, br);
  DeleteObject(br);
  ReleaseDC(Handle(), dc);
}

void TGridDatePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      TDateTimePicker::WndProc(Message);
      PaintFlatBorder();
      PaintFlatBorder();
      return;
    case CN_NOTIFY:
      Message.Result = 0;
      break;
    case CM_WANTSPECIALKEY:
      TDateTimePicker::WndProc(Message);
      KeepKeys(Message, FGrid->ShouldHandleTab());
      return;
    default: break;
  }
  TDateTimePicker::WndProc(Message);
}

void TGridDatePicker::DoExit() {
  FGrid->HideInplaceEdit();
  TDateTimePicker::DoExit();
}

void TGridDatePicker::KeyPress(char32_t& Key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, Key);
  TDateTimePicker::KeyPress(Key);
}

// The date (or, for the time kind, the time) a text gives, read by the locale; false
// and nothing changed when the text gives none.
bool TGridDatePicker::ShowText(const std::string& S) {
  try {
    if (Kind() == dtkTime) SetTime(StrToTime(S));
    else SetDate(StrToDate(S));
    return true;
  } catch (...) {
    return false;
  }
}

void TGridDatePicker::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  if (!IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
    TDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (DroppedDown() && (Key == VK_ESCAPE || Key == VK_RETURN)) {
    // The open calendar sees Esc and Enter first. Esc only closes it: the editor keeps its
    // value and the edit goes on. Enter takes the calendar's day (into the picker before
    // the calendar closes, so that a close-up that ends the edit reads it), closes it and
    // then ends the edit as Enter does.
    if (Key == VK_RETURN && Calendar()) SetDate(Calendar()->Date());
    WORD k = Key;
    TDateTimePicker::KeyDown(k, Shift);
    if (DroppedDown()) SetDroppedDown(false);
    if (Key == VK_ESCAPE || !g->EditActive()) return;
  }
  if (Key == VK_ESCAPE) {
    // The edit ends and the cell keeps its text; the picker shows the cell's value again,
    // or the current date and time when the cell holds no date (or time).
    g->CancelEdit();
    if (!ShowText(g->GetCurrentCell())) SetDateTime(Now());
    return;
  }
  // The picker shows the value as validated: the one a refusing validation gave, or the
  // cell's once accepted.
  auto validate = [&]() {
    const std::string t = ShownText();
    g->SetCurrentCell(t);
    if (g->ValidateCell(t)) {
      ShowText(g->GetCurrentCell());
      return true;
    }
    ShowText(g->ValidateNewText);
    Invalidate();
    Key = 0;
    return false;
  };
  if (Key == VK_RETURN && !validate()) return;
  if (Key == VK_TAB && g->ShouldHandleTab()) {
    if (!validate()) return;
    if (GoTabs(g)) {
      g->HideInplaceEdit();
      GridFocus(g);
      g->TabEdit(Shift.Contains(ssShift));
      return;
    }
    PostMessage(g->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_RETURN && g->Navigation()->AdvanceOnEnter) {
    g->HideInplaceEdit();
    GridFocus(g);
    AdvanceFrom(g);
    return;
  }
  if (!DroppedDown()) g->DoneInplaceEdit(Key, Shift);
}

// The date-and-time editor may be made on any owner; it edits for a grid only when its
// owner is one (otherwise its keys are its own).
TGridDateTimePicker::TGridDateTimePicker(TComponent* AOwner)
    : TDizDateTimePicker(AOwner), FGrid(dynamic_cast<TDavEvadurAvuz*>(AOwner)) {}

void TGridDateTimePicker::KeyDown(WORD& Key, TShiftState Shift) {
  TDavEvadurAvuz* g = FGrid;
  switch (g ? Key : 0) {
    case VK_ESCAPE:
      g->CancelEdit();
      SetDateTimeEx(g->EditStartDateTime);
      return;
    case VK_RETURN:
      g->HideInplaceEdit();
      GridFocus(g);
      if (g->Navigation()->AdvanceOnEnter) AdvanceFrom(g);
      return;
    case VK_TAB:
      if (!g->ShouldHandleTab()) break;
      g->HideInplaceEdit();
      GridFocus(g);
      g->SetCurrentCell(ShownText());
      g->TabEdit(Shift.Contains(ssShift));
      return;
    default: break;
  }
  TDizDateTimePicker::KeyDown(Key, Shift);
}
