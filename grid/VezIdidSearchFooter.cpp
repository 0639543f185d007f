// VezIdid, the search footer: its settings, the edit that turns Enter into find next, the
// panel with its controls and background, and the grid's handlers of the panel's controls
// (type to find, next, previous, highlight every occurrence, close).
#include "grid/VezIdidSearchFooter.h"

#include <algorithm>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"

// ---------------------------------------------------------------------------------------
// Settings.
TSearchFooter::TSearchFooter(TDavEvadurAvuz*) : FFont(std::make_unique<TFont>()) {}
TSearchFooter::~TSearchFooter() = default;

// A null source, a source of another type and the footer itself are turned away before anything is
// written. Because the fields are written directly and not through the setters, the caller must
// call Changed afterwards if the panel is to follow.
void TSearchFooter::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSearchFooter*>(Source);
  if (!s || s == this) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FFindNextCaption = s->FFindNextCaption;
  FFindPrevCaption = s->FFindPrevCaption;
  FHighLightCaption = s->FHighLightCaption;
  FMatchCaseCaption = s->FMatchCaseCaption;
  FHintClose = s->FHintClose;
  FHintFindNext = s->FHintFindNext;
  FHintFindPrev = s->FHintFindPrev;
  FHintHighlight = s->FHintHighlight;
  FShowClose = s->FShowClose;
  FShowFindNext = s->FShowFindNext;
  FShowFindPrev = s->FShowFindPrev;
  FShowHighLight = s->FShowHighLight;
  FShowMatchCase = s->FShowMatchCase;
  SearchActiveColumnOnly = s->SearchActiveColumnOnly;
  SearchMatchStart = s->SearchMatchStart;
  SearchColumn = s->SearchColumn;
  SearchDirection = s->SearchDirection;
  SearchHiddenRows = s->SearchHiddenRows;
  FVisible = s->FVisible;
  // Copies into this footer's own font object instead of taking over the pointer, so a pointer
  // obtained earlier from Font() stays valid and the two footers never share a font.
  FFont->Assign(s->FFont.get());
}

void TSearchFooter::Changed() {
  if (OnChange) OnChange(this);
}

namespace {
// Notifies even when the value is the same, so writing a setting again can be used to push the
// settings out once more.
template <class T>
void StoreAndChange(TSearchFooter* F, T& Field, const T& Value) {
  Field = Value;
  F->Changed();
}
// An equal value returns before the notification, which spares the handler a full pass over the
// panel when a visibility flag is written with the value it already has.
template <class T>
void StoreIfChanged(TSearchFooter* F, T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  F->Changed();
}
}  // namespace

void TSearchFooter::SetAutoThemeAdapt(bool Value) { StoreAndChange(this, FAutoThemeAdapt, Value); }
void TSearchFooter::SetColor(TColor Value) { StoreAndChange(this, FColor, Value); }
void TSearchFooter::SetColorTo(TColor Value) { StoreAndChange(this, FColorTo, Value); }
// The value is copied into the owned font; the caller keeps its own object and must not pass null
// expecting a reset.
void TSearchFooter::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Changed();
}
void TSearchFooter::SetFindNextCaption(const std::string& Value) { StoreAndChange(this, FFindNextCaption, Value); }
void TSearchFooter::SetFindPrevCaption(const std::string& Value) { StoreAndChange(this, FFindPrevCaption, Value); }
void TSearchFooter::SetHighLightCaption(const std::string& Value) { StoreAndChange(this, FHighLightCaption, Value); }
void TSearchFooter::SetMatchCaseCaption(const std::string& Value) { StoreAndChange(this, FMatchCaseCaption, Value); }
void TSearchFooter::SetHintClose(const std::string& Value) { StoreAndChange(this, FHintClose, Value); }
void TSearchFooter::SetHintFindNext(const std::string& Value) { StoreAndChange(this, FHintFindNext, Value); }
void TSearchFooter::SetHintFindPrev(const std::string& Value) { StoreAndChange(this, FHintFindPrev, Value); }
void TSearchFooter::SetHintHighlight(const std::string& Value) { StoreAndChange(this, FHintHighlight, Value); }
void TSearchFooter::SetShowClose(bool Value) { StoreAndChange(this, FShowClose, Value); }
void TSearchFooter::SetShowFindNext(bool Value) { StoreIfChanged(this, FShowFindNext, Value); }
void TSearchFooter::SetShowFindPrev(bool Value) { StoreIfChanged(this, FShowFindPrev, Value); }
void TSearchFooter::SetShowHighLight(bool Value) { StoreIfChanged(this, FShowHighLight, Value); }
void TSearchFooter::SetShowMatchCase(bool Value) { StoreIfChanged(this, FShowMatchCase, Value); }
void TSearchFooter::SetVisible(bool Value) { StoreIfChanged(this, FVisible, Value); }

// ---------------------------------------------------------------------------------------
// The search edit.
void TRetEdit::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
  // Must follow the inherited call, which fills in the style this bit is added to. A multiline
  // edit accepts Enter as input, which is why WndProc has to swallow the line break.
  Params.Style |= ES_MULTILINE;
}

// Enter arrives twice, as a key press and then as a character. The first raises the event and the
// second is kept from the base edit, so no line break gets into the search text.
void TRetEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN) {
    // GetKeyState returns a negative value while the key is held down, so this tests for
    // Ctrl+Enter.
    if (GetKeyState(VK_CONTROL) < 0) {
      if (OnCtrlReturn) OnCtrlReturn(this);
    } else if (OnReturn) {
      OnReturn(this);
    }
    return;
  }
  // Plain Enter produces a carriage return and Ctrl+Enter a line feed, so both are caught.
  // OnKeyPress still sees the key, but through a local copy, so a change the handler makes to it
  // has no effect here.
  if (Message.Msg == WM_CHAR && (Message.WParam == '\r' || Message.WParam == '\n')) {
    char32_t key = char32_t(Message.WParam);
    if (OnKeyPress) OnKeyPress(this, key);
    return;
  }
  TEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
// The panel.
namespace {
// The glyphs are drawn on magenta, which the button leaves out.
void LoadGlyph(TBitmap* Bitmap, const char* Name) {
  Bitmap->LoadFromResourceName(nullptr, Name);
  Bitmap->SetTransparent(true);
}

// An empty hint also switches the hint display off, so no empty hint window is asked for.
void SetButtonHint(TControl* C, const std::string& Hint) {
  C->SetHint(Hint);
  C->SetShowHint(!Hint.empty());
}
}  // namespace

// The controls are created with the panel as owner, which frees them with it. Their events are
// forwarded to the panel's own events, tested at the time of the call, so the grid may attach or
// replace its handlers after construction.
TSearchPanel::TSearchPanel(TComponent* AOwner) : TPanel(AOwner), FGrid(GridOf(AOwner)) {
  FEdit = new TRetEdit(this);
  FForward = new TVezIdidButton(this);
  FBackward = new TVezIdidButton(this);
  FClose = new TVezIdidButton(this);
  FHighlight = new TVezIdidButton(this);
  FMatchCase = new TCheckBox(this);
  FColorTo = clNone;
  FEdit->OnChange = [this](TObject*) { EditChanged(); };
  FEdit->OnReturn = [this](TObject*) {
    if (OnForward) OnForward(this);
  };
  FEdit->OnCtrlReturn = [this](TObject*) {
    if (OnBackward) OnBackward(this);
  };
  FForward->OnClick = [this](TObject*) {
    if (OnForward) OnForward(this);
  };
  FBackward->OnClick = [this](TObject*) {
    if (OnBackward) OnBackward(this);
  };
  FClose->OnClick = [this](TObject*) {
    if (OnCloseClick) OnCloseClick(this);
  };
  FHighlight->OnClick = [this](TObject*) {
    if (OnHighlight) OnHighlight(this);
  };
  LoadGlyph(FForward->Glyph(), "DEAARDOWN");
  LoadGlyph(FForward->GlyphDisabled(), "DEAARDOWND");
  LoadGlyph(FBackward->Glyph(), "DEAARUP");
  LoadGlyph(FBackward->GlyphDisabled(), "DEAARUPD");
  LoadGlyph(FClose->Glyph(), "DEACLOSE");
  LoadGlyph(FClose->GlyphHot(), "DEACLOSEH");
  LoadGlyph(FClose->GlyphDown(), "DEACLOSED");
  LoadGlyph(FHighlight->Glyph(), "DEAHI");
  LoadGlyph(FHighlight->GlyphDisabled(), "DEAHID");
  // The check style, a group of its own and AllowAllUp together let this single button stay down
  // and be released again by a second click. Its Down state is the highlight setting that the
  // grid's search reads.
  FHighlight->SetStyle(tasCheck);
  FHighlight->SetAllowAllUp(true);
  FHighlight->SetGroupIndex(1);
  FClose->SetShowCaption(false);
  for (TControl* c : std::initializer_list<TControl*>{FEdit, FForward, FBackward, FClose, FHighlight, FMatchCase}) {
    c->SetParent(this);
    c->SetParentFont(true);
  }
  // The edit starts empty, so there is nothing to find yet; EditChanged enables these buttons once
  // there is text.
  for (TVezIdidButton* b : {FForward, FBackward, FHighlight}) b->SetEnabled(false);
  Arrange();
}

// Works from fixed positions and the current Visible flags, so it has to run again after a flag, a
// caption, a hint or the panel's width has changed.
void TSearchPanel::Arrange() {
  // A right-to-left panel mirrors the edit and the buttons: left becomes
  // Width - width - left.
  const bool rtl = UseRightToLeftAlignment();
  // With a panel 500 wide, the edit at left 25 and width 110 lands at 500 - 110 - 25 = 365 when
  // mirrored.
  auto place = [&](TControl* c, int left, int top, int width, int height) {
    c->SetBounds(rtl ? Width() - width - left : left, top, width, height);
  };
  place(FEdit, 25, 6, 110, FEdit->Height());
  // A hidden button gets height 0 but keeps its slot: without find next, find previous still
  // stands at 235. The match-case box is the exception and moves from 425 to 330 when the
  // highlight button is hidden.
  place(FForward, 140, 5, 90, FForward->Visible() ? 23 : 0);
  place(FBackward, 235, 5, 90, FBackward->Visible() ? 23 : 0);
  place(FClose, 5, 7, 14, 14);
  place(FHighlight, 330, 5, 90, FHighlight->Visible() ? 23 : 0);
  // The match-case box mirrors with the rest, clear of the edit and the close button.
  place(FMatchCase, FHighlight->Visible() ? 425 : 330, 8, std::max(FMatchCase->Width(), 120),
        FMatchCase->Visible() ? 17 : 0);
  FForward->SetCaption(FindNextCaption);
  SetButtonHint(FForward, HintFindNext);
  FBackward->SetCaption(FindPrevCaption);
  SetButtonHint(FBackward, HintFindPrev);
  SetButtonHint(FClose, HintClose);
  FHighlight->SetCaption(HighlightCaption);
  FHighlight->Font()->SetStyle(TFontStyles{});
  SetButtonHint(FHighlight, HintHighlight);
  FMatchCase->SetCaption(MatchCaseCaption);
}

void TSearchPanel::CreateWnd() {
  TPanel::CreateWnd();
  Arrange();
  // Raised after Arrange, so the handler finds the controls placed and can adjust them without
  // being overwritten by this call.
  if (FGrid && FGrid->OnCreatedSearchFooter) FGrid->OnCreatedSearchFooter(FGrid);
}

void TSearchPanel::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

void TSearchPanel::Paint() {
  TPanel::Paint();
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // clNone as the second colour means a plain fill with the panel's colour; any other value gives
  // a gradient from Color to FColorTo.
  if (FColorTo == clNone) {
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(Color());
    c->FillRect(r);
  } else {
    DrawGradient(c, Color(), FColorTo, 32, r, false);
  }
  // The separating line on the top edge comes last, because the background fill would cover it.
  c->Pen()->SetColor(FGrid ? FGrid->GridLineColor() : clSilver);
  c->MoveTo(0, 0);
  c->LineTo(Width(), 0);
}

// The buttons are switched before the event goes out, so a handler sees them in the state that
// matches the new text.
void TSearchPanel::EditChanged() {
  const bool any = !FEdit->Text().empty();
  for (TVezIdidButton* b : {FForward, FBackward, FHighlight}) b->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

// ---------------------------------------------------------------------------------------
// The grid's side.
void TDavEvadurAvuz::SearchChanged(TObject*) {
  TSearchPanel* p = FSearchPanel;
  if (!p) return;
  TSearchFooter* f = FSearchFooter.get();
  // Must run before the panel's visibility is updated below: the old panel state against the new
  // setting is what shows that the footer is just being closed, and the highlight would otherwise
  // stay in the grid.
  if (p->HighlightButton()->Down() && p->Visible() && !f->Visible()) UnHilightInGrid(false);
  p->SetColor(f->Color());
  p->SetColorTo(f->ColorTo());
  p->FindNextCaption = f->FindNextCaption();
  p->FindPrevCaption = f->FindPrevCaption();
  p->MatchCaseCaption = f->MatchCaseCaption();
  p->HighlightCaption = f->HighLightCaption();
  p->HintFindNext = f->HintFindNext();
  p->HintFindPrev = f->HintFindPrev();
  p->HintClose = f->HintClose();
  p->HintHighlight = f->HintHighlight();
  p->Font()->Assign(f->Font());
  const TGridControlStyle style = FControlLook->ControlStyle();
  for (TVezIdidButton* b : {p->ForwardButton(), p->BackwardButton(), p->HighlightButton()}) {
    if (f->AutoThemeAdapt()) {
      b->SetAutoThemeAdapt(true);
      b->SetFlat(true);
    } else if (style == csWinXP || style == csTheme) {
      b->SetAutoXPStyle(true);
      b->SetFlat(false);
    } else {
      b->SetFlat(style == csFlat);
    }
  }
  p->HighlightButton()->SetVisible(f->ShowHighLight());
  p->CloseButton()->SetVisible(f->ShowClose());
  p->MatchCaseBox()->SetVisible(f->ShowMatchCase());
  p->BackwardButton()->SetVisible(f->ShowFindPrev());
  p->ForwardButton()->SetVisible(f->ShowFindNext());
  // Comes after the visibility flags, since Arrange derives heights and the match-case position
  // from them.
  p->Arrange();
  // A grid that has a parent but no window handle yet leaves the panel's visibility and height as
  // they are.
  if (HandleAllocated() || !Parent()) {
    p->SetVisible(f->Visible());
    p->SetHeight(f->Visible() ? 32 : 0);
  }
  if (f->Visible()) ScrollToLastRow();
}

// Moves the top row down one row at a time until the last row clears the panel, since rows may
// differ in height. With a client height of 300 and a panel of 32 the last row may end at 270 at
// most.
void TDavEvadurAvuz::ScrollToLastRow() {
  if (!FSearchPanel || !FSearchFooter->Visible() || !HandleAllocated() || RowCount() < 1) return;
  const int limit = ClientHeight() - FSearchPanel->Height() + 2;
  // The guard limits the loop to RowCount steps, and the check after SetTopRow ends it sooner when
  // the grid refuses to scroll further.
  for (int guard = RowCount(); guard > 0; --guard) {
    const TRect last = CellRect(0, RowCount() - 1);
    // A bottom of 0 is taken to mean that the last row is not on screen, so scrolling goes on.
    const bool below = last.Bottom == 0 || last.Bottom > limit;
    if (!below || Row() > RowCount() - 1 || TopRow() + 1 >= RowCount()) break;
    const int top = TopRow();
    SetTopRow(top + 1);
    if (TopRow() == top) break;
  }
}

bool TDavEvadurAvuz::IsScrolledToLastRow() {
  if (!FSearchPanel || !FSearchFooter->Visible() || RowCount() < 1) return false;
  // Cheap rejection before the rectangle is measured: top row 10 with 8 visible rows out of 20
  // gives 18 < 19, so the last row is still out of reach.
  if (TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  const TRect last = CellRect(0, RowCount() - 1);
  return last.Bottom != 0 && last.Bottom < ClientHeight() - FSearchPanel->Height() + 2;
}

// Builds the find options from the settings and the panel's buttons. The panel must exist; the
// callers check that. Typing adds the options for fixed cells, hidden rows and direction, which
// next and previous leave out.
TFindParams TDavEvadurAvuz::SearchFooterParams(bool Typing) {
  TSearchFooter* f = FSearchFooter.get();
  TFindParams P{fnAutoGoto};
  if (FSearchPanel->HighlightButton()->Down()) P += fnIgnoreHTMLTags;
  if (FSearchPanel->MatchCaseBox()->Checked()) P += fnMatchCase;
  if (f->SearchActiveColumnOnly) P += fnFindInCurrentCol;
  if (f->SearchMatchStart) P += fnMatchStart;
  if (Typing) {
    if (f->SearchFixedCells) P += fnIncludeFixed;
    if (f->SearchHiddenRows) P += fnIncludeHiddenRows;
    if (f->SearchDirection == sdLeftRight) P += fnDirectionLeftRight;
  }
  // The default of -1, or a column past the end, means no preset column. A valid one is also
  // stored in PresetCol, so this method changes grid state as well as returning options.
  if (f->SearchColumn >= 0 && f->SearchColumn < ColCount()) {
    PresetCol = f->SearchColumn;
    P += fnFindInPresetCol;
  }
  return P;
}

// Lifts a current row that sits near the bottom, where the panel is docked. With top row 10 and 8
// visible rows, row 17 exceeds 16 and the top row becomes 12, capped at the last row.
void TDavEvadurAvuz::FooterTopRowStep() {
  const int visible = VisibleRowCount();
  if (Row() > TopRow() + visible - 2 && RowCount() > FixedRows() + visible)
    SetTopRow(std::min(TopRow() + 2, RowCount() - 1));
}

void TDavEvadurAvuz::SetSearchEditColor(TColor Value) {
  TRetEdit* e = FSearchPanel->SearchEdit();
  if (e->Color() == Value) return;
  e->SetColor(Value);
  // The width ends where it began; the step out and back is there for the two size changes it
  // causes, so it is not a no-op to be folded away.
  e->SetWidth(e->Width() + 1);
  e->SetWidth(e->Width() - 1);
}

void TDavEvadurAvuz::SearchEditChange(TObject*) {
  if (!FSearchPanel) return;
  const std::string text = FSearchPanel->SearchEdit()->Text();
  bool defaultSearch = true;
  // The handler can take over the search by clearing defaultSearch; then neither the edit's colour
  // nor the highlight is touched here.
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!defaultSearch || !FSearchFooter->AutoSearch) return;
  const TFindParams P = SearchFooterParams(true);
  const bool highlight = FSearchPanel->HighlightButton()->Down();
  if (!text.empty()) {
    // Typing starts over from -1, -1 on each change instead of continuing from the last hit, as
    // the old hit may not match the new text.
    LastFoundCell = Find(TPoint{-1, -1}, text, P);
    DoSearchFooterAction(text, LastFoundCell.X, LastFoundCell.Y, saFindFirst);
    if (LastFoundCell.X == -1) {
      SetSearchEditColor(clRed);
      UnHilightInGrid(false);
    } else {
      SetSearchEditColor(clWindow);
      ScrollInView(LastFoundCell.X, LastFoundCell.Y);
      // Marks of the previous text are removed before the new text is highlighted.
      UnHilightInGrid(false);
      if (highlight) HilightInGrid(false, P.Contains(fnMatchCase), text);
    }
  } else {
    SetSearchEditColor(clWindow);
    UnHilightInGrid(false);
  }
  FooterTopRowStep();
}

// Continues from LastFoundCell and stores the result there. A miss leaves -1, -1 as the start for
// the following step, the same start that typing uses.
void TDavEvadurAvuz::SearchStep(bool Backward) {
  if (!FSearchPanel) return;
  const std::string text = FSearchPanel->SearchEdit()->Text();
  // Without AutoSearch typing has not moved LastFoundCell, so a changed text has to restart the
  // search here. With AutoSearch the position found while typing is kept.
  if (!FSearchFooter->AutoSearch && text != FSearchFooter->LastSearch) LastFoundCell = TPoint{-1, -1};
  FSearchFooter->LastSearch = text;
  TFindParams P = SearchFooterParams(false);
  if (Backward) P += fnBackward;
  LastFoundCell = Find(LastFoundCell, text, P);
  // Going backward, the step runs before the hit is scrolled into view, so the hit has the last
  // word on the top row. Going forward it runs afterwards, to lift a hit near the bottom edge.
  if (Backward) FooterTopRowStep();
  if (LastFoundCell.X != -1) ScrollInView(LastFoundCell.X, LastFoundCell.Y);
  if (!Backward) FooterTopRowStep();
  DoSearchFooterAction(text, LastFoundCell.X, LastFoundCell.Y, Backward ? saFindPrevious : saFindNext);
  FSearchPanel->Invalidate();
}

void TDavEvadurAvuz::SearchForward(TObject*) { SearchStep(false); }
void TDavEvadurAvuz::SearchBackward(TObject*) { SearchStep(true); }

// Works on the current text and match-case state at the moment of the click; toggling the
// match-case box later does not come through here.
void TDavEvadurAvuz::SearchHighLight(TObject*) {
  if (!FSearchPanel) return;
  if (FSearchPanel->HighlightButton()->Down())
    HilightInGrid(false, FSearchPanel->MatchCaseBox()->Checked(), FSearchPanel->SearchEdit()->Text());
  else
    UnHilightInGrid(false);
}

// The close event comes first, while the footer setting is still visible. Hiding then goes through
// the setter, whose notification is what lets the panel follow.
void TDavEvadurAvuz::SearchExit(TObject*) {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

void TDavEvadurAvuz::DoSearchFooterAction(const std::string& Value, int ACol, int ARow, TSearchAction Action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, Value, ACol, ARow, Action);
}
