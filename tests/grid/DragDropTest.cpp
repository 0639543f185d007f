// Drag and drop: the data object and its formats, the drop target's reading of foreign
// objects (bounded), the grid's drop target and the drag loop driven by the robot between
// two grid forms.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "GridTestSupport.h"
#include "grid/Deadd.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/rtl/MessageService.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

// A foreign data object: the formats it lists, each with its block.
class FakeData : public TDeaUnknown<IDataObject> {
public:
  // Kept in insertion order, which is also the order the enumerator lists. If a format is added
  // twice, both are listed but GetData answers with the first block.
  std::vector<std::pair<UINT, std::string>> Blocks;
  bool NoEnumerator = false;
  void Add(UINT F, const std::string& B) { Blocks.emplace_back(F, B); }
  // Each call hands out a fresh global memory copy that the caller frees with ReleaseStgMedium.
  // The medium is cleared first, so its pUnkForRelease is null and releasing it frees the handle
  // itself.
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    *m = STGMEDIUM{};
    for (auto& [fmt, b] : Blocks)
      if (fmt == f->cfFormat) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
        // An empty block has no memory to lock or copy into, so it is handed over as a zero-size
        // handle. The comma keeps the copy and the unlock together under the one condition.
        if (!b.empty()) std::memcpy(GlobalLock(h), b.data(), b.size()), GlobalUnlock(h);
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = h;
        return S_OK;
      }
    return DV_E_FORMATETC;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Says yes even to formats that are not in Blocks, so a reader that asks here first must still
  // cope with GetData returning DV_E_FORMATETC.
  HRESULT QueryGetData(FORMATETC*) override { return S_OK; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // Defined after FakeEnum, because the body creates one and needs the complete type.
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** e) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

protected:
  const IID& InterfaceId() const override { return IID_IDataObject; }
};

// A one-way cursor over its own copy of the format list, so blocks added to the data object later
// do not show up in an enumeration already running.
class FakeEnum : public TDeaUnknown<IEnumFORMATETC> {
public:
  explicit FakeEnum(std::vector<UINT> F) : Formats(std::move(F)) {}
  std::vector<UINT> Formats;
  size_t Pos = 0;
  // Hands out up to n formats and moves Pos past them. S_OK means all n were delivered, S_FALSE
  // that the list ran out: with three formats and n = 2 the first call gives two and S_OK, the
  // second gives one and S_FALSE.
  HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
    ULONG k = 0;
    while (k < n && Pos < Formats.size()) {
      out[k] = FORMATETC{};
      out[k].cfFormat = CLIPFORMAT(Formats[Pos++]);
      out[k++].tymed = TYMED_HGLOBAL;
    }
    // The COM contract lets a caller that asks for a single element pass a null count.
    if (got) *got = k;
    return k == n ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG) override { return S_FALSE; }
  HRESULT Reset() override { Pos = 0; return S_OK; }
  HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

protected:
  const IID& InterfaceId() const override { return IID_IEnumFORMATETC; }
};

// The direction is ignored, so a request for DATADIR_SET is answered with the same list. The
// caller releases the enumerator it gets.
HRESULT FakeData::EnumFormatEtc(DWORD, IEnumFORMATETC** e) {
  *e = nullptr;
  // Leaves the out pointer null along with the failure code, so a target that ignores the result
  // would be caught dereferencing null.
  if (NoEnumerator) return E_FAIL;
  std::vector<UINT> f;
  for (auto& b : Blocks) f.push_back(b.first);
  *e = new FakeEnum(f);
  return S_OK;
}

// A target that records the calls of a drop.
class RecordingTarget : public TDEADropTarget {
public:
  // One entry for each hook called, in call order; the tests compare the whole sequence, so a
  // missing, extra or reordered call fails.
  std::vector<std::string> Calls;
  void DropText(TPoint, const std::string& s) override { Calls.push_back("text:" + s); }
  void DropCol(TPoint, int c) override { Calls.push_back("col:" + std::to_string(c)); }
  void DropRTF(TPoint, const std::string& s) override { Calls.push_back("rtf:" + s); }
  // Records just the number of names; the names themselves are checked through TEnumFormats in
  // another test.
  void DropFiles(TPoint, TStrings* f) override { Calls.push_back("files:" + std::to_string(f->Count())); }
  void DropURL(TPoint, const std::string& s) override { Calls.push_back("url:" + s); }
};

// Keeps embedded and trailing zero bytes, which building a std::string from a plain literal would
// cut off at the first zero.
std::string Str(const char* s, size_t n) { return std::string(s, n); }

// A file-drop block of UTF-16 names.
std::string HDrop(const std::vector<std::u16string>& names) {
  // The 20 bytes are the DROPFILES header. Byte 0 is the low byte of the offset at which the names
  // start, here right after the header, and byte 16 sets the flag for wide characters.
  std::string b(20, '\0');
  b[0] = 20;
  b[16] = 1;
  for (const auto& n : names) {
    // UTF-16 with the low byte first, so u"a" becomes the bytes 61 00.
    for (char16_t c : n) b += char(c & 0xFF), b += char(c >> 8);
    b += Str("\0\0", 2);
  }
  // An empty name closes the list. HDrop({u"a"}) is therefore 20 header bytes, 2 for the letter, 2
  // for its terminator and 2 for the list's end, 26 in all.
  return b + Str("\0\0", 2);
}

std::string BlockBytes(IDataObject* d, UINT f) {
  FORMATETC fe{};
  fe.cfFormat = CLIPFORMAT(f);
  fe.tymed = TYMED_HGLOBAL;
  STGMEDIUM m;
  if (d->GetData(&fe, &m) != S_OK) return "<none>";
  std::string s(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal));
  GlobalUnlock(m.hGlobal);
  // The medium belongs to this function after a successful GetData; it is released once the bytes
  // are copied and the handle is unlocked.
  ReleaseStgMedium(&m);
  return s;
}

class DeaddTest : public ::testing::Test {
protected:
  DeaddTest() { RegisterDropFormats(); }
  // The rich text switch is set through a free function and outlives the data objects, so it is
  // turned off here to keep one test from affecting the next.
  ~DeaddTest() override { SetRTFAware(false); }
  // As a member it is constructed before the fixture's constructor body, so the formats are
  // registered with the headless platform already in place, and it goes after the destructor body
  // has run.
  THeadlessScope scope;
};

TEST_F(DeaddTest, StandardEffectCtrlCopiesPlainMovesWhenAllowed) {
  struct Case { TShiftState shift; DWORD allowed, want; } cases[] = {
      {TShiftState{ssCtrl}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {TShiftState{}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {TShiftState{}, DROPEFFECT_COPY, DROPEFFECT_COPY},
  };
  for (const Case& c : cases) EXPECT_EQ(StandardEffect(c.shift, c.allowed), c.want);
}

TEST_F(DeaddTest, ColumnDragListsFourFormatsRefusesTextAndCarriesTheIndexLittleEndian) {
  // A column drag: both texts are empty and the last argument is the column index. The text tests
  // pass -1 there instead.
  auto* d = new TSourceDataObject("", "", 3);
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  FORMATETC f[6];
  ULONG got = 0;
  // Asks for more entries than exist, so S_FALSE together with a count of 4 proves the list ends
  // there. It also fills f[3], which is read below.
  EXPECT_EQ(e->Next(6, f, &got), S_FALSE);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(f[3].cfFormat, CF_GRIDCOL);
  e->Release();
  // The text formats are refused although the enumerator lists four formats: being listed does not
  // mean the object can deliver the block.
  EXPECT_EQ(BlockBytes(d, CF_TEXT), "<none>");
  EXPECT_EQ(BlockBytes(d, CF_UNICODETEXT), "<none>");
  EXPECT_EQ(BlockBytes(d, CF_GRIDCOL), Str("\x03\0\0\0", 4));
  EXPECT_EQ(d->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  d->Release();
}

TEST_F(DeaddTest, TextBlocksHaveTheirSizesAndRichTextOnlyWhenAware) {
  auto* d = new TSourceDataObject("Метан\t1", "{\\rtf1 x}", -1);
  EXPECT_EQ(BlockBytes(d, CF_TEXT), Str("Метан\t1\0", 13));  // UTF-8 bytes + 1
  // Five letters, a tab and a digit make 7 UTF-16 units, 14 bytes, plus a 2-byte terminator: 16.
  // In UTF-8 the same letters take two bytes each, hence 10 + 2 + 1 = 13 above.
  EXPECT_EQ(BlockBytes(d, CF_UNICODETEXT).size(), 2u * 7 + 2);
  EXPECT_EQ(BlockBytes(d, CF_RTF_FORMAT), "<none>");
  // Switched on after the object was made and had refused the format once, so the switch has to be
  // read at each request and not stored at construction.
  SetRTFAware(true);
  EXPECT_EQ(BlockBytes(d, CF_RTF_FORMAT), Str("{\\rtf1 x}\0", 10));
  FORMATETC f{};
  f.cfFormat = CF_TEXT;
  f.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
  EXPECT_EQ(d->QueryGetData(&f), DV_E_FORMATETC);  // the medium must be exactly global memory
  d->Release();
}

TEST_F(DeaddTest, EnumeratorSkipsAndClones) {
  auto* e = new TSourceEnumFormatEtc(false);
  EXPECT_EQ(e->Skip(2), S_OK);
  IEnumFORMATETC* c = nullptr;
  // The clone takes over the current position, past two formats, and from then on moves
  // independently of the original.
  e->Clone(&c);
  // Fewer than five formats remain, so the skip reports S_FALSE and leaves the enumerator at the
  // end. The Next call on it below then delivers nothing, while the clone still stands at the
  // third format.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  FORMATETC f;
  ULONG got = 9;
  EXPECT_EQ(c->Next(1, &f, &got), S_OK);
  EXPECT_EQ(f.cfFormat, CF_RTF_FORMAT);
  EXPECT_EQ(e->Next(1, &f, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  c->Release();
  e->Release();
}

TEST_F(DeaddTest, DropCallsTheHooksOfWhatIsOffered) {
  // The calls are listed in the order expected. An object offering text and files triggers both
  // hooks; an empty text block triggers none, which leaves the column alone in the second case. In
  // the third the URL hook receives the address from the text block, not the "u" stored under the
  // URL format.
  struct Case {
    std::vector<std::pair<UINT, std::string>> blocks;
    std::vector<std::string> calls;
  } cases[] = {
      {{{CF_TEXT, Str("a\0", 2)}, {CF_HDROP, HDrop({u"/tmp/x.csv"})}}, {"text:a", "files:1"}},
      {{{CF_TEXT, Str("", 0)}, {CF_GRIDCOL, Str("\x02\0\0\0", 4)}}, {"col:2"}},
      {{{CF_URL_FORMAT, "u"}, {CF_TEXT, Str("http://x/\0", 10)}}, {"text:http://x/", "url:http://x/"}},
  };
  for (auto& c : cases) {
    auto* d = new FakeData;
    for (auto& b : c.blocks) d->Add(b.first, b.second);
    auto* t = new RecordingTarget;
    t->ColumnsAccepted = true;
    DWORD e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The effect goes in as what the source allows and comes back as the one chosen: without Ctrl
    // that is a move.
    t->DragEnter(d, MK_LBUTTON, POINT{0, 0}, &e);
    EXPECT_EQ(e, DWORD(DROPEFFECT_MOVE));
    // DragEnter has narrowed the value to a move, so both effects must be offered again before
    // Drop can choose a copy for Ctrl.
    e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->Drop(d, MK_CONTROL, POINT{0, 0}, &e);
    EXPECT_EQ(e, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(t->Calls, c.calls);
    t->Release();
    d->Release();
  }
}

TEST_F(DeaddTest, AnObjectWithoutEnumeratorOffersNothingAndRaisesNothing) {
  auto* d = new FakeData;
  d->Add(CF_TEXT, Str("a\0", 2));
  d->NoEnumerator = true;
  auto* t = new RecordingTarget;
  // Starts as a copy, so finding DROPEFFECT_NONE afterwards proves that DragEnter wrote the
  // refusal.
  DWORD e = DROPEFFECT_COPY;
  EXPECT_NO_THROW(t->DragEnter(d, MK_LBUTTON, POINT{0, 0}, &e));
  EXPECT_EQ(e, DWORD(DROPEFFECT_NONE));
  EXPECT_NO_THROW(t->Drop(d, 0, POINT{0, 0}, &e));
  EXPECT_TRUE(t->Calls.empty());
  t->Release();
  d->Release();
}

TEST_F(DeaddTest, ForeignBlocksAreReadWithinTheirBounds) {
  auto* d = new FakeData;
  d->Add(CF_GRIDCOL, Str("\x05\0", 2));  // too short for an index
  d->Add(CF_TEXT, "no terminator");
  TEnumFormats f(d);
  EXPECT_EQ(f.Col(), -1);
  // Without a terminating zero the text ends where the block ends.
  EXPECT_EQ(f.Text(), "no terminator");
  d->Release();

  std::string offsetPastEnd = HDrop({u"a"});
  // Points the names' offset at byte 200 of a 26-byte block.
  offsetPastEnd[0] = char(200);
  std::string unterminated = HDrop({u"abc"});
  // Cuts off both the name's own terminator and the list's, so "abc" runs right up to the end of
  // the block.
  unterminated.resize(unterminated.size() - 4);
  // One name above the limit. The expected count is 0, so an overlong list is refused whole and
  // not cut down to the first MaxDropFiles names.
  std::vector<std::u16string> many(MaxDropFiles + 1, u"f");
  struct Case { std::string block; int count; } cases[] = {
      {HDrop({u"/tmp/один.csv", u"/tmp/b"}), 2}, {offsetPastEnd, 0}, {unterminated, 0},
      {Str("\x14\0\0\0", 4), 0}, {HDrop(many), 0}};
  for (auto& c : cases) {
    auto* o = new FakeData;
    o->Add(CF_HDROP, c.block);
    TEnumFormats r(o);
    TStringList list;
    // The format's presence is enough for HasFile, even with a malformed block; the contents are
    // judged in SomeFiles, which must then return false and leave the list empty.
    ASSERT_TRUE(r.HasFile());
    EXPECT_EQ(r.SomeFiles(&list), c.count > 0);
    EXPECT_EQ(list.Count(), c.count);
    if (c.count == 2) {
      EXPECT_EQ(list.Strings(0), "/tmp/один.csv");
    }
    o->Release();
  }
}

// --- the grid ------------------------------------------------------------------------------

class GridDragDropTest : public GridTest {
protected:
  GridDragDropTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    FillCoordinates();
    // The drop target is registered for a window handle, so the window is created before the
    // target is switched on.
    grid->HandleNeeded();
    grid->Navigation()->AllowClipboardAlways = true;
    grid->DragDropSettings()->SetOleDropTarget(true);
    target = grid->OleDropTargetObject();
  }
  // Gives screen coordinates, which is what the drop target's methods and the robot's moves
  // without a window expect.
  TPoint CellCentre(TDavEvadurAvuz* g, int c, int r) {
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2});
  }
  // Borrowed from the grid; the fixture does not release it.
  TGridDropTarget* target = nullptr;
  TRobot robot;
};

TEST_F(GridDragDropTest, RegistersAndRevokesItsWindow) {
  ASSERT_TRUE(target);
  EXPECT_TRUE(grid->OleDropTargetRegistered());
  EXPECT_EQ(DropTargetOfWindow(grid->Handle()), target);
  grid->DragDropSettings()->SetOleDropTarget(true);  // still the one target
  EXPECT_EQ(DropTargetOfWindow(grid->Handle()), target);
  grid->DragDropSettings()->SetOleDropTarget(false);
  EXPECT_EQ(DropTargetOfWindow(grid->Handle()), nullptr);
  // Revoking by hand has to fail, which shows that the grid had already removed the registration
  // itself and not just dropped its pointer.
  EXPECT_EQ(RevokeDragDrop(grid->Handle()), DRAGDROP_E_NOTREGISTERED);
}

TEST_F(GridDragDropTest, OverThePartlyVisibleLastRowScrollsOneRowPerStep) {
  grid->SetRowCount(40);
  const int top = grid->TopRow();
  // The first row after those wholly visible: with TopRow 1 and 9 visible rows it is row 10. Forty
  // rows leave room to scroll.
  const int last = grid->TopRow() + grid->VisibleRowCount();
  TDropFormats text;
  text.Include(dfText);
  bool allow = true;
  target->DragMouseMove(CellCentre(grid, 1, last), allow, text);
  EXPECT_EQ(grid->TopRow(), top + 1);
  EXPECT_TRUE(allow);
}

TEST_F(GridDragDropTest, AColumnDropsOnlyOnTheHeaderRowAndTextNotThere) {
  TDropFormats col, text;
  col.Include(dfCol);
  text.Include(dfText);
  struct Case { TDropFormats f; int r; bool allow; } cases[] = {
      {col, 0, true}, {col, 2, false}, {text, 0, false}, {text, 2, true}};
  for (auto& c : cases) {
    // Passed by reference and changed by the call, so it must be set to true again for each case.
    bool allow = true;
    target->DragMouseMove(CellCentre(grid, 2, c.r), allow, c.f);
    EXPECT_EQ(allow, c.allow) << c.r;
  }
}

TEST_F(GridDragDropTest, InsertRowsWithThreeLinesInsertsThreeRowsAndPastes) {
  grid->DragDropSettings()->OleInsertRows = true;
  // Rows 4 to 4 stand for the dragged rows. They lie below the drop row, so the inserted rows
  // would push them down if they were being tracked.
  grid->OrigSelection = TGridRect{1, 4, 2, 4};
  target->DropText(CellCentre(grid, 1, 2), "a\r\nb\r\nc");
  // Six rows plus the three inserted at row 2. The pasted lines take rows 2 to 4, and the former
  // row 2 is found at row 5 with its "1:2".
  EXPECT_EQ(grid->RowCount(), 9);
  EXPECT_EQ(grid->Cells(1, 2), "a");
  EXPECT_EQ(grid->Cells(1, 4), "c");
  EXPECT_EQ(grid->Cells(1, 5), "1:2");
  EXPECT_EQ(grid->OrigSelection.Top, 4);  // not removing rows: the drag's rows are not tracked
  grid->DragDropSettings()->OleRemoveRows = true;
  // With row removal on, the remembered rows must follow their contents, or the wrong rows would
  // be deleted after the drag. Three rows inserted above move 5 to 6 on to 8 to 9.
  grid->OrigSelection = TGridRect{1, 5, 2, 6};
  target->DropText(CellCentre(grid, 1, 2), "x\r\ny\r\nz");
  EXPECT_EQ(grid->OrigSelection.Top, 8);
  EXPECT_EQ(grid->OrigSelection.Bottom, 9);
}

TEST_F(GridDragDropTest, WithoutInsertedRowsTheDraggedRowsStayWhereTheyAre) {
  grid->DragDropSettings()->OleRemoveRows = true;
  grid->OrigSelection = TGridRect{1, 4, 2, 5};
  // Three lines pasted over rows 1 to 3 shift nothing, so the remembered rows 4 to 5 still point
  // at the dragged data.
  target->DropText(CellCentre(grid, 1, 1), "a\r\nb\r\nc");
  EXPECT_EQ(grid->OrigSelection.Top, 4);
  EXPECT_EQ(grid->OrigSelection.Bottom, 5);
  EXPECT_EQ(grid->RowCount(), 6);
}

TEST_F(GridDragDropTest, FilesLoadByTheirFinalExtensionOnce) {
  const std::string dir = TestTempDir();
  // The first must be accepted despite its capitals. The other two carry .csv inside the name but
  // end in .txt and .exe, so a search for the extension anywhere in the name would wrongly load
  // them.
  const std::string csv = dir + "drop.CSV", both = dir + "x.csv.xls.txt", fake = dir + "x.csv.exe";
  for (const std::string& n : {csv, both, fake}) std::ofstream(n) << "q,w\n1,2\n";
  int drops = 0;
  grid->OnOleDrop = [&](TObject*, int, int, const std::string&, bool&) { ++drops; };
  TStringList two;
  // The same loadable file twice: the refusal can then come just from there being more than one.
  two.Add(csv);
  two.Add(csv);
  target->DropFiles(CellCentre(grid, 1, 1), &two);
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
  for (const std::string& n : {fake, both}) {
    TStringList one;
    one.Add(n);
    target->DropFiles(CellCentre(grid, 1, 1), &one);
  }
  EXPECT_EQ(drops, 0);
  // A loaded file starts filling at the grid's corner and not at the drop cell, so an unchanged
  // corner shows that nothing was loaded.
  EXPECT_EQ(grid->Cells(0, 0), "0:0");
  TStringList one;
  one.Add(csv);
  target->DropFiles(CellCentre(grid, 1, 1), &one);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(grid->Cells(0, 0), "q");
  for (const std::string& n : {csv, both, fake}) std::remove(n.c_str());
}

class TwoGridTest : public GridDragDropTest {
protected:
  TwoGridTest() {
    Application->CreateForm(form2);
    form2->SetBounds(700, 50, 500, 400);
    form2->Show();
    grid2 = new TDavEvadurAvuz(form2);
    grid2->SetParent(form2);
    grid2->SetBounds(10, 10, 420, 300);
    grid2->SetColCount(4);
    grid2->SetRowCount(6);
    grid2->HandleNeeded();
    grid2->Navigation()->AllowClipboardAlways = true;
    grid2->DragDropSettings()->SetOleDropTarget(true);
    grid->DragDropSettings()->OleDropSource = true;
    // The block the tests drag. DragTo presses inside cell 1,1, which belongs to it; a test that
    // changes the selection must keep that cell selected.
    grid->SetSelection(TGridRect{1, 1, 2, 2});
  }
  // Press on the selection, move by dx, then to the other grid's cell, release.
  void DragTo(int dx, TDavEvadurAvuz* to, int c, int r, bool escape = false) {
    const TRect cr = grid->CellRect(1, 1);
    const TPoint from{cr.Left + 10, cr.Top + 5};
    Headless().Advance(600);  // no double click with the press before
    // The steps are queued and handled together by ProcessPendingMessages at the end. The drag
    // runs its own loop once it starts, so the later moves and the release must already be waiting
    // for it.
    robot.AutoProcess = false;
    robot.MouseDown(grid->Handle(), from.X, from.Y);
    robot.MoveTo(grid->Handle(), from.X + dx, from.Y);
    if (to) {
      const TPoint p = CellCentre(to, c, r);
      robot.MoveTo(nullptr, p.X, p.Y);
      // A second move within the same cell gives the target a drag-over after the move that
      // entered it.
      robot.MoveTo(nullptr, p.X + 1, p.Y);
    }
    // Pressed before the button goes up, so the drag is cancelled before the release could drop.
    // The key is let go afterwards, or it would still be down for the next DragTo in the same
    // test.
    if (escape) robot.KeyDown(VK_ESCAPE);
    POINT at{};
    // Releases wherever the last move left the pointer, which also covers calls without a target
    // grid.
    GetCursorPos(&at);
    robot.MouseUp(nullptr, at.x, at.y);
    if (escape) robot.KeyUp(VK_ESCAPE);
    robot.AutoProcess = true;
    ProcessPendingMessages();
  }
  TForm* form2 = nullptr;
  TDavEvadurAvuz* grid2 = nullptr;
};

TEST_F(TwoGridTest, ThreePixelsStartNoDragFourDo) {
  int starts = 0;
  grid->OnOleDragStart = [&](TObject*, int, int) { ++starts; };
  DragTo(3, nullptr, 0, 0);
  EXPECT_EQ(starts, 0);
  DragTo(4, nullptr, 0, 0);
  EXPECT_EQ(starts, 1);
}

TEST_F(TwoGridTest, AMoveBetweenGridsClearsTheSourceCells) {
  // Not a drop effect the handler would report, so a drag that ends without calling it cannot pass
  // for one with DROPEFFECT_NONE.
  int stop = -1;
  grid->OnOleDragStop = [&](TObject*, int e) { stop = e; };
  DragTo(6, grid2, 1, 3);
  EXPECT_EQ(grid2->Cells(1, 3), "1:1");
  // The 2 by 2 block keeps its shape: dropped at column 1, row 3, its far corner 2:2 lands at
  // column 2, row 4.
  EXPECT_EQ(grid2->Cells(2, 4), "2:2");
  EXPECT_EQ(stop, int(DROPEFFECT_MOVE));
  EXPECT_EQ(grid->Cells(1, 1), "");
  EXPECT_EQ(grid->Cells(2, 2), "");
  EXPECT_FALSE(DragDropActive());
}

TEST_F(TwoGridTest, CopyAlwaysKeepsTheSourceAndRowSelectRemovesRows) {
  // No Ctrl is held, so without this setting the same gesture would be a move and clear the source
  // cells.
  grid->DragDropSettings()->OleCopyAlways = true;
  DragTo(6, grid2, 1, 3);
  EXPECT_EQ(grid2->Cells(1, 3), "1:1");
  EXPECT_EQ(grid->Cells(1, 1), "1:1");

  grid->DragDropSettings()->OleCopyAlways = false;
  grid->DragDropSettings()->OleRemoveRows = true;
  grid->SetOptions(grid->Options() + goRowSelect);
  grid->SetSelection(TGridRect{1, 1, 3, 2});
  DragTo(6, grid2, 1, 3);
  // Rows 1 and 2 are removed and not merely emptied: 6 - 2 = 4 rows remain, and the former row 3
  // moves up to row 1.
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Cells(1, 1), "1:3");
}

TEST_F(TwoGridTest, ThePictureOfTheSelectionFollowsTheDragAndGoesWithIt) {
  // Seen from the target while the drag runs: the picture beside the pointer.
  struct Seen {
    bool Image = false, Shown = false;
    RECT Rect{};
    POINT Cursor{};
    TColor Cell = clNone;
  } seen;
  const int cellWidth = grid->ColWidths(1);
  // The picture's form is gone by the time DragTo returns, so its state is recorded here and
  // checked afterwards.
  grid2->OnOleDragOver = [&](TObject*, int, int, bool&) {
    TForm* f = grid->DragImageForm();
    if (!f) return;  // the drop itself comes after the button was released
    seen.Image = true;
    // The cells are drawn as not selected: the right end of the first cell, past its text.
    for (int i = 0; i < f->ControlCount(); ++i)
      if (auto* image = dynamic_cast<TImage*>(f->Controls(i)))
        seen.Cell = ColorToRGB(image->Picture()->Bitmap()->Canvas()->GetPixel(cellWidth - 4, 4));
    seen.Shown = IsWindowVisible(f->Handle());
    GetWindowRect(f->Handle(), &seen.Rect);
    GetCursorPos(&seen.Cursor);
  };
  DragTo(6, grid2, 1, 3);
  ASSERT_TRUE(seen.Image);
  EXPECT_TRUE(seen.Shown);
  EXPECT_EQ(seen.Rect.left, seen.Cursor.x + 4);
  EXPECT_EQ(seen.Rect.top, seen.Cursor.y + 4);
  const TRect a = grid->CellRect(1, 1), b = grid->CellRect(2, 2);
  // The picture spans the selection from the left edge of its first cell to the right edge of its
  // last, plus one pixel; the height follows the same rule.
  EXPECT_EQ(seen.Rect.right - seen.Rect.left, b.Right - a.Left + 1);
  EXPECT_EQ(seen.Rect.bottom - seen.Rect.top, b.Bottom - a.Top + 1);
  EXPECT_EQ(seen.Cell, ColorToRGB(grid->Color()));
  EXPECT_NE(seen.Cell, ColorToRGB(grid->SelectionColor()));
  EXPECT_EQ(grid->DragImageForm(), nullptr);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));  // hidden only for the picture

  // Cancelled with Esc the picture goes too; without ShowCells there is none.
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  DragTo(6, grid2, 1, 3, true);
  EXPECT_EQ(grid->DragImageForm(), nullptr);
  grid->DragDropSettings()->ShowCells = false;
  // Cleared so that the values from the first drag cannot stand in for this one.
  seen = Seen{};
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  DragTo(6, grid2, 1, 4);
  EXPECT_FALSE(seen.Image);
}

// The drop handler of the target raises: the user is told once, nothing is moved, and neither
// the target's drop indicator nor the source's drag image stays on screen.
TEST_F(TwoGridTest, ADropHandlerThatRaisesIsReportedOnceAndLeavesNothingShown) {
  TMessageBoxRecorder boxes;
  bool indicatorShown = false;
  grid2->OnOleDragOver = [&](TObject*, int, int, bool&) {
    // Once true it stays true, so a later drag-over with the indicator hidden does not erase the
    // observation.
    indicatorShown = indicatorShown || (grid2->ArrowWindow(arrLeft) && grid2->ArrowWindow(arrLeft)->Visible());
  };
  grid2->OnOleDrop = [](TObject*, int, int, const std::string&, bool&) { throw EVezIdidError("Строки не приняты"); };
  int stops = 0;
  grid->OnOleDragStop = [&](TObject*, int) { ++stops; };
  DragTo(6, grid2, 1, 3);
  // Handles whatever is still queued before the boxes are counted, so that a late second report
  // would be counted too.
  Application->ProcessMessages();
  EXPECT_TRUE(indicatorShown);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // Checks just the beginning of the text, so the box may add something after the exception's
  // message.
  EXPECT_EQ(boxes.Shown()[0].Text.rfind("Строки не приняты", 0), 0u) << boxes.Shown()[0].Text;
  EXPECT_FALSE(grid2->ArrowWindow(arrLeft)->Visible());
  EXPECT_EQ(grid->DragImageForm(), nullptr);
  EXPECT_FALSE(DragDropActive());
  // A drop that raised does not count as finished: the stop event stays silent and, as checked
  // below, the source cells keep their contents.
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(grid2->Cells(1, 3), "");
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
}

TEST_F(TwoGridTest, EscapeCancelsTheDrag) {
  int stops = 0;
  grid->OnOleDragStop = [&](TObject*, int) { ++stops; };
  DragTo(6, grid2, 1, 3, true);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(grid2->Cells(1, 3), "");
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
  EXPECT_FALSE(DragDropActive());
}

}  // namespace
