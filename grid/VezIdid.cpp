// VezIdid: the string grid's construction and destruction, the end of form loading, the
// window's creation, invalidation, resizing, integral height and scroll-bar forcing, the
// form hook, Assign, and the update bracket.
#include "grid/VezIdid.h"

using DizDropDown::TDizCustomDropDown;

#include <algorithm>

#include "foundation/DizStyleIF.h"
#include "foundation/DizTBXPVS.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/win/WinUser.h"

// One cursor shared by all grids of the program. It is crDefault until the first grid is built,
// whose constructor sets the hand.
TCursor GridLinkCursor = crDefault;

// Adds the one bit to the extended style and keeps the others.
void SetTranspWindow(HWND Handle) {
  SetWindowLong(Handle, GWL_EXSTYLE, GetWindowLong(Handle, GWL_EXSTYLE) | LONG(WS_EX_TRANSPARENT));
}

// The timer's id within the grid's window and its period in milliseconds. CreateWnd starts it and
// WndProc stops it.
static constexpr UINT_PTR kGridTimer = 111;
static constexpr UINT kGridTimerInterval = 500;

// The unit's start: the date pickers exist with common controls newer than 4.70, and
// the grid's clipboard format is registered.
static bool gDatePickersAvailable = false;
static UINT gGridClipboardFormat = 0;
// The constant exists for the work its initialiser does when the program starts. By the version
// test 4.70 fails while 4.71 and 5.0 pass. CreateChildControls reads the flag later, and without
// it both date picker pointers stay null.
static const bool kVezIdidStarted = [] {
  const TSystemIdentity& id = SystemIdentity();
  gDatePickersAvailable = id.CommonControlsMajor > 4 || (id.CommonControlsMajor == 4 && id.CommonControlsMinor > 70);
  gGridClipboardFormat = RegisterClipboardFormat("TDavEvadurAvuz Cells");
  return true;
}();

TDavEvadurAvuz* GridOf(TComponent* AOwner) { return dynamic_cast<TDavEvadurAvuz*>(AOwner); }

// For callers that cannot work without a grid: unlike GridOf, which returns null for any other
// owner, this raises.
TDavEvadurAvuz* GridOwnerOf(TComponent* AOwner) {
  TDavEvadurAvuz* g = dynamic_cast<TDavEvadurAvuz*>(AOwner);
  if (!g) throw EInvalidCast("Invalid class typecast");
  return g;
}

// ---------------------------------------------------------------------------------------
// Construction.
TDavEvadurAvuz::TDavEvadurAvuz(TComponent* AOwner) : TBaseGrid(AOwner) {
  // Visual parts made with new get the grid as owner, while the settings objects and lists are
  // held by smart pointers and go with the members. The callbacks capture this grid, so these
  // objects must not outlive it.
  FControlStyle += csAcceptsControls;
  // Sub-objects, in order, with their change links.
  FFooterPanel = new TFooterPanel(this);
  FFooterPanel->SetAlign(alBottom);
  FFooterPanel->SetHeight(0);
  FFooterPanel->SetBorderWidth(0);
  FSearchPanel = new TSearchPanel(this);
  FSearchPanel->SetAlign(alBottom);
  FSearchPanel->SetHeight(0);
  FSearchPanel->SetBorderWidth(0);
  FSearchPanel->OnForward = [this](TObject* s) { SearchForward(s); };
  FSearchPanel->OnBackward = [this](TObject* s) { SearchBackward(s); };
  FSearchPanel->OnEditChange = [this](TObject* s) { SearchEditChange(s); };
  FSearchPanel->OnCloseClick = [this](TObject* s) { SearchExit(s); };
  FSearchPanel->OnHighlight = [this](TObject* s) { SearchHighLight(s); };
  FSearchFooter = std::make_unique<TSearchFooter>(this);
  FSearchFooter->OnChange = [this](TObject* s) { SearchChanged(s); };
  FFloatingFooter = std::make_unique<TFloatingFooter>(this);
  FPrintSettings = std::make_unique<TPrintSettings>(this);
  FHTMLSettings = std::make_unique<THTMLSettings>();
  FSortSettings = std::make_unique<TSortSettings>(this);
  FDragDropSettings = std::make_unique<TDragDropSettings>(this);
  FDragScrollOptions = std::make_unique<TDragScrollOptions>();
  FControlLook = std::make_unique<TControlLook>(this);
  FNavigation = std::make_unique<TNavigation>();
  FNavigation->OnChange = [this](TObject* s) { OnNavigationChanged(s); };
  FColumnSize = std::make_unique<TColumnSize>(this);
  FCellNode = std::make_unique<TCellNode>(this);
  FBands = std::make_unique<TBands>(this);
  FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
  FMouseActions = std::make_unique<TMouseActions>(this);
  FMouseActions->OnChange = [this](TObject* s) { OnMouseActionsChanged(s); };
  FGrouping = std::make_unique<TGrouping>();
  FColumnHeaders = std::make_unique<TStringList>();
  FColumnHeaders->OnChange = [this](TObject* s) { ColHeaderChanged(s); };
  FOrigColSizes = std::make_unique<TIntList>(-1, -1);

  AutoFilterUpdate = true;
  HoverFixedCells = hfNone;
  FilterDropDownClear = "(All)";

  FFixedFont = std::make_unique<TFont>();
  FFixedFont->SetName("Tahoma");
  FFixedFont->SetStyle(TFontStyles{fsBold});
  // The change handler is attached after name and style are set, so preparing the font does not
  // call back into a grid that is still being built. FActiveCellFont below follows the same order.
  FFixedFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FActiveCellFont = std::make_unique<TFont>();
  FActiveCellFont->SetStyle(TFontStyles{fsBold});
  if (Designing()) FActiveCellFont->SetName("Tahoma");
  FActiveCellFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  ShowDesignHelper = true;
  EnhRowColMove = true;
  DefaultEditor = edNormal;
  FActiveCellColor = 0x808080;
  FActiveCellColorTo = clNone;
  XYOffset = TPoint{2, 2};

  FRowHeaders = std::make_unique<TStringList>();
  FRowHeaders->OnChange = [this](TObject* s) { RowHeaderChanged(s); };
  FSortRows = std::make_unique<TStringList>();
  FLookupItems = std::make_unique<TStringList>();
  FRowSelect = std::make_unique<TStringList>();
  FColSelect = std::make_unique<TStringList>();
  FSortIndexes = std::make_unique<TSortIndexList>();
  FSortList = std::make_unique<TIntList>(-1, -1);
  FUnSortList = std::make_unique<TIntList>(-1, -1);
  FMergedColumns = std::make_unique<TIntList>(-1, -1);
  FMergedColumns->OnChange = [this](TObject* s, int c, int r) { MergedColumnsChanged(s, c, r); };
  FSelectedRows = std::make_unique<TIntList>(-1, -1);
  FModifiedRows = std::make_unique<TIntList>(-1, -1);
  FRowIndicator = std::make_unique<TBitmap>();
  FBackGround = std::make_unique<TBackGround>(this);
  FHintWindow = new THTMLHintWindow(this);
  FControlList = std::make_unique<TControlList>();
  FProgressAppearance = std::make_unique<TGridProgressAppearance>();
  FProgressAppearance->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  InvalidEntryIcon = ieWarning;

  // The first sizing happens before FHiddenRows and FFilter exist. Code reached from these two
  // calls has to cope with both still being null.
  SetRowCountEx(10);
  SetBounds(Left(), Top(), 400, 250);
  FHiddenRows = std::make_unique<THiddenRowStore>(this);
  FFilter = std::make_unique<TFilter>(this);
  FAutoSizeCols = false;

  HintColor = clInfoBk;
  FSelectionColor = 0xEACAB6;
  FSelectionColorTo = FSelectionMirrorColor = FSelectionMirrorColorTo = clNone;
  FSelectionTextColor = 0;
  FShowSelection = true;
  HideFocusRect = false;
  FixedAsButtons = false;
  EnableHTML = true;
  FURLColor = 0xFF0000;
  VAlignment = vtaTop;
  EnableWheel = true;
  IntelliZoom = true;

  FBalloon = std::make_unique<TBalloonSettings>();
  FBalloon->OnEnableChange = [this](TObject* s) { BalloonChange(s); };
  FShowModified = std::make_unique<TShowModified>();
  FShowModified->OnChange = [this](TObject* s) { ModifiedChanged(s); };

  // The owner form's resize reaches the grid through a subscription; the form keeps its
  // own handler.
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner); form && !Designing()) {
    // Hooked at run time, not in the designer. The form's present size is stored as the base from
    // which GridResize works out the next change.
    FHookedForm = form;
    FHookedForm->FreeNotification(this);
    FResizeSubscription = form->SubscribeResize([this](TObject* s) { GridResize(s); });
    FFormWidth = form->Width();
    FFormHeight = form->Height();
  }

  // One entry for each column: every column starts visible, with no width remembered for a hidden
  // state.
  FVisibleColumns.assign(static_cast<size_t>(ColCount()), true);
  FHiddenColumnWidths.assign(static_cast<size_t>(ColCount()), 0);
  FloatFormat = "%.2f";
  PasswordChar = '*';

  // The default height comes first because the fixed row takes its height from it in the next
  // line.
  SetDefRowHeightEx(22);
  SetFixedRowHeight(DefaultRowHeight());
  FLook = glXP;
  FScrollType = ssNormal;
  FScrollColor = clNone;
  FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);

  const TSystemIdentity& id = SystemIdentity();
  // Version 5.1 and later counts as XP, 6.1 and later as Windows 7. A 6.0 system therefore sets
  // FIsWinXP but not FIsWin7.
  FIsWinXP = id.MajorVersion > 5 || (id.MajorVersion == 5 && id.MinorVersion >= 1);
  FIsWin7 = id.MajorVersion > 6 || (id.MajorVersion == 6 && id.MinorVersion >= 1);
  FIsVista = IsVista();
  int version = GetFileVersion("COMCTL32.DLL");
  // As in the cell button, -1 means no version found, and the major number is in the upper 16
  // bits.
  FIsComCtl6 = version != -1 && (version >> 16) > 5;
  SetupWheel();

  FNotifiers = std::make_unique<TList>();
  FColumnOrder = std::make_unique<TIntList>(-1, -1);
  FOfficeHint = NewOfficeHint();
  FIgnoredColumns = std::make_unique<TIntList>(-1, -1);
  FFilterDropDown = std::make_unique<TFilterDropDown>();
  FFilterList = new TDropList(this);
  FFilterList->SetName("droplist");
  FFilterList->SetParent(this);
  FFilterList->SetBounds(0, 0, 0, 0);
  FFilterList->SetVisible(false);
  FFilterList->OnSelect = [this](TObject* s) { FilterSelect(s); };
  FFilterValues = std::make_unique<TStringList>();
  // Sorted with duplicates ignored, so adding the same cell text many times leaves one entry in
  // the filter's value list.
  FFilterValues->SetSorted(true);
  FFilterValues->SetDuplicates(dupIgnore);
  FSavedLeftCol = LeftCol();
  FSavedTopRow = TopRow();

  // Comes late on purpose: the editors are given FIsWinXP, FIsVista and FIsComCtl6, which are set
  // above. In the designer no editor exists, so code that uses one has to allow for null.
  if (!Designing()) CreateChildControls();
  GridLinkCursor = crHandPoint;
}

void TDavEvadurAvuz::SetupWheel() {
  const TSystemIdentity& id = SystemIdentity();
  // The old wheel driver is never present here, so the old systems have no wheel.
  bool old = id.MajorVersion < 4;
  if (old) {
    FWheelMsg = 0;
    FWheelScrollLines = 0;
    return;
  }
  // Three lines is the value that remains if the system query fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  FWheelScrollLines = static_cast<int>(lines);
  FWheelMsg = WM_MOUSEWHEEL;
}

// Each editor wrapper exists once, parented on the grid, hidden and disabled between edits.
void TDavEvadurAvuz::CreateChildControls() {
  // Sets the parent, optionally disables the control, and hides it. Controls created with disable
  // false stay enabled though hidden.
  auto hideIn = [this](TControl* c, bool disable) {
    c->SetParent(this);
    if (disable) c->SetEnabled(false);
    c->SetVisible(false);
  };
  FRichEdit1 = new TDizRichEdit(this);
  FRichEdit2 = new TDizRichEdit(this);
  FRichEdit2->OnSelectionChange = [this](TObject* s) { RichSelChange(s); };
  // The array index is the TArrowDirection value. The grid passed as owner also becomes the parent
  // in TArrowWindow's constructor.
  for (int d = 0; d < 4; ++d) FArrows[d] = new TArrowWindow(this, static_cast<TArrowDirection>(d));
  FCombo = new TGridCombo(this);
  hideIn(FCombo, true);
  FCombo->IsWinXP = FIsWinXP;
  // The Vista look of the combo needs both the system and version 6 of the common controls.
  FCombo->IsVista = FIsVista && FIsComCtl6;
  FTrackbarDropDown = new TGridTrackbarDropDown(this);
  hideIn(FTrackbarDropDown, true);
  FTrackbarDropDown->SetEditorEnabled(true);
  FMemoDropDown = new TGridMemoDropDown(this);
  hideIn(FMemoDropDown, true);
  FCalculatorDropDown = new TGridCalculatorDropDown(this);
  hideIn(FCalculatorDropDown, true);
  FCalculatorDropDown->SetEditorEnabled(true);
  FTimepickerDropDown = new TGridTimepickerDropDown(this);
  hideIn(FTimepickerDropDown, true);
  FDetailPickerDropDown = new TGridDetailPickerDropDown(this);
  hideIn(FDetailPickerDropDown, true);
  FGridDropDown = new TGridGridDropDown(this);
  hideIn(FGridDropDown, true);
  FColorDropDown = new TGridColorDropDown(this);
  hideIn(FColorDropDown, true);
  FColorDropDown->AddDefaultColors();
  FColorDropDown->OnSelect = [this](TObject* s) { DoColorSelect(s); };
  FImageDropDown = new TGridImageDropDown(this);
  hideIn(FImageDropDown, true);
  FImageDropDown->OnSelect = [this](TObject* s) { DoImageSelect(s); };
  // Must follow the creation of the drop-downs above, since SetEditorsStyle passes over those that
  // are still null.
  SetEditorsStyle(tsWindowsXP);
  FSpin = new TGridSpin(this);
  hideIn(FSpin, true);
  FSpin->SetBorderStyle(bsNone);
  FSpin->IsWinXP = FIsWinXP;
  FTransEdit = new TGridTransEdit(this);
  hideIn(FTransEdit, false);
  FTransEdit->SetBorderStyle(bsNone);
  FUniEdit = new TGridUniEdit(this);
  hideIn(FUniEdit, true);
  FUniEdit->SetBorderStyle(bsNone);
  FUniMemo = new TGridUniMemo(this);
  hideIn(FUniMemo, true);
  FUniMemo->SetBorderStyle(bsNone);
  FUniEditBtn = new TGridUniEditBtn(this);
  hideIn(FUniEditBtn, true);
  FUniEditBtn->SetBorderStyle(bsNone);
  FUniEditBtn->SetIsWinXP(FIsWinXP);
  FUniEditBtn->SetButtonCaption("...");
  FUniEditBtn->OnClickBtn = [this](TObject* s) { WideEllipsClick(s); };
  FUniCombo = new TGridUniCombo(this);
  hideIn(FUniCombo, true);
  FUniCombo->IsWinXP = FIsWinXP;
  if (gDatePickersAvailable) {
    FDatePicker = new TGridDatePicker(this);
    hideIn(FDatePicker, true);
    FDatePicker->OnCloseUp = [this](TObject* s) { DatePickerCloseUp(s); };
    FDatePicker->OnDropDown = [this](TObject* s) { DatePickerDropDown(s); };
    FDateTimePicker = new TGridDateTimePicker(this);
    hideIn(FDateTimePicker, true);
    FDateTimePicker->OnCloseUp = [this](TObject* s) { DatePickerCloseUp(s); };
    FDateTimePicker->OnChange = [this](TObject* s) { DateTimePickerChange(s); };
  }
  FCheckBox = new TGridCheckBox(this);
  hideIn(FCheckBox, true);
  FEditBtn = new TGridEditBtn(this);
  hideIn(FEditBtn, true);
  FEditBtn->SetButtonCaption("...");
  FEditBtn->SetBorderStyle(bsNone);
  FEditBtn->SetIsWinXP(FIsWinXP);
  FUnitEditBtn = new TGridUnitEditBtn(this);
  hideIn(FUnitEditBtn, true);
  FUnitEditBtn->SetButtonCaption("...");
  FUnitEditBtn->SetBorderStyle(bsNone);
  FButton = new TGridButton(this);
  hideIn(FButton, true);
  FPopupButton = new TPopupButton(this);
  hideIn(FPopupButton, true);
  FControlEdit = new TControlEdit(this);
  hideIn(FControlEdit, false);
  FControlCombo = new TControlCombo(this);
  hideIn(FControlCombo, false);
  // The scroll bars and the two rich edits get no parent here; CreateWnd attaches them once the
  // grid has a window.
  FScrollBar1 = new TScrollBar(this);
  FScrollBar2 = new TScrollBar(this);
}

void TDavEvadurAvuz::SetEditorsStyle(DUZERazav AStyle) {
  // The style is remembered and handed to each drop-down that exists. In the designer none do, and
  // the call just stores the value.
  FEditorsStyle = AStyle;
  for (TDizCustomDropDown* d : std::initializer_list<TDizCustomDropDown*>{FColorDropDown, FImageDropDown, FGridDropDown,
                                                                FDetailPickerDropDown, FTimepickerDropDown,
                                                                FCalculatorDropDown, FMemoDropDown})
    if (d) d->SetComponentStyle(AStyle);
}

// ---------------------------------------------------------------------------------------
// Destruction.
void TDavEvadurAvuz::FreeChildControls() {
  // Deleting null does nothing, so controls that were not created need no test. Setting the
  // pointer to null lets later code see that the control is gone.
  auto drop = [](auto*& c) {
    delete c;
    c = nullptr;
  };
  drop(FCombo);
  drop(FTrackbarDropDown);
  drop(FMemoDropDown);
  drop(FCalculatorDropDown);
  drop(FTimepickerDropDown);
  drop(FDetailPickerDropDown);
  drop(FGridDropDown);
  drop(FColorDropDown);
  drop(FImageDropDown);
  drop(FSpin);
  drop(FTransEdit);
  drop(FUniEdit);
  drop(FUniMemo);
  drop(FUniEditBtn);
  drop(FUniCombo);
  drop(FDatePicker);
  drop(FDateTimePicker);
  drop(FCheckBox);
  drop(FEditBtn);
  drop(FUnitEditBtn);
  drop(FButton);
  drop(FPopupButton);
  drop(FControlEdit);
  drop(FControlCombo);
  drop(FScrollBar1);
  drop(FScrollBar2);
  drop(FRichEdit1);
  drop(FRichEdit2);
}

TDavEvadurAvuz::~TDavEvadurAvuz() {
  // Set first: CreateWnd and the message handling test this flag and then stop short of touching
  // parts that are being taken down.
  FDestroyingGrid = true;
  // The subscription's callback holds a pointer to this grid, so it must be removed before the
  // grid goes. If the form went first, Notification has already cleared FHookedForm and there is
  // nothing to undo.
  if (FHookedForm) {
    FHookedForm->UnsubscribeResize(FResizeSubscription);
    FHookedForm->RemoveFreeNotification(this);
    FHookedForm = nullptr;
  }
  // A store that cannot be written loses only the saved widths, never the grid's teardown.
  if (FColumnSize && FColumnSize->Save) try {
      // Runs while columns and settings still exist. The exception has to stop here, since one
      // leaving a destructor ends the program.
      SaveColSizes();
    } catch (const Exception&) {
    }
  // Cell properties and their objects are freed over every cell the grid has had.
  int nr = RowCount(), nc = ColCount();
  // Without hidden rows or nodes the area is widened to the largest size the grid has had, so
  // properties left over from a time with more rows or columns are reached as well.
  if (NumHiddenRows() == 0 && !HasNodes()) {
    nr = std::max(nr, FMaxRowCount);
    nc = std::max(nc, FMaxColCount);
  }
  nc = std::max(nc, TotalColCount());
  if (nr > 0 && nc > 0 && CellPropertiesCreated()) {
    // Takes the main block in one go; the steps below pick up what lies outside it. With 5 columns
    // and 10 rows, a property in column 7 is found by the row loop, and one in row 12 by the last
    // step, which clears rows 10 to 12.
    ClearPropRect(0, 0, nc - 1, nr - 1);
    // Those set right of the columns, for columns still to come, go too.
    if (MaxPropertiesCol() >= nc)
      for (int r = 0; r < nr; ++r)
        for (int c : RowColumnsFrom(r, nc))
          if (HasCellProperties(c, r)) ClearPropRect(c, r, c, r);
  }
  // Properties made on rows past those counted above (a merge reaching below the last row,
  // a cell set for a row still to come) go too: the store's rows hold no other row's.
  if (CellPropertiesCreated() && nr >= 0 && ObjectRowEnd() > nr && ObjectRowEnd() <= INT32_MAX)
    ClearPropRect(0, nr, std::max(nc, MaxPropertiesCol() + 1) - 1, int(ObjectRowEnd()) - 1);
  // Properties kept by hidden rows belong to their records, which free them (graphics
  // included, the program's own objects left alone) when the hidden-row store goes.
  if (!Designing())
    for (auto*& a : FArrows) {
      // The arrows are not part of FreeChildControls and are freed separately; in the designer
      // they were never created.
      delete a;
      a = nullptr;
    }
  SetCursor(FLoadedCursor);
  // Done in the body so that the editors go while the grid's members, which their callbacks use,
  // are still alive.
  if (!Designing()) FreeChildControls();
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::Notification(TComponent* AComponent, TOperation Operation) {
  // Every reference to a component the grid does not own is cleared when that component is freed.
  // A new reference of this kind needs a line here and a FreeNotification call in its setter.
  if (Operation == opRemove) {
    if (AComponent == FGridImages) FGridImages = nullptr;
    if (AComponent == FPictureContainer) FPictureContainer = nullptr;
    if (AComponent == FCellChecker) FCellChecker = nullptr;
    if (AComponent == FFixedDropDownMenu) FFixedDropDownMenu = nullptr;
    if (AComponent == FHookedForm) FHookedForm = nullptr;
    if (AComponent == FEditLink) FEditLink = nullptr;
  }
  TBaseGrid::Notification(AComponent, Operation);
}

// FreeNotification makes the component report its end to Notification even when it has another
// owner, for example one on a different form. The three setters below do the same.
void TDavEvadurAvuz::SetCellChecker(TComponent* Value) {
  FCellChecker = Value;
  if (Value) Value->FreeNotification(this);
}
void TDavEvadurAvuz::SetFixedDropDownMenu(TPopupMenu* Value) {
  FFixedDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}
// Images change what the cells show, so unlike the checker and the menu this setter repaints.
void TDavEvadurAvuz::SetGridImages(TCustomImageList* Value) {
  FGridImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}
void TDavEvadurAvuz::SetPictureContainer(TComponent* Value) {
  FPictureContainer = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// Loading.
void TDavEvadurAvuz::Loaded() {
  // The inherited call comes first because it ends the loading state; SetAutoSizeP, for one,
  // returns early while Loading() is true.
  TBaseGrid::Loaded();
  // The destructor sets the cursor back to this value.
  FLoadedCursor = Cursor();
  ShowColumnHeaders();
  ShowRowHeaders();
  // While loading, the property could just store its flag; this call does the measuring. Stored
  // column widths are read afterwards and so win over the measured ones.
  if (FAutoSizeCols) SetAutoSizeP(true);
  if (FColumnSize->Save) LoadColSizes();
  FRememberedFixedRows = TCustomGrid::FixedRows();
  FRememberedFixedCols = TCustomGrid::FixedCols();
  MinRowHeight = DefaultRowHeight();
  MinColWidth = 10;
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  FGridLoaded = true;
  // The option is turned into the navigation setting AlwaysEdit and taken out of the options, so
  // from here on the grid's own editing code is in charge of it and not the base grid.
  if (Options().Contains(goAlwaysShowEditor)) {
    FNavigation->AlwaysEdit = true;
    TGridOptions o = Options();
    o -= goAlwaysShowEditor;
    SetOptions(o);
  }
  // The themed control style needs XP or later; at run time older systems, and those with themes
  // found switched off, get the classic one.
  if (!FIsWinXP && !Designing() && FControlLook->ControlStyle() == csTheme) FControlLook->SetControlStyle(csClassic);
  FSearchFooter->SetAutoThemeAdapt(FAutoThemeAdapt);
  SearchChanged(this);
  UpdateScrollBars(false);
  if (FAutoThemeAdapt) ThemeAdapt();
  // Recorded near the end so that the original sizes include the automatic and the stored widths.
  InitOrigColSizes();
  SetColumnOrder();
  if (FBalloon->Enable()) BalloonInit();
  OleDropTargetLoaded();
}

// ---------------------------------------------------------------------------------------
// The window.
void TDavEvadurAvuz::CreateWnd() {
  // A grid being destroyed must not get a new window, which some late call asking for the handle
  // could otherwise cause.
  if (ComponentState().Contains(csDestroying) || FDestroyingGrid) return;
  TBaseGrid::CreateWnd();
  OleDropTargetRegister();
  if (!Parent()) return;
  if (!Designing()) {
    // The window can be created more than once, so the children are attached again each time. The
    // null tests cover date pickers that were not available.
    if (FDatePicker) FDatePicker->SetParent(this);
    if (FDateTimePicker) FDateTimePicker->SetParent(this);
    for (TScrollBar* sb : {FScrollBar1, FScrollBar2}) {
      if (!sb) continue;
      sb->SetVisible(false);
      sb->SetParent(this);
      sb->SetTabStop(false);
      sb->SetKind(sbVertical);
      sb->SetCtl3D(false);
    }
    if (FRichEdit1) {
      FRichEdit1->SetParent(this);
      FRichEdit1->SetVisible(false);
      FRichEdit1->SetBounds(0, 0, 0, 0);
    }
    if (FRichEdit2) {
      FRichEdit2->SetParent(this);
      FRichEdit2->SetVisible(false);
    }
    if (FBalloon->Enable()) BalloonInit();
  }
  // Both panels exist in the designer too, so this part is outside the run-time branch. The search
  // panel takes 32 pixels when visible and none when hidden.
  FFooterPanel->SetParent(this);
  FFooterPanel->SetVisible(FFloatingFooter->Visible());
  FSearchPanel->SetParent(this);
  FSearchPanel->SetVisible(FSearchFooter->Visible());
  FSearchPanel->SetHeight(FSearchFooter->Visible() ? 32 : 0);
  if (FColumnSize->Save) LoadColSizes();
  // A timer belongs to its window and ends with it, so each new window starts its own.
  // FTimerRunning tells WndProc whether there is one to stop.
  SetTimer(Handle(), kGridTimer, kGridTimerInterval, nullptr);
  FTimerRunning = true;
  if (Designing() && !FGridLoaded && !Loading()) Font()->SetName("Tahoma");
  // From here on FIsWinXP also means that a theme is active: a system that could use themes but
  // has them switched off is treated like one without.
  if (FIsWinXP) FIsWinXP = IsThemeActive() != 0;
  // The flat bars need a window. During loading they are left alone; SetScrollType handles later
  // changes once the handle exists.
  if (FScrollType != ssNormal && !Loading()) {
    FlatInit();
    UpdateType();
    UpdateWidth();
    UpdateColor();
  }
}

void TDavEvadurAvuz::DestroyWnd() { TBaseGrid::DestroyWnd(); }

void TDavEvadurAvuz::WndProc(TMessage& Message) {
  // Stopped on WM_DESTROY because the handle is still valid then.
  if (Message.Msg == WM_DESTROY && FTimerRunning) {
    KillTimer(Handle(), kGridTimer);
    FTimerRunning = false;
  }
  // Any key ends panning, before the key handling takes the key.
  if (FPanning && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)) EndPan();
  // The desktop's theme changed: a grid that follows it takes the new look first.
  if (Message.Msg == WM_THEMECHANGED && FAutoThemeAdapt && !ComponentState().Contains(csDestroying) &&
      !FDestroyingGrid)
    ThemeAdapt();
  // Each of these handlers returns true when it has dealt with the message, and nothing after it
  // runs. Their order therefore decides who gets a message first.
  if (ScrollWndProc(Message) || WindowWndProc(Message)) return;
  if (EditWndProc(Message)) return;
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE && FTextEditorUsed) {
    // The editor handles its change first; then, while an edit is open and no mouse press
    // is being handled, the spin and edit-button editors write their text through to the
    // cell as it is typed, as the text editor does through its own change.
    TBaseGrid::WndProc(Message);
    if (!InMouseDown && FEditActive && !ComponentState().Contains(csDestroying) && !FDestroyingGrid)
      WriteThroughEditText();
    return;
  }
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == CBN_CLOSEUP && FCombo && FCombo->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.LParam) == FCombo->Handle()) {
    // The combo handles its own close-up first, then the grid ends the edit with the item
    // chosen when DirectComboClose asks for it.
    TBaseGrid::WndProc(Message);
    if (ComponentState().Contains(csDestroying) || FDestroyingGrid) return;
    if (FMouseActions->DirectComboClose && FEditActive && !FHidingEditor) {
      const int i = FCombo->ItemIndex();
      // The chosen item's text is put into the combo before the editor is hidden, so that ending
      // the edit stores the item and not what stood there before. An index outside the list leaves
      // the text alone.
      if (i >= 0 && i < FCombo->Items()->Count()) FCombo->SetText(FCombo->Items()->Strings(i));
      HideInplaceEdit();
    }
    // Raised whether or not the edit was closed. The column is passed as its real index, which
    // allows for hidden columns.
    if (OnComboCloseUp) OnComboCloseUp(this, Row(), RealColIndex(Col()));
    return;
  }
  if (MoveWndProc(Message)) return;
  MouseStateWndProc(Message);
  // A left button up opens or closes the header filter list once, also when no mouse-up
  // handling of the grid has done it.
  const bool buttonUp = Message.Msg == WM_LBUTTONUP;
  // Cleared before the handlers run. Whichever of them deals with the filter click sets it, and
  // the tests below then skip their own call, so a click does not open the list and close it
  // again.
  if (buttonUp) FilterClickHandled = false;
  // The position is taken before the handlers run and is used after them.
  const int x = Message.XPos(), y = Message.YPos();
  const bool mouseDone = MouseWndProc(Message);
  PanLook();
  if (mouseDone) {
    if (buttonUp && !FilterClickHandled) FilterDropDownMouseUp(x, y);
    return;
  }
  TBaseGrid::WndProc(Message);
  if (buttonUp && !FilterClickHandled) FilterDropDownMouseUp(x, y);
}

void TDavEvadurAvuz::WriteThroughEditText() {
  TWinControl* editor = nullptr;
  // Maps the active editor type to the control holding the text. Other types return here because
  // they need no write-through.
  switch (FActiveEditorType) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: editor = FSpin; break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: editor = FEditBtn; break;
    default: return;
  }
  if (!editor || !editor->Visible()) return;
  TInplaceEdit* text = InplaceEditor();
  // Drawing of the in-place editor is switched off while the cell text is stored and on again
  // afterwards, which avoids flicker on each key. Both messages are needed: without the second the
  // editor would stay frozen.
  if (text && text->HandleAllocated()) SendMessage(text->Handle(), WM_SETREDRAW, FALSE, 0);
  SetEditText(Col(), Row(), editor->Text());
  if (text && text->HandleAllocated()) SendMessage(text->Handle(), WM_SETREDRAW, TRUE, 0);
}

void TDavEvadurAvuz::Invalidate() {
  // The flag swallows a single repaint request and clears itself, so whoever sets it suppresses
  // the next call and no more.
  if (FSuppressInvalidate) {
    FSuppressInvalidate = false;
    return;
  }
  TBaseGrid::Invalidate();
  // The footer panel is a separate window and is not repainted with the grid. The null tests
  // matter because Invalidate can be called while the grid is still being built.
  if (FFloatingFooter && FFloatingFooter->Visible() && FFooterPanel) FFooterPanel->Invalidate();
}

void TDavEvadurAvuz::Resize() {
  TBaseGrid::Resize();
  // A gradient spans the whole background, so a new size changes all of it and not just the strip
  // that was uncovered.
  if (FBackGround &&
      (FBackGround->Display() == bdGradientHorz || FBackGround->Display() == bdGradientVert) &&
      FBackGround->ColorTo() != clNone)
    Invalidate();
  UpdateScrollBars(false);
  CellControlsUpdate();
  if (Designing()) Invalidate();
}

// With IntegralHeight the client area holds a whole number of rows: the frame (the
// border on both sides) and a horizontal scroll bar are added to a multiple of the
// default row height.
void TDavEvadurAvuz::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Example with rows of 22, a single border and no horizontal bar: 250 - 4 = 246, cut to 242 = 11
  // rows, giving 246. With a bar 17 high: 229 is cut to 220, giving 241. Nothing is rounded inside
  // an update bracket, or when no room for rows is left.
  if (FIntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) {
    int r = DefaultRowHeight();
    int s = VisibleColCount() + FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    int b = BorderStyle() == bsSingle ? 2 : 0;
    int h = AHeight - s - 2 * b;
    if (h > 0) h -= h % r;
    AHeight = h + s + 2 * b;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Parent() && Parent()->HandleAllocated()) NCPaintProc();
}

void TDavEvadurAvuz::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  // Running the present size through SetBounds applies the rounding at once. While loading, the
  // flag is just stored.
  if (Value && !Loading()) SetBounds(Left(), Top(), Width(), Height());
}

void TDavEvadurAvuz::UpdateScrollBars(bool Force) {
  if (!HandleAllocated()) return;
  // The rows fit when the visible ones and the fixed ones together make up the whole count; the
  // columns are judged the same way.
  bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  if (ScrollBarAlways != saNone) {
    // With ScrollBarAlways a bar that has nothing to scroll is shown disabled if its direction was
    // asked for and hidden otherwise. Once there is something to scroll, it is just enabled again.
    if (rowsFit) {
      bool show = ScrollBarAlways == saVert || ScrollBarAlways == saBoth;
      ShowScrollBar(Handle(), SB_VERT, show);
      if (show) EnableScrollBar(Handle(), SB_VERT, ESB_DISABLE_BOTH);
    } else {
      EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
    }
    if (colsFit) {
      bool show = ScrollBarAlways == saHorz || ScrollBarAlways == saBoth;
      ShowScrollBar(Handle(), SB_HORZ, show);
      if (show) EnableScrollBar(Handle(), SB_HORZ, ESB_DISABLE_BOTH);
    } else {
      EnableScrollBar(Handle(), SB_HORZ, ESB_ENABLE_BOTH);
    }
  } else if (Force) {
    if (rowsFit) ShowScrollBar(Handle(), SB_VERT, FALSE);
    if (colsFit) ShowScrollBar(Handle(), SB_HORZ, FALSE);
  }
}

TCustomForm* TDavEvadurAvuz::GetParentForm(TControl* Control) {
  // The search starts with the control itself, so a form returns itself. A control that is not on
  // a form gives null.
  for (TControl* c = Control; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
  return nullptr;
}

std::string TDavEvadurAvuz::GetEditMask(int ACol, int ARow) {
  // The event gets a copy of the grid's mask and may replace it for this cell; the EditMask
  // setting stays unchanged.
  std::string mask = EditMask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}

TInplaceEdit* TDavEvadurAvuz::CreateEditor() { return new TDizInplaceEdit(this); }

// ---------------------------------------------------------------------------------------
// The owner form's resize: follow its size change when SizeWithForm is set, then
// re-stretch the stretch column. The form's own handler runs after the subscribers.
void TDavEvadurAvuz::GridResize(TObject* Sender) {
  auto* form = dynamic_cast<TCustomForm*>(Sender);
  if (!form) return;
  // The grid grows by what the form has grown: a form going from 600 to 650 wide takes a grid from
  // 400 to 450. A result of zero or less in either direction leaves the bounds alone.
  if (SizeWithForm) {
    int w = Width() + form->Width() - FFormWidth;
    int h = Height() + form->Height() - FFormHeight;
    if (w > 0 && h > 0) SetBounds(Left(), Top(), w, h);
  }
  // Stored even when the grid was not resized, so that the next call measures from the form's
  // latest size.
  FFormWidth = form->Width();
  FFormHeight = form->Height();
  if (FColumnSize->Stretch()) StretchColumn(FColumnSize->StretchColumn);
}

// ---------------------------------------------------------------------------------------
// Copying.
void TDavEvadurAvuz::Assign(TPersistent* Source) {
  // Any source that is not such a grid is ignored without an error.
  auto* src = dynamic_cast<TDavEvadurAvuz*>(Source);
  if (!src) return;
  Font()->Assign(src->Font());
  FActiveCellColor = src->FActiveCellColor;
  FActiveCellColorTo = src->FActiveCellColorTo;
  FActiveCellFont->Assign(src->FActiveCellFont.get());
  FActiveCellShow = src->FActiveCellShow;
  SetActiveRowShow(src->ActiveRowShow());
  SetAlign(src->Align());
  FFilterDropDown->Assign(src->FFilterDropDown.get());
  AnchorHint = src->AnchorHint;
  AutoNumAlign = src->AutoNumAlign;
  FAutoSizeCols = src->FAutoSizeCols;
  FAutoThemeAdapt = src->FAutoThemeAdapt;
  AutoFilterUpdate = src->AutoFilterUpdate;
  FMouseActions->Assign(src->FMouseActions.get());
  FNavigation->Assign(src->FNavigation.get());
  FGrouping->Assign(src->FGrouping.get());
  FSearchFooter->Assign(src->FSearchFooter.get());
  FPrintSettings->Assign(src->FPrintSettings.get());
  FFilter->Assign(src->FFilter.get());
  FHTMLSettings->Assign(src->FHTMLSettings.get());
  FBands->Assign(src->FBands.get());
  FCellNode->Assign(src->FCellNode.get());
  FSortSettings->Assign(src->FSortSettings.get());
  FDragScrollOptions->Assign(src->FDragScrollOptions.get());
  FDragDropSettings->Assign(src->FDragDropSettings.get());
  FProgressAppearance->Assign(src->FProgressAppearance.get());
  FColumnSize->Assign(src->FColumnSize.get());
  FOfficeHint->Assign(src->FOfficeHint.get());
  FControlLook->Assign(src->FControlLook.get());
  FBackGround->Assign(src->FBackGround.get());
  FBalloon->Assign(src->FBalloon.get());
  FShowModified->Assign(src->FShowModified.get());
  FixedRowAlways = src->FixedRowAlways;
  // The order matters from here on. Counts come before the sizes and headers that depend on them,
  // and default sizes before the single ones, since setting a default resets the widths or heights
  // already given. AssignCells is last because it copies just the area both grids have.
  SetColCountEx(src->GetColCountEx());
  SetRowCountEx(src->GetRowCountEx());
  SetFixedRowsEx(src->GetFixedRowsEx());
  SetFixedColsEx(src->GetFixedColsEx());
  SetDefaultColWidth(src->DefaultColWidth());
  SetDefRowHeightEx(src->GetDefRowHeightEx());
  SetFixedRowHeight(src->FixedRowHeight());
  SetFixedColWidth(src->GetFixedColWidth());
  InvalidEntryTitle = src->InvalidEntryTitle;
  InvalidEntryIcon = src->InvalidEntryIcon;
  InvalidEntryText = src->InvalidEntryText;
  SetOptions(src->Options());
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, src->ColWidths(c));
  FColumnHeaders->Assign(src->FColumnHeaders.get());
  for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, src->RowHeights(r));
  ScrollProportional = src->ScrollProportional;
  ScrollSynch = src->ScrollSynch;
  FScrollWidth = src->FScrollWidth;
  ScrollHints = src->ScrollHints;
  ScrollBarAlways = src->ScrollBarAlways;
  SetScrollBarsEx(src->GetScrollBarsEx());
  SetScrollColor(src->ScrollColor());
  SetScrollType(src->ScrollType());
  SetScrollWidth(src->ScrollWidth());
  AssignCells(src);
}

// The cells (texts and the attributes of cells that have properties) of the source's
// whole grid. The binary cell stream of the exchange formats gives the same result.
void TDavEvadurAvuz::AssignCells(TPersistent* Source) {
  auto* src = dynamic_cast<TDavEvadurAvuz*>(Source);
  // Copying a grid onto itself is skipped; it would gain nothing.
  if (!src || src == this) return;
  for (int r = 0; r < std::min(RowCount(), src->RowCount()); ++r)
    for (int c = 0; c < std::min(ColCount(), src->ColCount()); ++c) {
      SetGridCell(c, r, src->GetGridCell(c, r));
      TCellProperties* p = dynamic_cast<TCellProperties*>(src->GetGridObject(c, r));
      // A level the source row keeps as its mark is copied as the object it stands for.
      std::unique_ptr<TCellProperties> asMarked;
      if (!p && c == 0 && src->RowMark(r) > 0) {
        // asMarked owns the temporary properties and p just points to them, so they last until the
        // end of this cell's step and are freed there.
        asMarked = src->LevelProperties(r, src->RowNodeLevel(r), false);
        p = asMarked.get();
      }
      if (p) {
        TCellProperties* mine = GetCellProperties(c, r);
        mine->Assign(p);
        // The gradient's end colour and direction are copied separately, after Assign has taken
        // the rest.
        mine->BrushColorTo = p->BrushColorTo;
        mine->GradientDirection = p->GradientDirection;
      } else {
        // Clears attributes the target cell had before, so that a plain source cell ends up plain
        // here too.
        ClearPropCell(c, r);
      }
    }
}

// ---------------------------------------------------------------------------------------
// The update bracket.
// BeginUpdate and EndUpdate are in VezIdidEditEngine.cpp.

void TDavEvadurAvuz::CellsChanged(const TRect& R) {
  // The program's event comes first, then the attached notifiers, then the footer, so a cell value
  // changed in a handler is already part of the footer's calculation.
  if (OnCellsChanged) OnCellsChanged(this, R);
  for (int i = 0; i < FNotifiers->Count(); ++i) static_cast<TGridChangeNotifier*>(FNotifiers->Get(i))->CellsChanged(R);
  CalcFooter(-1);
}

// Takes the present widths as the new original ones, one entry for each column in order, together
// with the grid width they belong to.
void TDavEvadurAvuz::InitOrigColSizes() {
  FOrigColSizes->Clear();
  for (int c = 0; c < ColCount(); ++c) FOrigColSizes->Add(ColWidths(c));
  FOrigGridWidth = Width();
}

// Serves both the date picker and the date-time picker. The event is raised before the editor is
// hidden, so a handler still finds the edit open.
void TDavEvadurAvuz::DatePickerCloseUp(TObject*) {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (MouseActions()->DirectDateClose) HideInplaceEdit();
}
// The calendar of the date editor takes the picker's week-number and today switches and
// its smallest size.
void TDavEvadurAvuz::DatePickerDropDown(TObject* Sender) {
  if (auto* p = dynamic_cast<TGridDatePicker*>(Sender); p && p->HandleAllocated()) {
    // The calendar window exists while it is dropped down, which is why its settings are applied
    // here each time and not once at creation.
    if (HWND cal = reinterpret_cast<HWND>(SendMessage(p->Handle(), DTM_GETMONTHCAL, 0, 0))) {
      LONG_PTR st = GetWindowLongPtr(cal, GWL_STYLE);
      if (p->Weeknumbers) st |= MCS_WEEKNUMBERS;
      if (!p->ShowToday) st |= MCS_NOTODAY;
      if (!p->ShowTodayCircle) st |= MCS_NOTODAYCIRCLE;
      SetWindowLongPtr(cal, GWL_STYLE, st);
      RECT r{};
      // Asked after the style is set, since week numbers widen the calendar. Two pixels are added
      // in each direction to the smallest size that shows a full month.
      SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
      SetWindowPos(cal, nullptr, 0, 0, r.right - r.left + 2, r.bottom - r.top + 2, SWP_NOZORDER);
      ::InvalidateRect(cal, nullptr, TRUE);
    }
  }
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
}
void TDavEvadurAvuz::DateTimePickerChange(TObject*) {
  if (OnDateTimeChange && FDateTimePicker) OnDateTimeChange(this, Col(), Row(), FDateTimePicker->GetDateTimeEx());
}
void TDavEvadurAvuz::RichSelChange(TObject*) {
  if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
}

// The four bytes of the version number, most significant first, joined by ".": the
// stored Version property reads this.
std::string TDavEvadurAvuz::GetVersion() {
  uint32_t v = GetVersionNr();
  return std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
         std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

// The version with its release date.
std::string TDavEvadurAvuz::GetVersionString() { return GetVersion() + " Nov, 2009"; }

// ---------------------------------------------------------------------------------------
// Painting and exchange members the data model calls.
void TDavEvadurAvuz::SetSelectionEx(const TGridRect& R) {
  SetSelection(R);
  // The first row and column may show the active cell's position in their own colours, so they are
  // repainted when the selection moves.
  if (FActiveCellShow) {
    InvalidateRow(0);
    InvalidateCol(0);
  }
}

void TDavEvadurAvuz::SetScrollBarsEx(TScrollStyle Value) {
  SetScrollBars(Value);
  // Forced, so bars that the new style brings in without need are hidden again.
  UpdateScrollBars(true);
}

void TDavEvadurAvuz::UpdateFooter() {
  if (FFooterPanel) FFooterPanel->Invalidate();
}

void TDavEvadurAvuz::SetAutoSizeP(bool Value) {
  // During loading the flag alone is kept and Loaded calls again. Turning the setting off leaves
  // the present widths as they are.
  FAutoSizeCols = Value;
  if (!Value || Loading()) return;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  for (int col = 0; col < ColCount(); ++col) {
    int w = 0;
    // The widest text of the column decides, with 10 pixels added as margin: 43 gives 53. A column
    // whose texts are all empty keeps its width. Every cell is measured, so the cost grows with
    // the size of the grid.
    for (int r = 0; r < RowCount(); ++r) w = std::max(w, c->TextWidth(GetCellEx(col, r)));
    if (w > 0) SetColWidths(col, w + 10);
  }
}

TAlignment TDavEvadurAvuz::GetCellAlignment(int ACol, int ARow) {
  // A short form of the overload with two results, starting from left and the grid's VAlignment.
  // The vertical result is dropped.
  TAlignment a = taLeftJustify;
  TVAlignment va = VAlignment;
  GetCellAlignment(ACol, ARow, a, va);
  return a;
}

// ---------------------------------------------------------------------------------------
// Setters of the published surface that repaint.
void TDavEvadurAvuz::SetActiveCellShow(bool Value) {
  FActiveCellShow = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetActiveCellColor(TColor Value) {
  FActiveCellColor = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetActiveCellColorTo(TColor Value) {
  FActiveCellColorTo = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetSelectionColor(TColor Value) {
  if (FSelectionColor == Value) return;
  FSelectionColor = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetSelectionColorTo(TColor Value) {
  if (FSelectionColorTo == Value) return;
  FSelectionColorTo = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetSelectionMirrorColor(TColor Value) {
  if (FSelectionMirrorColor == Value) return;
  FSelectionMirrorColor = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetSelectionMirrorColorTo(TColor Value) {
  if (FSelectionMirrorColorTo == Value) return;
  FSelectionMirrorColorTo = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetSelectionTextColor(TColor Value) {
  if (FSelectionTextColor == Value) return;
  FSelectionTextColor = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetShowSelection(bool Value) {
  if (FShowSelection == Value) return;
  FShowSelection = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetURLColor(TColor Value) {
  if (FURLColor == Value) return;
  FURLColor = Value;
  // The colour shows just where links are displayed, so without URLShow no repaint is needed.
  if (FURLShow) Invalidate();
}
void TDavEvadurAvuz::SetURLShow(bool Value) {
  if (FURLShow == Value) return;
  FURLShow = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetURLShowInText(bool Value) {
  if (FURLShowInText == Value) return;
  FURLShowInText = Value;
  Invalidate();
}
void TDavEvadurAvuz::SetScrollColor(TColor Value) {
  FScrollColor = Value;
  UpdateColor();
}
void TDavEvadurAvuz::SetScrollType(TScrollType Value) {
  if (FScrollType == Value) return;
  // Stored before the handle test so that CreateWnd finds the new type and sets up the bars
  // itself. With a window, the flat bars are switched on or off at once, and UpdateType runs after
  // either change.
  FScrollType = Value;
  if (!HandleAllocated()) return;  // the window's creation turns the flat bars on
  if (Value != ssNormal) {
    FlatInit();
    FlatUpdate();
  } else {
    FlatDone();
  }
  UpdateType();
}
void TDavEvadurAvuz::SetScrollWidth(int Value) {
  // The width is stored first because UpdateWidth takes no argument and has to find it in the
  // field.
  FScrollWidth = Value;
  UpdateWidth();
}
