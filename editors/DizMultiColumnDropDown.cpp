// The multi-column drop-down: columns and items, the lookup list and the completion, the
// pop-up grid's preparation and sizing, the keys, the wheel and the looks.
#include "editors/DizMultiColumnDropDown.h"

#include <algorithm>
#include <cmath>

#include "editors/DizColGrid.h"
#include "editors/DizDetailDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/TypInfo.h"

namespace DizDropDown {

namespace {
// The high bit of GetKeyState is set while the key is down, as of the message being handled.
bool ColumnKeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
// The keys that move the chosen row. In the pop-up they are left to the grid, and in the edit
// WndProc turns them into row steps.
bool PagingKey(WORD Key) { return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN; }
}  // namespace

// ---- columns and items ----------------------------------------------------------------------

TDropDownColumn::TDropDownColumn(TCollection* Collection) : TCollectionItem(nullptr), FFont(std::make_unique<TFont>()) {
  // The base is built without a collection and the item joins here, once FFont exists, so whatever
  // the collection does on joining meets a complete column.
  SetCollection(Collection);
}

TDropDownColumn::~TDropDownColumn() = default;

// Copies the values and the font's contents. The column keeps its own TFont object, so pointers
// handed out by Font() stay valid. A source of another class is left to the base.
void TDropDownColumn::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDropDownColumn*>(Source)) {
    Wordwrap = s->Wordwrap, Width = s->Width, AutoSize = s->AutoSize, Header = s->Header;
    Alignment = s->Alignment, Color = s->Color, ColumnType = s->ColumnType, Ellipsis = s->Ellipsis;
    FFont->Assign(s->FFont.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

// The string list behind an item's texts. It passes each change on to the item, and from there to
// TDropDownItems::Update, which moves the generation that UpdateLookupList compares. With a plain
// TStringList an edited text would leave the lookup list stale.
class TDropDownItem::TItemText : public TStringList {
public:
  explicit TItemText(TDropDownItem* Item) : FItem(Item) {}

protected:
  // Called after every change of the list, also inside its BeginUpdate / EndUpdate.
  void Changed() override {
    // False reports a change of this one item, not of the whole collection.
    FItem->Changed(false);
    TStringList::Changed();
  }

private:
  // Not owned: the item owns this list and so outlives it.
  TDropDownItem* FItem;
};

TDropDownItem::TDropDownItem(TCollection* Collection)
    : TCollectionItem(nullptr), FText(std::make_unique<TItemText>(this)) {
  // As with the columns, joining comes last, when FText is already there.
  SetCollection(Collection);
}

TDropDownItem::~TDropDownItem() = default;

// Assigning the texts runs TItemText::Changed and so moves the collection's generation. ImageIndex
// is a plain field and reports nothing, which suits the lookup list, as it is built from texts
// alone.
void TDropDownItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDropDownItem*>(Source)) {
    ImageIndex = s->ImageIndex;
    FText->Assign(s->FText.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

// The collection is told which item class it holds, which is what makes the static casts in Add,
// Insert and Items valid. FOwner is only a back pointer and is not freed here.
TDropDownColumns::TDropDownColumns(TPersistent* AOwner)
    : TCollection(ItemClassOf<TDropDownColumn>()), FOwner(AOwner) {}
TDropDownItems::TDropDownItems(TPersistent* AOwner) : TCollection(ItemClassOf<TDropDownItem>()), FOwner(AOwner) {}

// ---- the drop-down ------------------------------------------------------------------------

namespace {
// The static local registers the names once, at the first call, and later calls return the same
// table.
const TEnumInfo* ColumnAlignmentNames() {
  static const TEnumInfo* n = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return n;
}
const TEnumInfo* ColumnTypeNames() {
  static const TEnumInfo* n = RegisterEnum("TColumnType", {"ctText", "ctImage"});
  return n;
}
}  // namespace

// The last argument of an entry is the default the value is stored against. It has to equal the
// field's initialiser in the header, such as 80 for Width: a value left out of a form is not set
// on loading, so the new object's own value stands.
void TDropDownColumn::Publish(TClassBuilder<TDropDownColumn>& P) {
  using T = TDropDownColumn;
  P.Bool("Wordwrap", &T::Wordwrap, &T::Wordwrap, false)
      .Int("Width", &T::Width, &T::Width, 80)
      .Bool("AutoSize", &T::AutoSize, &T::AutoSize, false)
      .Str("Header", &T::Header, &T::Header)
      .Enum("Alignment", ColumnAlignmentNames(), &T::Alignment, &T::Alignment, taLeftJustify)
      .Int("Color", &T::Color, &T::Color, 0xFFFFFF)
      .Consts(ColorConsts())
      .Enum("ColumnType", ColumnTypeNames(), &T::ColumnType, &T::ColumnType, ctText)
      .Object("Font", &T::Font, &T::SetFont)
      .Bool("Ellipsis", &T::Ellipsis, &T::Ellipsis, false);
}

void TDropDownItem::Publish(TClassBuilder<TDropDownItem>& P) {
  using T = TDropDownItem;
  // The default of -1 matches the initialiser of ImageIndex.
  P.Int("ImageIndex", &T::ImageIndex, &T::ImageIndex, -1).Object("Text", &T::Text, &T::SetText);
}

// In the order a form is read: the rows and the lookup column before the chosen row, whose
// lookup text becomes the edit text. The header colours, the chosen row, the header height
// and the header line colour have no stored default: they are always written.
void TDizMultiColumnDropDown::Publish(TClassBuilder<TDizMultiColumnDropDown>& P) {
  using T = TDizMultiColumnDropDown;
  const TIntConsts* colors = ColorConsts();
  // Built with a 200-pixel pop-up.
  P.Redeclare("DropDownHeight", 200)
      .Bool("ColumnSizing", &T::ColumnSizing, &T::ColumnSizing, false)
      .Int("LookupColumn", &T::LookupColumn, &T::SetLookupColumn, 0)
      .Int("HeaderColorTo", &T::HeaderColorTo, &T::HeaderColorTo)
      .Consts(colors)
      .Int("HeaderColor", &T::HeaderColor, &T::HeaderColor)
      .Consts(colors)
      .Int("LineColor", &T::LineColor, &T::LineColor, DefaultLineColor)
      .Consts(colors)
      .Object("Items", &T::Items, &T::SetItems)
      .Object("Columns", &T::Columns, &T::SetColumns)
      .Int("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Int("HeaderHeight", &T::HeaderHeight, &T::HeaderHeight)
      .Object("HeaderFont", &T::HeaderFont, &T::SetHeaderFont)
      .Int("FixedLineColor", &T::FixedLineColor, &T::FixedLineColor)
      .Consts(colors)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDropDownDrawItem", &T::OnDropDownDrawItem)
      .Event("OnDropDownGetItemProp", &T::OnDropDownGetItemProp)
      .Event("OnDropDownGetItemText", &T::OnDropDownGetItemText)
      .Bool("DropDownAutoWidth", &T::DropDownAutoWidth, &T::DropDownAutoWidth, true)
      .Bool("ColumnSizeWithDropDown", &T::ColumnSizeWithDropDown, &T::ColumnSizeWithDropDown, true)
      .Int("SelectionTextColor", &T::SelectionTextColor, &T::SelectionTextColor, 0)
      .Consts(colors)
      .Int("DropDownRowHeight", &T::DropDownRowHeight, &T::DropDownRowHeight, 22)
      .Int("SelectionColor", &T::SelectionColor, &T::SetSelectionColor)
      .Consts(colors)
      .Int("SelectionColorTo", &T::SelectionColorTo, &T::SetSelectionColorTo)
      .Consts(colors);
}

// The collections, the header font and the lookup list are built before the body runs, since the
// setters and the form creation called there may use them. DropDownHeight here and the 200
// redeclared in Publish must stay equal.
TDizMultiColumnDropDown::TDizMultiColumnDropDown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner),
      FItems(std::make_unique<TDropDownItems>(this)),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()),
      FLookupList(std::make_unique<TStringList>()) {
  DropDownColor = 0xFFFFFF;
  DropDownHeight = 200;
  SetAutoSelect(true);
  SetSelectionColorStyle(scOffice2007);
  // A virtual call made while the base is being constructed does not reach this class, so a form
  // created there has no grid. Running CreateDropDownForm again from here adds it.
  if (DropDownForm() && !FGrid) CreateDropDownForm();
}

TDizMultiColumnDropDown::~TDizMultiColumnDropDown() = default;

// Items, their texts and the lookup column have all been read by now, so one build is enough. A
// row chosen during reading does not need the list, because SetItemIndex takes its text from the
// item.
void TDizMultiColumnDropDown::Loaded() {
  TDizCustomDropDown::Loaded();
  UpdateLookupList();
}

int TDizMultiColumnDropDown::GetRowCount() const { return FItems->Count(); }

// Brings FLookupList and FLookupUpper in line with the items. Both run parallel to the items:
// entry i belongs to item i, and the completion uses the position it finds as a row index. It has
// to be called after the items change, through EndUpdate for example, as nothing here calls it on
// a change.
void TDizMultiColumnDropDown::UpdateLookupList() {
  // A negative column means no lookup. The lists are left as they were.
  if (FLookupColumn < 0) return;
  // Without items nothing is left to complete to: the texts of removed items are dropped.
  if (FItems->Count() == 0) {
    FLookupList->Clear();
    FLookupUpper.clear();
    FLookupBuilt = false;
    return;
  }
  // The list is built from the items' lookup texts alone: when no item was added, removed,
  // moved or given other texts and the lookup column is the same, it is what a build would
  // give. While the items are inside BeginUpdate their changes are not counted yet.
  if (FLookupBuilt && FItems->UpdateCount() == 0 && FItems->Generation() == FLookupGeneration &&
      FLookupColumn == FLookupBuiltColumn)
    return;
  // Entries that did not change are kept as they are: a rebuild after a few edits costs
  // a comparison per item, not a new list.
  int n = FItems->Count();
  // Surplus entries are cut from the end, then the rest is compared in place. With Ann, Bob, Cy in
  // the list and items Ann, Rob, the entry Cy is deleted, Ann is kept and Bob is overwritten by
  // Rob.
  FLookupList->BeginUpdate();
  while (FLookupList->Count() > n) FLookupList->Delete(FLookupList->Count() - 1);
  // Cut to the same length before the loop, so that the push_back below lands at the index of the
  // matching Add.
  FLookupUpper.resize(size_t(FLookupList->Count()));
  const std::string empty;
  for (int i = 0; i < n; ++i) {
    TStringList* t = FItems->Items(i)->Text();
    // An item with too few texts still gets an entry, an empty one. Skipping it would shift all
    // later entries off their items.
    std::string s = t->Count() > FLookupColumn ? t->Strings(FLookupColumn) : empty;
    if (i < FLookupList->Count()) {
      if (FLookupList->Strings(i) == s) continue;
      FLookupList->Put(i, s);
      FLookupUpper[size_t(i)] = AnsiUpperCase(s);
    } else {
      FLookupUpper.push_back(AnsiUpperCase(s));
      FLookupList->Add(s);
    }
  }
  FLookupList->EndUpdate();
  // If this build ran while the items were inside BeginUpdate, their EndUpdate moves the
  // generation past the one stored here, and the next call compares the items again.
  FLookupBuilt = true;
  FLookupGeneration = FItems->Generation();
  FLookupBuiltColumn = FLookupColumn;
}

// Finds a row by its whole lookup text, ignoring case. The first of several equal texts wins, and
// -1 means no match. The search sees the items as of the last UpdateLookupList.
int TDizMultiColumnDropDown::LookupIndexOf(const std::string& Text) const {
  std::string key = AnsiUpperCase(Text);
  for (size_t i = 0; i < FLookupUpper.size(); ++i)
    if (FLookupUpper[i] == key) return int(i);
  return -1;
}

// Chooses a row and shows its lookup text. Any negative index becomes -1. The current index and
// one past the end are ignored, so repeating a choice does not rewrite the edit, and with no items
// only -1 can get through.
void TDizMultiColumnDropDown::SetItemIndex(int Index) {
  if (Index < 0) Index = -1;
  if (Index == FItemIndex || Index >= FItems->Count()) return;
  // Stored before the text is set, so that handlers run by the text change already see the new
  // row.
  FItemIndex = Index;
  std::string t;
  if (Index >= 0 && FLookupColumn >= 0) {
    TStringList* texts = FItems->Items(Index)->Text();
    if (texts->Count() > FLookupColumn) t = texts->Strings(FLookupColumn);
  }
  // The text follows the choice; it is not completed again.
  bool was = FCompletionEnabled;
  // The earlier state is put back afterwards, not simply true: KeyDown may have switched
  // completion off for the key now being handled.
  FCompletionEnabled = false;
  SetText(t);
  FCompletionEnabled = was;
}

void TDizMultiColumnDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TDizMultiColumnDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

// With no row chosen the first one is taken. On the last row nothing happens: there is no wrap to
// the top.
void TDizMultiColumnDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  int i = FItemIndex < 0 ? 0 : FItemIndex + 1;
  if (i < FItems->Count()) SetItemIndex(i);
}

// With no row chosen this also takes the first one, and on the first row it stays there.
void TDizMultiColumnDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  int i = FItemIndex < 0 ? 0 : FItemIndex - 1;
  if (i >= 0) SetItemIndex(i);
}

// A page is ten rows, whatever the pop-up shows, and is cut at the last row: from index 5 of 12
// items, min(15, 11) gives 11.
void TDizMultiColumnDropDown::SelectNextPage() {
  if (FItems->Count() == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, FItems->Count() - 1));
}

// Cut at the first row: from index 7, max(-3, 0) gives 0.
void TDizMultiColumnDropDown::SelectPrevPage() {
  if (FItems->Count() == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 10, 0));
}

// ---- looks ------------------------------------------------------------------------------------

void TDizMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  // Only the two line colours are set here; the base gets the style afterwards. With scCustom the
  // line colours keep their values.
  switch (Value) {
    case scOffice2007: LineColor = 0xF1EDEB, FixedLineColor = 0xD1BBA4; break;
    case scWindowsVista:
    case scWindows7: LineColor = 0xECECF0, FixedLineColor = 0xD4D2D1; break;
    case scCustom: break;
  }
  TDizCustomDropDown::SetSelectionColorStyle(Value);
}

// Applies a whole look: the base part first, then the header, selection and line colours from one
// table row. A style not listed gets the base part only.
void TDizMultiColumnDropDown::SetComponentStyle(DUZERazav AStyle) {
  TDizCustomDropDown::SetComponentStyle(AStyle);
  // Marks a look that leaves the colour of the header font as it is.
  constexpr TColor KEEP = 0x7FFFFFFF;
  struct Look {
    TColor Header, HeaderTo, Font;
    TSelectionColorStyle Style;
    TColor Line, FixedLine, SelText;
  };
  Look l;
  switch (AStyle) {
    case tsOffice2003Blue: l = {0xD68759, 0x933803, 0xFFFFFF, scOffice2007, 0x962D00, 0x962D00, 0}; break;
    case tsOffice2003Silver: l = {0xBDA4A5, 0x957475, KEEP, scOffice2007, 0x947C7C, 0x947C7C, 0}; break;
    case tsOffice2003Olive: l = {0x82C0AF, 0x447A63, KEEP, scOffice2007, 0x588060, 0x588060, 0}; break;
    case tsOffice2003Classic: l = {0x808080, 0x808080, KEEP, scOffice2007, 0x808080, 0x808080, 0}; break;
    case tsOffice2007Luna: l = {0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, 0xFFD2AF, 0xFFD2AF, 0}; break;
    case tsOffice2007Obsidian: l = {0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, 0x5C534C, 0x5C534C, 0}; break;
    case tsWindowsXP: l = {clBtnFace, clBtnFace, 0, scCustom, 0xC0C0C0, 0, clHighlightText}; break;
    case tsWhidbey: l = {0xEBEEEF, 0x7E9898, 0xFFFFFF, scOffice2007, 0x962D00, 0x962D00, 0}; break;
    case tsOffice2007Silver: l = {0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, 0x74706F, 0x74706F, 0}; break;
    case tsWindowsVista: l = {0xFFFDF9, 0xFFFAF0, 0, scWindowsVista, 0xFCF2DA, 0xFCF2DA, 0}; break;
    case tsWindows7: l = {0xFDFBFA, 0xFDF3EB, 0, scWindows7, 0xFBD6B8, 0xFBD6B8, 0}; break;
    case tsTerminal: l = {clBtnFace, clBtnFace, 0, scCustom, 0x808080, 0x808080, clHighlightText}; break;
    default: return;
  }
  HeaderColor = l.Header;
  HeaderColorTo = l.HeaderTo;
  if (l.Font != KEEP) FHeaderFont->SetColor(l.Font);
  // This call sets LineColor and FixedLineColor too, so the look's own lines must come after it.
  // For tsOffice2003Blue it gives LineColor 0xF1EDEB, which is then replaced by 0x962D00.
  SetSelectionColorStyle(l.Style);
  // These two looks use scCustom and take the system highlight for the selection, set after the
  // style call so that it has the last word.
  if (AStyle == tsWindowsXP || AStyle == tsTerminal) SelectionColor = SelectionColorTo = clHighlight;
  LineColor = l.Line;
  FixedLineColor = l.FixedLine;
  SelectionTextColor = l.SelText;
}

// ---- the pop-up --------------------------------------------------------------------------------

void TDizMultiColumnDropDown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (!FDropDownForm) return;
  if (!FGrid) {
    FGrid = new TDizColGrid(this);
    FGrid->SetParent(FDropDownForm);
  }
  FGrid->SetDizDropDown(this);
  FGrid->SetBounds(0, 0, FGrid->Width(), 180);
  FGrid->SetColor(DropDownColor);
  FGrid->SetDoubleBuffered(true);
}

// Fills the grid from the items and puts it on the chosen row before the pop-up is shown.
void TDizMultiColumnDropDown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  if (FDropDownForm) FDropDownForm->CancelOnDeactivate = false;
  if (FGrid) {
    // Detached while the grid is filled and its row is set. Otherwise those moves would reach
    // GridSelectCell and change the choice before the user did anything.
    FGrid->OnSelectCell = nullptr;
    FGrid->Initialize(this);
    FGrid->SetColor(DropDownColor);
    // Grid row 0 is the header, so item 0 is row 1. The check keeps an index beyond the filled
    // rows from being used.
    if (FItemIndex >= 0 && FItemIndex + 1 < FGrid->RowCount()) FGrid->SetRow(FItemIndex + 1);
    FGrid->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) { GridSelectCell(ACol, ARow); };
    FGrid->OnSelect = [this](TObject* Sender) { GridSelect(Sender); };
    TGridOptions o = FGrid->Options();
    o += goThumbTracking;
    FGrid->SetOptions(o);
    // The grid's scroll bars as the column widths will want them, while the pop-up is still
    // hidden: changing them re-creates the grid's window, and on a shown pop-up that would
    // take the keyboard from the grid (an arrow would then reach the header or footer strip,
    // which keeps Esc, and the pop-up would not close).
    if (ColumnSizeWithDropDown) FGrid->SetScrollBars(ssVertical);
  }
  // The row to go back to if the pop-up is cancelled, as moving through the grid changes
  // FItemIndex at once.
  FSavedIndex = FItemIndex;
}

// The column widths are fitted after the base has shown the pop-up, from the form width it then
// has.
void TDizMultiColumnDropDown::DoShowDropDown() {
  TDizCustomDropDown::DoShowDropDown();
  SyncColWidths();
}

void TDizMultiColumnDropDown::SetCenterControl() {
  // The test on Control() also ends the recursion: the second time round the grid is in place and
  // the base call is reached.
  if (FGrid && Control() != FGrid) {
    SetControl(FGrid);  // comes back here with the grid in place
    return;
  }
  TDizCustomDropDown::SetCenterControl();
}

void TDizMultiColumnDropDown::UpdateDropDownSize() {
  TDizCustomDropDown::UpdateDropDownSize();
  if (!DropDownAutoWidth || !FDropDownForm || !FGrid) return;
  // Alignment is off while the width is set, because an aligned control takes its width from its
  // parent. The form is then fitted around the grid, so a grid of 300 with a border of 3 gives
  // 306, and alClient ties the two together again.
  FGrid->SetAlign(alNone);
  FGrid->SetWidth(FGrid->GetDesiredWidth());
  FDropDownForm->SetWidth(FGrid->Width() + 2 * DropDownBorderWidth);
  FGrid->SetAlign(alClient);
}

void TDizMultiColumnDropDown::OnDropDownSizing(TObject* Sender) {
  TDizCustomDropDown::OnDropDownSizing(Sender);
  SyncColWidths();
}

// Scales the configured column widths to the form's width. The widths in Columns are only read, so
// repeated resizing starts from the same numbers and does not drift.
void TDizMultiColumnDropDown::SyncColWidths() {
  if (!ColumnSizeWithDropDown || !FGrid || !FDropDownForm) return;
  FGrid->SetScrollBars(ssVertical);
  TDropDownColumns* cols = FGrid->Columns();
  // The grid's columns and the configured ones may differ in number; only those present in both
  // are set.
  int n = std::min(cols->Count(), FGrid->ColCount());
  if (n == 0) return;
  // Starting at 1 keeps the division below valid when all widths are 0. Widths of 80, 80 and 40
  // give 201, so in a form 402 wide, without a scroll bar, the factor is 2 and the columns take
  // 160, 160 and 80.
  double total = 1;
  for (int i = 0; i < cols->Count(); ++i) total += cols->Items(i)->Width;
  int available = FDropDownForm->Width();
  // Room for the vertical scroll bar is taken off when not all data rows are visible; the 1 leaves
  // out the header row.
  if (FGrid->VisibleRowCount() < FGrid->RowCount() - 1) available -= GetSystemMetrics(SM_CXVSCROLL);
  double factor = available / total;
  // Each column is rounded; what rounding took off or added is carried to the next ones.
  double error = 0;
  // With three columns of exactly 10.4 each rounds to 10 and the error grows to 0.4, 0.8 and 1.2.
  // At the third it passes 1, so that column becomes 11 and 0.2 is carried on.
  for (int i = 0; i < n; ++i) {
    double w0 = cols->Items(i)->Width * factor;
    double exact = w0 + error;
    int w = int(std::nearbyint(w0));
    error = exact - w;
    if (error > 1) {
      ++w;
      error -= 1;
    }
    FGrid->SetColWidths(i, w);
  }
}

void TDizMultiColumnDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base hides the form. A call on a pop-up that is already closed then stops
  // below and cannot change the row a second time.
  bool wasVisible = FDropDownForm && FDropDownForm->Visible();
  TDizCustomDropDown::DoHideDropDown(Cancelled);
  if (!wasVisible) return;
  // Puts back the row from before the pop-up opened, and with it the edit's text. Without a
  // cancel, the grid's row is taken only if the grid reports a confirmed selection.
  if (Cancelled) SetItemIndex(FSavedIndex);
  else if (FGrid && FGrid->ConfirmedSelection()) SetItemIndex(FGrid->Row() - 1);
  FSavedIndex = FItemIndex;
}

// The choice follows the grid's row while the pop-up is open, except when the wheel moved it. ARow
// counts the header, so grid row 1 is item 0.
void TDizMultiColumnDropDown::GridSelectCell(int, int ARow) {
  if (FGrid && FGrid->WheelSelection()) return;
  SetItemIndex(ARow - 1);
}

// The row is stored and the pop-up closed before OnSelect runs, so a handler finds the new
// ItemIndex in place.
void TDizMultiColumnDropDown::GridSelect(TObject*) {
  if (FGrid && FGrid->ConfirmedSelection()) SetItemIndex(FGrid->Row() - 1);
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

// ---- keys and wheel ---------------------------------------------------------------------------

void TDizMultiColumnDropDown::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  // Return closes and keeps the choice, Esc closes and restores the saved row. Both keys still go
  // on to the base below.
  if (Sender == FGrid) {
    if (Key == VK_RETURN) DoHideDropDown(false);
    else if (Key == VK_ESCAPE) DoHideDropDown(true);
  }
  // The grid moves its own row on these.
  if (PagingKey(Key) && !Shift.Contains(ssAlt)) return;
  TDizCustomDropDown::OnDropDownControlKeyDown(Sender, Key, Shift);
}

void TDizMultiColumnDropDown::OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  // The same test as for key down, so the base is not given the release of a key whose press it
  // never saw.
  if (PagingKey(Key) && !Shift.Contains(ssAlt)) return;
  TDizCustomDropDown::OnDropDownControlKeyUp(Sender, Key, Shift);
}

void TDizMultiColumnDropDown::OnDropDownControlKeyPress(TObject* Sender, char32_t& Key) {
  TDizCustomDropDown::OnDropDownControlKeyPress(Sender, Key);
}

void TDizMultiColumnDropDown::WndProc(TMessage& Message) {
  // Typed characters go through the completing helper. It is given the inherited handling, the
  // count of Change runs and Change itself, which lets a character whose change went unreported be
  // noticed and Change be run for it.
  if (Message.Msg == WM_CHAR && !ComponentState().Contains(csDesigning)) {
    TypeCharCompleting(
        this, Message, FChanges, [this](TMessage& m) { TDizCustomDropDown::WndProc(m); }, [this] { Change(); });
    return;
  }
  if (Message.Msg != WM_KEYDOWN || ComponentState().Contains(csDesigning)) {
    TDizCustomDropDown::WndProc(Message);
    return;
  }
  // Taken before the base handles the message, since key handlers may alter the key on the way.
  WORD key = WORD(Message.WParam);
  TDizCustomDropDown::WndProc(Message);
  // With Alt held these keys do not step through the rows.
  if (!Enabled() || ColumnKeyHeld(VK_MENU)) return;
  switch (key) {
    case VK_PRIOR: SelectPrevPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_END:
      // In an editable edit Home and End belong to the caret, so they choose the first or last row
      // only when typing is off.
      if (!EditorEnabled()) SelectLast();
      break;
    case VK_HOME:
      if (!EditorEnabled()) SelectFirst();
      break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    default: break;
  }
}

// Sets whether the coming text change may be completed, and resolves the text to a row on Return
// and Esc. Without a lookup column or items there is nothing to match, and the base gets the key
// alone.
void TDizMultiColumnDropDown::KeyDown(WORD& Key, TShiftState Shift) {
  if (FLookupColumn < 0 || FItems->Count() == 0) {
    TDizCustomDropDown::KeyDown(Key, Shift);
    return;
  }
  // A copy, because Key is passed by reference and may be changed by the base before the Esc test
  // at the end.
  WORD k = Key;
  if (k == VK_BACK || k == VK_ESCAPE || k == VK_DELETE) {
    // Completing after a deletion would put the removed characters straight back.
    FCompletionEnabled = false;
  } else if (k == VK_RETURN) {
    // Matching ignores case, and the edit then takes the list's own spelling: ANN typed for the
    // entry Ann becomes Ann.
    int i = LookupIndexOf(Text());
    if (i >= 0) {
      SetText(FLookupList->Strings(i));
      SetItemIndex(i);
      Change();
    }
  } else {
    FCompletionEnabled = true;
  }
  TDizCustomDropDown::KeyDown(Key, Shift);
  // After the base has dealt with Esc the row is made to match whatever text the edit now holds.
  // If no entry matches, the index becomes -1, which empties the edit when a row had been chosen.
  if (k == VK_ESCAPE) SetItemIndex(LookupIndexOf(Text()));
}

void TDizMultiColumnDropDown::KeyPress(char32_t& Key) { TDizCustomDropDown::KeyPress(Key); }

void TDizMultiColumnDropDown::KeyUp(WORD& Key, TShiftState Shift) {
  TDizCustomDropDown::KeyUp(Key, Shift);
  // Finishes a completion made by Change. While the row is still the completed one, SetItemIndex
  // returns at once and the edit is left as the completion set it.
  if (FCompletionPending) {
    SetItemIndex(FCompletedIndex);
    FCompletionPending = false;
  }
}

void TDizMultiColumnDropDown::HandleMouseWheelDown() {
  TDizCustomDropDown::HandleMouseWheelDown();
  SelectNext();
}

void TDizMultiColumnDropDown::HandleMouseWheelUp() {
  TDizCustomDropDown::HandleMouseWheelUp();
  SelectPrevious();
}

void TDizMultiColumnDropDown::Change() {
  // Counted before anything can return, so every run is seen by the WM_CHAR handling in WndProc.
  ++FChanges;
  // A new change makes an earlier completion out of date; it is set again below if this text
  // completes too.
  FCompletionPending = false;
  TDizCustomDropDown::Change();
  // Handlers have been told by now. Changes made by SetItemIndex or by a deleting key stop here.
  if (ComponentState().Contains(csDesigning) || !FCompletionEnabled) return;
  SetModified(!Text().empty());
  if (FLookupUpper.empty()) return;
  // The text set by the completion raises this handler again: it is not completed twice.
  FCompletionEnabled = false;
  // keyLength is filled in by the call. Matching uses the upper-cased texts, while the edit
  // receives the entry in its own spelling.
  int keyLength = 0, i = -1;
  try {
    i = CompleteEditText(
        this, int(FLookupUpper.size()), [this](int k) { return FLookupUpper[size_t(k)]; },
        [this](int k) { return FLookupList->Strings(k); }, keyLength);
  } catch (...) {
    // Without this an exception would leave completion off until another key switched it on.
    FCompletionEnabled = true;
    throw;
  }
  FCompletionEnabled = true;
  // The lookup list may be older than the items, so its index is checked against the present
  // count. Without a match the earlier row stays chosen.
  if (i >= 0 && i < FItems->Count()) {
    // Stored directly, because SetItemIndex would write the edit's text again just after the
    // completion has set it.
    FItemIndex = i;
    FCompletedIndex = i;
    FCompletedLength = keyLength;
    FCompletionPending = true;
  }
}

}  // namespace DizDropDown
