// VezIdid, the editor controls of the non-text kinds: placing, filling, showing and
// focusing the control over the cell, and reading its value back when the edit ends.
#include <cstdlib>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"

using DizDropDown::TDizCustomDropDown;
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A date or time text read by the locale's short format; the current date and time when
// it is empty or does not convert.
TDateTime DateOrNow(const std::string& S, TDateTime (*Conv)(const std::string&)) {
  if (S.empty()) return Now();
  // The catch takes whatever Conv throws, so a cell holding text such as "n/a" still opens its
  // editor, on the current moment, instead of breaking off ShowEditControl halfway.
  try {
    return Conv(S);
  } catch (...) {
    return Now();
  }
}
// These one-argument wrappers match the function pointer DateOrNow takes, so the caller picks the
// conversion by name.
TDateTime ReadDate(const std::string& S) { return StrToDate(S); }
TDateTime ReadTime(const std::string& S) { return StrToTime(S); }
TDateTime ReadDateTime(const std::string& S) { return StrToDateTime(S); }

// The looks listed here get the flat, etched combo; both combo editors pass this one result to
// SetFlat and SetEtched, so a new look needs adding in this place alone.
bool EtchedLook(TGridLook L) {
  return L == glSoft || L == glZAD || L == glXP || L == glListView || L == glVista || L == glWin7 || L == glOffice2007;
}

// The key is posted, not sent: it waits in the message queue until the show code has returned, so
// the editor receives it with its text, focus and selection already set. A zero character means
// the edit was not opened by typing.
void PostPending(TWinControl* C, char32_t Ch) {
  if (Ch && C && C->HandleAllocated()) PostMessage(C->Handle(), WM_CHAR, WPARAM(Ch), 0);
}

// SetFocus raises an exception on a control that cannot take the focus, for instance inside a
// hidden or disabled parent, hence the test first.
void Focus(TWinControl* C) {
  if (C->CanFocus()) C->SetFocus();
}

// An edit with a button opened by a key typed on the grid takes that key in place of the
// cell's text, as an edit entered from the keyboard with AutoSelect selects its text whole;
// opened otherwise (F2, a walk from the cell beside) its caret stays at the start. Select
// false keeps the caret where the editor put it.
void PostTypedKey(TCustomEdit* E, char32_t Ch, bool Select = true) {
  // The selection has to be made before the key is queued, because WM_CHAR replaces what is
  // selected when it arrives. With "abc" in the cell and "x" typed, the edit ends up holding "x";
  // without the selection the "x" would be inserted at the caret.
  if (Ch && Select && E->AutoSelect() && E->HandleAllocated()) E->SelectAll();
  PostPending(E, Ch);
}
}  // namespace

std::string TDavEvadurAvuz::EllipsClick(const std::string& S) {
  // The handler works on a local copy, and the caller gets back either the changed text or, with
  // no handler, the text it passed in. The column is remapped before it goes to the handler.
  std::string r = S;
  if (OnEllipsClick) OnEllipsClick(this, RemapCol(Col()), Row(), r);
  return r;
}

// ---------------------------------------------------------------------------------------
// The combo editors' item list.
void TDavEvadurAvuz::ClearComboString() { FCombo->Items()->Clear(); }
void TDavEvadurAvuz::AddComboString(const std::string& S) { FCombo->Items()->Add(S); }
void TDavEvadurAvuz::AddComboStringObject(const std::string& S, TObject* AObject) {
  // The object is attached at the index Add returns, not at Count - 1, because a sorted list can
  // insert the new text anywhere.
  int i = FCombo->Items()->Add(S);
  FCombo->Items()->SetObjects(i, AObject);
}
bool TDavEvadurAvuz::RemoveComboString(const std::string& S) {
  // One call deletes one entry: when the same text was added twice, the other stays in the list.
  int i = FCombo->Items()->IndexOf(S);
  if (i < 0) return false;
  FCombo->Items()->Delete(i);
  return true;
}
int TDavEvadurAvuz::GetComboCount() { return FCombo->Items()->Count(); }
bool TDavEvadurAvuz::SetComboSelectionString(const std::string& S) {
  int i = FCombo->Items()->IndexOf(S);
  if (i < 0) return false;
  // Nothing is selected yet. The index is remembered and used as a fallback when a combo editor
  // opens on a cell whose text is not in the list. It is a position, so adding or removing items
  // afterwards can make it point at a different text.
  FComboSelection = i;
  return true;
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::ShowEditControl(int ACol, int ARow) {
  // The steps run in a fixed order: mark the edit as pending, work out the cell's rectangle and
  // colours, pack them into a TEditorPlacement, then let the case of the active editor kind fill,
  // show and focus its control. ReadBackEditControl switches on the same kinds, so a kind added
  // here needs its counterpart there.
  FValidatePending = true;
  FControlEditorShown = true;
  FDoneEditingPending = true;
  FControlEditorKind = FActiveEditorType;
  TRect R = CellRect(ACol, ARow);
  // Right to left the cell's grid line is at its left: the control starts one pixel in.
  if (UseRightToLeftAlignment()) R.Left += 1;
  // One pixel is taken off the width and the height for the grid line. A cell from 100 to 164
  // gives W = 63; right to left, with Left moved to 101, it gives 62.
  const int W = R.Right - R.Left - 1, H = R.Bottom - R.Top - 1;
  // Two column numbers are in use from here on: ACol, the one CellRect and GetEditText are called
  // with, and realCol, which goes to the cell data calls and the events. They must not be swapped.
  const int realCol = RemapCol(ACol);
  {
    TGridDrawState st;
    TColor ct = clNone, mc = clNone, mct = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = VAlignment;
    bool ww = false;
    TCellGradientDirection gd{};
    // Called for what it leaves in the canvas: the brush colour becomes the editor's background
    // and the unicode editors copy the font. The other results are dropped with the block.
    GetVisualProperties(ACol, Row(), st, false, false, true, Canvas()->Brush(), ct, mc, mct, Canvas()->Font(), ha, va,
                        ww, gd);
  }
  const TColor editColor = Canvas()->Brush()->GetColor();
  // Cleared before the switch so that a kind without a case here does not leave the control of an
  // earlier edit registered as the active one.
  FActiveEditControl = nullptr;
  FEntryValid = true;
  const TEditorPlacement P{ACol, ARow, realCol, R, W, H, editColor, FPendingEditChar};

  switch (FActiveEditorType) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
      ShowSpinEditor(P);
      break;
    case edComboEdit:
    case edComboList:
      ShowComboEditor(P);
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      FEditBtn->ReCreate();
      P.Place(FEditBtn);
      FEditBtn->SetText(GetEditText(ACol, ARow));
      FEditBtn->SetMaxLength(GetEditLimit());
      FEditBtn->SetVisible(true);
      FEditBtn->SetEnabled(true);
      FEditBtn->SetColor(editColor);
      FActiveEditControl = FEditBtn;
      Focus(FEditBtn);
      FEditBtn->SetHeight(H);
      PostTypedKey(FEditBtn, P.Pending);
      break;
    case edUnitEditBtn:
      ShowUnitEditor(P);
      break;
    case edCheckBox:
      FCheckBox->ReCreate();
      P.Place(FCheckBox);
      FCheckBox->SetCaption(GetEditText(ACol, ARow));
      FCheckBox->SetEnabled(true);
      FCheckBox->SetCheckedValue(false);
      FCheckBox->SetState(cbUnchecked);
      FCheckBox->SetVisible(true);
      Focus(FCheckBox);
      break;
    case edButton:
      FButton->ReCreate();
      // The button is one pixel larger than the cell area on each side. For a cell from 100 to 164
      // it starts at 99 and is 65 wide, so it ends at 164.
      FButton->SetBounds(R.Left - 1, R.Top - 1, W + 2, H + 2);
      FButton->SetCaption(GetEditText(ACol, ARow));
      FButton->SetVisible(true);
      FButton->SetEnabled(true);
      FActiveEditControl = FButton;
      Focus(FButton);
      break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
      ShowDatePickerEditor(P);
      break;
    case edDateTimeEdit: {
      // This break leaves the switch, not the method, so the pending key is still cleared at the
      // end.
      if (!FDateTimePicker) break;
      TGridDateTimePicker* D = FDateTimePicker;
      if (FDatePicker) {
        FDatePicker->SetParent(this);
        FDatePicker->ReCreate();
      }
      TDateTime v = DateOrNow(GetEditText(ACol, ARow), ReadDateTime);
      EditStartDateTime = v;
      D->SetDateTimeEx(v);
      D->SetKind(DizDropDown::dkDateTime);
      D->SetBorderStyle(bsNone);
      // A picker taller than the cell keeps its own height: with H = 17 and a picker of 21 the
      // control is 21 high and reaches below the cell.
      D->SetBounds(R.Left, R.Top, W, std::max(D->Height(), H));
      D->SetEnabled(true);
      D->SetVisible(true);
      D->SetColor(editColor);
      Focus(D);
      break;
    }
    case edUniEdit:
    case edUniMemo:
      ShowUniEditor(P);
      break;
    case edUniEditBtn:
      FUniEditBtn->ReCreate();
      P.Place(FUniEditBtn);
      FUniEditBtn->SetVisible(true);
      FUniEditBtn->SetEnabled(true);
      FUniEditBtn->SetColor(editColor);
      FUniEditBtn->Font()->Assign(Canvas()->Font());
      FUniEditBtn->SetWideText(EditorWideText(P));
      FActiveEditControl = FUniEditBtn;
      Focus(FUniEditBtn);
      // Without EditSelectAll the unicode editor puts its caret after the text instead.
      PostTypedKey(FUniEditBtn, P.Pending, Navigation()->EditSelectAll);
      break;
    case edUniComboEdit:
    case edUniComboList:
      ShowUniComboEditor(P);
      break;
    case edTrackbarDropDown:
    case edMemoDropDown:
    case edCalculatorDropDown:
    case edTimePickerDropDown:
    case edDetailDropDown:
    case edGridDropDown:
    case edColorPickerDropDown:
    case edImagePickerDropDown:
      ShowDropDownEditor(P);
      break;
    default:
      break;
  }
  // Cleared whatever kind was shown, including those that do not use the key, so that a character
  // typed for this cell cannot turn up in the next editor. The editors above work from the copy in
  // P.Pending.
  FPendingEditChar = 0;
}

// The cell's wide text as the unicode editors start it, through OnGetEditWideText.
std::u16string TDavEvadurAvuz::EditorWideText(const TEditorPlacement& P) {
  // The handler changes a local copy, so what it puts in reaches the editor while the cell's
  // stored text stays as it is until the edit is read back.
  std::u16string v = GetWideCells(P.RealCol, P.Row);
  if (OnGetEditWideText) OnGetEditWideText(this, P.RealCol, P.Row, v);
  return v;
}

void TDavEvadurAvuz::AskEditorProp(const TEditorPlacement& P) {
  if (OnGetEditorProp) OnGetEditorProp(this, P.RealCol, P.Row, FEditLink);
}

// The spin editors: integer, floating point, time and date.
void TDavEvadurAvuz::ShowSpinEditor(const TEditorPlacement& P) {
  FSpin->ReCreate();
  P.Place(FSpin);
  FSpin->SetVisible(true);
  FSpin->SetEnabled(true);
  FSpin->SetColor(P.Color);
  // Asked before the value is set, so limits or a step the handler changes are already in force
  // when the cell's value goes in.
  AskEditorProp(P);
  const std::string t = GetEditText(P.Col, P.Row);
  switch (FActiveEditorType) {
    case edSpinEdit:
      // atoi reads the leading digits and gives 0 when there are none: "12 pcs" opens as 12, "abc"
      // and an empty cell as 0.
      FSpin->SetValue(std::atoi(t.c_str()));
      FSpin->SetSpinType(sptNormal);
      break;
    case edFloatSpinEdit:
      FSpin->SetFloatValue(std::strtod(RemoveSeps(t).c_str(), nullptr));
      FSpin->SetSpinType(sptFloat);
      break;
    case edTimeSpinEdit:
      FSpin->SetText(t);
      FSpin->SetSpinType(sptTime);
      break;
    default:
      // The default case is edDateSpinEdit, the one spin kind left over from those ShowEditControl
      // sends here.
      FSpin->SetDateValue(DateOrNow(t, ReadDate));
      FSpin->SetSpinType(sptDate);
      break;
  }
  FActiveEditControl = FSpin;
  Focus(FSpin);
  PostPending(FSpin, P.Pending);
  // A step asked for before the editor was open is carried out now that the cell's value is in it.
  // Both requests are then dropped, otherwise the next cell's spin editor would step as well.
  if (SpinUpRequest) FSpin->UpClick(FSpin);
  if (SpinDownRequest) FSpin->DownClick(FSpin);
  SpinUpRequest = SpinDownRequest = false;
}

namespace {
void PlaceCombo(TCustomComboBox* C, const TRect& R) {
  // The combo is first moved to the cell with no size and its list closed, so that the changes of
  // style, items and text that follow are not made on an open list; the callers give it its real
  // bounds afterwards.
  C->SetBounds(R.Left, R.Top, 0, 0);
  C->SetDroppedDown(false);
}
}  // namespace

// The combo editors: an editable combo or a pick list over the shared item list.
void TDavEvadurAvuz::ShowComboEditor(const TEditorPlacement& P) {
  const bool list = FActiveEditorType == edComboList;
  TGridCombo* C = FCombo;
  // The handler comes first because it may fill the shared item list for this cell; the lookups
  // below must search the new items.
  AskEditorProp(P);
  PlaceCombo(C, P.R);
  bool defaultEvents = false;
  if (!list) {
    C->SetStyle(csDropDown);
    // Item -1 stands for the combo's selection field, not a list entry, so this fits the closed
    // combo to the cell: a cell area 20 high gives a field of 14.
    if (C->HandleAllocated()) SendMessage(C->Handle(), CB_SETITEMHEIGHT, WPARAM(-1), P.H - 6);
    // The combo is shared by every combo cell: the selection follows this cell's text,
    // not the item picked in the edit before.
    const std::string text = GetEditText(P.Col, P.Row);
    C->SetItemIndex(C->Items()->IndexOf(text));
    // The text is set after the index because selecting an item also changes the edit part. A cell
    // text missing from the list is thus still shown as typed.
    C->SetText(text);
    if (FComboSelection != -1 && C->ItemIndex() == -1) C->SetItemIndex(FComboSelection);
  } else {
    C->SetStyle(csDropDownList);
    C->SetItemIndex(C->Items()->IndexOf(Cells(P.RealCol, P.Row)));
    // A pick list tries three choices in turn: the item equal to the cell's text, the one
    // remembered by SetComboSelectionString, then the first. With "Blue" in the cell, Red and
    // Green in the list and nothing remembered, Red is selected. Since no user picked it,
    // defaultEvents makes sure the change events report it; an empty list has nothing to report.
    if (FComboSelection == -1 && C->ItemIndex() == -1) {
      C->SetItemIndex(0);
      defaultEvents = C->Items()->Count() > 0;
    } else if (C->ItemIndex() == -1) {
      C->SetItemIndex(FComboSelection);
    }
    if (C->Items()->IndexOf(GetEditText(P.Col, P.Row)) >= 0) C->SetText(GetEditText(P.Col, P.Row));
  }
  C->SetColor(P.Color);
  if (!list) C->SetMaxLength(MaxComboLength);
  // The height of a drop-down combo includes its open list. With items 16 high, a DropDownCount of
  // 8 and a cell area of 20 it is 16 * 9 + 20 = 164.
  C->SetBounds(P.R.Left, P.R.Top, P.W, C->ItemHeight() * (C->DropDownCount() + 1) + P.H);
  C->SetEnabled(true);
  C->SetVisible(true);
  C->SetFlat(EtchedLook(Look()));
  C->SetEtched(EtchedLook(Look()));
  if (Navigation()->AutoComboDropSize) C->SizeDropDownWidth();
  else if (C->DropWidth() > 0 && C->HandleAllocated())
    SendMessage(C->Handle(), CB_SETDROPPEDWIDTH, C->DropWidth(), 0);
  FActiveEditControl = C;
  Focus(C);
  C->SetDroppedDown(MouseActions()->DirectComboDrop || ControlLook()->DropDownAlwaysVisible);
  // The events are raised once the combo is placed, shown and focused, so a handler finds the
  // editor in its finished state.
  if (defaultEvents) {
    const std::string first = C->Items()->Strings(0);
    if (OnComboChange) OnComboChange(this, P.RealCol, P.Row, 0, first);
    if (OnComboObjectChange) OnComboObjectChange(this, P.RealCol, P.Row, 0, first, C->Items()->Objects(0));
  }
  // The character goes to the edit part, where the typing happens.
  if (P.Pending && C->EditHandle()) PostMessage(C->EditHandle(), WM_CHAR, WPARAM(P.Pending), 0);
  else PostPending(C, P.Pending);
}

// The edit with a unit: the cell's text splits into its number and its unit.
void TDavEvadurAvuz::ShowUnitEditor(const TEditorPlacement& P) {
  FUnitEditBtn->ReCreate();
  P.Place(FUnitEditBtn);
  FUnitEditBtn->SetMaxLength(GetEditLimit());
  // Unit and text are emptied first so that nothing of the previous cell's value remains in this
  // shared editor while the new one is split.
  FUnitEditBtn->SetUnitID("");
  FUnitEditBtn->SetText("");
  std::string num, unit;
  const char ts = FormatSettings().ThousandSeparator, ds = FormatSettings().DecimalSeparator;
  for (char ch : GetEditText(P.Col, P.Row)) {
    // With "." as the decimal separator, "-12.5 kg" gives the number "-12.5" and the unit " kg".
    // The space stays with the unit, so ReadBackEditControl, which joins the two again, gets the
    // same text back.
    if ((ch >= '0' && ch <= '9') || ch == '-' || ch == ts || ch == ds) num += ch;
    else unit += ch;
  }
  FUnitEditBtn->SetText(num);
  FUnitEditBtn->SetUnitID(unit);
  FUnitEditBtn->SetVisible(true);
  FUnitEditBtn->SetEnabled(true);
  FUnitEditBtn->SetColor(P.Color);
  FActiveEditControl = FUnitEditBtn;
  Focus(FUnitEditBtn);
  FUnitEditBtn->SetHeight(P.H);
  PostTypedKey(FUnitEditBtn, P.Pending);
}

// The date picker as a date combo, a date up-down or a time editor.
void TDavEvadurAvuz::ShowDatePickerEditor(const TEditorPlacement& P) {
  if (!FDatePicker) return;
  TGridDatePicker* D = FDatePicker;
  // The parent is set before ReCreate because a child control needs its parent's window to create
  // its own.
  D->SetParent(this);
  D->ReCreate();
  const std::string t = GetEditText(P.Col, P.Row);
  if (FActiveEditorType == edTimeEdit) {
    D->SetTime(DateOrNow(t, ReadTime));
    D->SetKind(dtkTime);
  } else {
    TDateTime d = Now();
    if (!t.empty()) {
      // The handler receives d already holding the current date, so one that does not recognise
      // the text can leave it alone. It replaces the built-in conversion entirely and is not asked
      // about an empty cell.
      if (OnCustomStrToDate) OnCustomStrToDate(this, t, d);
      else d = DateOrNow(t, ReadDate);
    }
    D->SetDate(d);
    D->SetKind(dtkDate);
    D->SetDateMode(FActiveEditorType == edDateEdit ? dmComboBox : dmUpDown);
  }
  AskEditorProp(P);
  D->SetBounds(P.R.Left, P.R.Top, P.W, P.H);
  D->SetEnabled(true);
  D->SetVisible(true);
  D->SetColor(P.Color);
  FActiveEditControl = D;
  Focus(D);
  if (FActiveEditorType != edTimeEdit) {
    // F4 is the key that opens the picker's calendar. It is sent, not posted, so the calendar is
    // handled before the typed key queued on the next line.
    if (MouseActions()->DirectDateDrop && D->HandleAllocated()) SendMessage(D->Handle(), WM_KEYDOWN, VK_F4, 0);
    PostPending(D, P.Pending);
  }
}

// The unicode edit and memo, inside the cell's text offsets.
void TDavEvadurAvuz::ShowUniEditor(const TEditorPlacement& P) {
  // The steps the edit and the memo share go through their common base; ReCreate is declared on
  // the two grid classes themselves, so it is called on each by its own type.
  TCustomUNIEdit* E = FActiveEditorType == edUniEdit ? static_cast<TCustomUNIEdit*>(FUniEdit)
                                                      : static_cast<TCustomUNIEdit*>(FUniMemo);
  if (FActiveEditorType == edUniEdit) FUniEdit->ReCreate();
  else FUniMemo->ReCreate();
  // The editor sits inside the text offsets with a further pixel free on either side. With W = 63,
  // XYOffset.X = 2 and XOffsetSize() = 2 it starts 3 pixels into the cell and is 59 wide.
  E->SetBounds(P.R.Left + XYOffset.X + 1, P.R.Top + XYOffset.Y + 1, P.W - XOffsetSize() - 2, P.H - YOffsetSize() - 2);
  E->SetVisible(true);
  E->SetEnabled(true);
  E->SetColor(P.Color);
  E->Font()->Assign(Canvas()->Font());
  E->SetWideText(EditorWideText(P));
  FActiveEditControl = E;
  Focus(E);
  // The whole text is selected before the typed key is posted, so that key replaces the memo's
  // content.
  if (FActiveEditorType == edUniMemo && !E->GetWideText().empty()) E->SelectAll();
  PostPending(E, P.Pending);
}

// The unicode combo editors.
void TDavEvadurAvuz::ShowUniComboEditor(const TEditorPlacement& P) {
  TGridUniCombo* C = FUniCombo;
  // Texts and objects are copied before the style changes and put back after it, so the list is
  // the same whatever the change does to the items. The objects are not owned here, just carried
  // across.
  std::vector<std::pair<std::u16string, TObject*>> copy;
  for (int i = 0; i < C->Items()->Count(); ++i) copy.emplace_back(C->Items()->Get(i), C->Items()->GetObject(i));
  FEditActive = true;
  PlaceCombo(C, P.R);
  C->SetEnabled(true);
  C->SetStyle(FActiveEditorType == edUniComboList ? csDropDownList : csDropDown);
  C->Items()->Clear();
  for (auto& [s, o] : copy) C->Items()->PutObject(C->Items()->Add(s), o);
  const std::u16string wt = EditorWideText(P);
  if (FActiveEditorType == edUniComboList) {
    // The same order of choices as in the 8-bit pick list, but a default choice raises no change
    // event here.
    C->SetItemIndex(C->Items()->IndexOf(wt));
    if (FComboSelection == -1 && C->ItemIndex() == -1) C->SetItemIndex(0);
    else if (C->ItemIndex() == -1) C->SetItemIndex(FComboSelection);
  }
  C->SetBounds(P.R.Left, P.R.Top, P.W, C->ItemHeight() * (C->DropDownCount() + 1) + P.H);
  C->SetWideText(wt);
  C->SetColor(P.Color);
  C->SetVisible(true);
  C->Font()->Assign(Canvas()->Font());
  C->SetFlat(EtchedLook(Look()));
  C->SetEtched(EtchedLook(Look()));
  if (Navigation()->AutoComboDropSize) C->SizeDropDownWidth();
  FActiveEditControl = C;
  Focus(C);
  C->SetDroppedDown(MouseActions()->DirectComboDrop || ControlLook()->DropDownAlwaysVisible);
  if (C->DropWidth() > 0 && C->HandleAllocated()) SendMessage(C->Handle(), CB_SETDROPPEDWIDTH, C->DropWidth(), 0);
}

// What every drop-down editor takes before its value: the grid's header and footer, style
// and their button events, then its place over the cell.
void TDavEvadurAvuz::PrepareDropDownEditor(TDizCustomDropDown* D, const TEditorPlacement& P) {
  // The grid's general settings go in before AskEditorProp, so a handler can still override
  // header, footer or style for a single cell.
  D->SetDropDownFooter(ControlLook()->DropDownFooter());
  D->SetDropDownHeader(ControlLook()->DropDownHeader());
  D->SetComponentStyle(FEditorsStyle);
  // The lambda is assigned again at each opening, replacing the one before. It asks for the
  // current cell when the button is pressed instead of keeping the cell the editor was opened on.
  D->OnDropDownHeaderButtonClick = [this](TObject*, int i) {
    if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), i);
  };
  D->OnDropDownFooterButtonClick = [this](TObject*, int i) {
    if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), i);
  };
  AskEditorProp(P);
  D->SetBounds(P.R.Left, P.R.Top, 0, 0);
  D->SetEnabled(true);
  D->SetBorderStyle(bsNone);
  D->SetBounds(P.R.Left, P.R.Top, P.W, P.H);
}

// A drop-down editor filled and shown takes the focus and the typed key, and drops down
// at once with DirectComboDrop.
void TDavEvadurAvuz::FocusDropDownEditor(TDizCustomDropDown* D, char32_t Pending) {
  FActiveEditControl = D;
  Focus(D);
  // The key is queued before the list opens but is handled after it, when messages are next
  // processed.
  PostPending(D, Pending);
  if (MouseActions()->DirectComboDrop) D->ShowDropDown();
}

// The drop-down editors: track bar, memo, calculator, time picker, detail list, grid,
// colour picker and image picker.
void TDavEvadurAvuz::ShowDropDownEditor(const TEditorPlacement& P) {
  const int realCol = P.RealCol, ARow = P.Row;
  // Each call asks the grid for the text again, so a case that uses it twice runs GetEditText
  // twice.
  auto editText = [&] { return GetEditText(P.Col, P.Row); };
  switch (FActiveEditorType) {
    case edTrackbarDropDown:
      PrepareDropDownEditor(FTrackbarDropDown, P);
      FTrackbarDropDown->SetPosition(std::atoi(editText().c_str()));
      FTrackbarDropDown->SetColor(P.Color);
      FTrackbarDropDown->SetVisible(true);
      FocusDropDownEditor(FTrackbarDropDown, P.Pending);
      break;
    case edMemoDropDown:
      PrepareDropDownEditor(FMemoDropDown, P);
      FMemoDropDown->SetText(editText());
      FMemoDropDown->SetColor(P.Color);
      FMemoDropDown->SetVisible(true);
      FocusDropDownEditor(FMemoDropDown, P.Pending);
      break;
    case edCalculatorDropDown:
      PrepareDropDownEditor(FCalculatorDropDown, P);
      FCalculatorDropDown->SetText(editText());
      FCalculatorDropDown->SetColor(P.Color);
      FCalculatorDropDown->SetVisible(true);
      FocusDropDownEditor(FCalculatorDropDown, P.Pending);
      break;
    case edTimePickerDropDown:
      PrepareDropDownEditor(FTimepickerDropDown, P);
      FTimepickerDropDown->SetText(editText());
      FTimepickerDropDown->SetColor(P.Color);
      FTimepickerDropDown->SetEditorEnabled(true);
      FTimepickerDropDown->SetVisible(true);
      FocusDropDownEditor(FTimepickerDropDown, P.Pending);
      break;
    case edDetailDropDown: {
      TGridDetailPickerDropDown* D = FDetailPickerDropDown;
      PrepareDropDownEditor(D, P);
      D->SetText(editText());
      D->SetColor(P.Color);
      D->SetEditorEnabled(true);
      D->SetVisible(true);
      FActiveEditControl = D;
      Focus(D);
      // Selecting the item by its caption has to come after the text is set and before the list
      // drops down, which is why this case spells out the steps of FocusDropDownEditor. The first
      // matching caption wins.
      for (int i = 0; i < D->Items()->Count(); ++i)
        if (D->Items()->Items(i)->Caption() == D->GetText()) {
          D->SetItemIndex(i);
          break;
        }
      PostPending(D, P.Pending);
      if (MouseActions()->DirectComboDrop) D->ShowDropDown();
      break;
    }
    case edGridDropDown: {
      TGridGridDropDown* D = FGridDropDown;
      PrepareDropDownEditor(D, P);
      D->BeginUpdate();
      D->EndUpdate();
      if (editText().empty()) D->SetItemIndex(0);
      D->SetText(editText());
      D->SetColor(P.Color);
      D->SetEditorEnabled(true);
      D->SetVisible(true);
      FocusDropDownEditor(D, P.Pending);
      break;
    }
    case edColorPickerDropDown:
      PrepareDropDownEditor(FColorDropDown, P);
      // A shape cell edits the colour of its shape, other cells their background colour;
      // ReadBackEditControl makes the same distinction when it stores the choice.
      FColorDropDown->SetSelectedColor(GetCellType(realCol, ARow) == ctShape ? GetShapeColor(realCol, ARow)
                                                                            : Colors(realCol, ARow));
      FColorDropDown->SetVisible(true);
      FocusDropDownEditor(FColorDropDown, P.Pending);
      break;
    case edImagePickerDropDown: {
      TGridImageDropDown* D = FImageDropDown;
      PrepareDropDownEditor(D, P);
      const TCellType ct = GetCellType(realCol, ARow);
      if (ct == ctImageList || ct == ctDataImage) {
        D->SetImages(GridImages());
        // The items are built from the image list when there are none yet; later openings reuse
        // them, as do items a handler has supplied.
        if (D->Items()->Count() == 0) D->AddImagesFromImageList();
        int idx = -1;
        if (ct == ctImageList) GetImageIdx(realCol, ARow, idx);
        else idx = std::atoi(Cells(realCol, ARow).c_str());
        D->SetImageIndex(idx);
        // The test on ItemIndex keeps Items from being asked for entry -1 when the index matches
        // none of the items.
        D->SetText(idx == -1 || D->ItemIndex() < 0 ? std::string() : D->Items()->Items(D->ItemIndex())->Caption());
      }
      D->SetVisible(true);
      FocusDropDownEditor(D, P.Pending);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The read-back. The editor is marked inactive before it is hidden, so the focus loss the
// hiding causes does not end the edit a second time.
void TDavEvadurAvuz::ReadBackEditControl(int ACol, int ARow) {
  const int realCol = RemapCol(ACol);
  // Esc cancels: the editor is hidden and nothing of it is written.
  const bool store = !FCancellingEdit;
  // Every cell write below must go through write or wideWrite, or test store itself as the typed
  // setters do, or Esc would no longer cancel that kind.
  auto write = [&](const std::string& S) {
    if (store) UpdateEditingCell(realCol, ARow, S);
  };
  auto wideWrite = [&](const std::u16string& S) {
    if (!store) return;
    // The handler is told before the cell changes and gets the text as a constant, so it can look
    // at the new value but not replace it.
    if (OnSetEditWideText) OnSetEditWideText(this, realCol, ARow, S);
    SetWideCells(realCol, ARow, S);
  };
  auto hide = [](TControl* C) {
    C->SetEnabled(false);
    C->SetVisible(false);
  };
  // The flag is kept because it is cleared on the next line and several cases still need it: when
  // the edit was no longer active they hide their editor without writing its text over the cell.
  const bool wasActive = FEditActive;
  FEditActive = false;
  switch (FActiveEditorType) {
    case edSpinEdit: if (store) SetInts(realCol, ARow, FSpin->GetValue()); hide(FSpin); break;
    case edFloatSpinEdit: if (store) SetFloats(realCol, ARow, FSpin->GetFloatValue()); hide(FSpin); break;
    case edTimeSpinEdit: write(FSpin->Text()); hide(FSpin); break;
    case edDateSpinEdit: if (store) SetDates(realCol, ARow, FSpin->GetDateValue()); hide(FSpin); break;
    case edComboEdit:
    case edComboList:
      // A drop-down list with nothing selected (an empty list) offers no value: the cell
      // keeps its text rather than taking the empty box's.
      if (wasActive && !FCombo->HoldsNoValue()) write(FCombo->Text());
      hide(FCombo);
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      if (wasActive) write(FEditBtn->Text());
      hide(FEditBtn);
      break;
    case edCheckBox: hide(FCheckBox); break;
    case edDateEdit:
    case edDateEditUpDown:
      if (!FDatePicker) break;
      // A picker whose check box is cleared means no date, and the cell is emptied; otherwise the
      // cell gets the text just as the picker shows it.
      write(FDatePicker->Checked() ? FDatePicker->ShownText() : std::string());
      hide(FDatePicker);
      if (FDatePicker->DroppedDown()) FDatePicker->SetDroppedDown(false);
      break;
    case edTimeEdit: {
      if (!FDatePicker) break;
      // LongTimeFormat is a global setting, so it is saved and put back around this case. While it
      // is swapped, whatever UpdateEditingCell calls sees the picker's format too.
      std::string saved = FormatSettings().LongTimeFormat;
      if (!FDatePicker->Format().empty()) FormatSettings().LongTimeFormat = FDatePicker->Format();
      write(FDatePicker->ShownText());
      FormatSettings().LongTimeFormat = saved;
      hide(FDatePicker);
      break;
    }
    case edButton: hide(FButton); break;
    case edUnitEditBtn: write(FUnitEditBtn->Text() + FUnitEditBtn->UnitID()); hide(FUnitEditBtn); break;
    case edUniEdit: wideWrite(FUniEdit->GetWideText()); hide(FUniEdit); break;
    case edUniComboEdit:
    case edUniComboList:
      // As the 8-bit list combo: nothing selected in a drop-down list leaves the cell as it is.
      if (FUniCombo->Style() != csDropDownList || FUniCombo->ItemIndex() >= 0) wideWrite(FUniCombo->GetWideText());
      hide(FUniCombo);
      break;
    case edUniEditBtn: wideWrite(FUniEditBtn->GetWideText()); hide(FUniEditBtn); break;
    case edUniMemo: wideWrite(FUniMemo->GetWideText()); hide(FUniMemo); break;
    case edDateTimeEdit: {
      if (!FDateTimePicker) break;
      const bool checked = !FDatePicker || FDatePicker->Checked();
      // The text uses the locale's short formats, which StrToDateTime reads by default, so the
      // next edit can read it back. With "dd/mm/yyyy" and "hh:nn" the cell gets "dd/mm/yyyy
      // hh:nn", without the seconds.
      write(checked ? FormatDateTime(FormatSettings().ShortDateFormat + " " + FormatSettings().ShortTimeFormat,
                                     FDateTimePicker->GetDateTimeEx())
                    : std::string());
      hide(FDateTimePicker);
      break;
    }
    case edTrackbarDropDown:
      if (wasActive) write(FTrackbarDropDown->GetText());
      hide(FTrackbarDropDown);
      break;
    case edMemoDropDown:
      if (wasActive) write(FMemoDropDown->GetTextEx());
      hide(FMemoDropDown);
      break;
    case edCalculatorDropDown:
      if (wasActive) write(FCalculatorDropDown->GetText());
      hide(FCalculatorDropDown);
      break;
    case edTimePickerDropDown:
      if (wasActive) write(FTimepickerDropDown->GetText());
      hide(FTimepickerDropDown);
      break;
    case edDetailDropDown:
      if (wasActive) write(FDetailPickerDropDown->GetText());
      hide(FDetailPickerDropDown);
      break;
    case edGridDropDown:
      if (wasActive) write(FGridDropDown->GetTextEx());
      hide(FGridDropDown);
      break;
    case edColorPickerDropDown:
      // The colour and its text are read once and the handler runs before either is stored. The
      // text is written first, then the colour goes to the shape or the background.
      if (wasActive && store) {
        TColor c = FColorDropDown->SelectedColor();
        std::string v = FColorDropDown->GetSelectedColorText();
        if (OnColorSelected) OnColorSelected(this, realCol, ARow, c, v);
        write(v);
        if (GetCellType(realCol, ARow) == ctShape) SetShapeColor(realCol, ARow, c);
        else SetColors(realCol, ARow, c);
      }
      hide(FColorDropDown);
      break;
    case edImagePickerDropDown:
      if (wasActive && store) {
        int idx = FImageDropDown->GetImageIndex();
        if (OnImageSelected) OnImageSelected(this, realCol, ARow, idx);
        const TCellType ct = GetCellType(realCol, ARow);
        // An image list cell stores the index itself, a data image cell its decimal text, matching
        // how ShowDropDownEditor reads them. For other cell types the event is raised but nothing
        // is stored.
        if (ct == ctImageList) SetImageIdx(realCol, ARow, idx);
        else if (ct == ctDataImage) write(std::to_string(idx));
      }
      hide(FImageDropDown);
      break;
    default: break;
  }
  FActiveEditControl = nullptr;
}

// The colour and image drop-downs report a choice while they are open: the grid passes it
// on with its current cell.
void TDavEvadurAvuz::DoColorSelect(TObject*) {
  if (!OnColorSelect) return;
  OnColorSelect(this, Col(), Row(), FColorDropDown->SelectedColor(), FColorDropDown->GetSelectedColorText());
}

void TDavEvadurAvuz::DoImageSelect(TObject*) {
  if (OnImageSelect) OnImageSelect(this, Col(), Row(), FImageDropDown->ItemIndex());
}

// The ellipsis button of the unicode edit-with-button editor: the handler sees the editor's
// text and may change it.
void TDavEvadurAvuz::WideEllipsClick(TObject*) {
  if (!OnWideEllipsClick) return;
  const std::u16string before = FUniEditBtn->GetWideText();
  std::u16string s = before;
  OnWideEllipsClick(this, Col(), Row(), s);
  // Text the handler left alone is not set again, so the caret and selection in the open editor
  // stay where the user had them.
  if (s != before) FUniEditBtn->SetWideText(s);
}

// ShowModified changed: column 0 shows the modified marks.
void TDavEvadurAvuz::ModifiedChanged(TObject*) {
  // Without a window there is nothing to repaint, and a grid without columns has no column 0 to
  // invalidate.
  if (HandleAllocated() && ColCount() > 0) InvalidateCol(0);
}
