// Tests of the dock panel and its rows: parents, docking, rows built at loading, locked
// rows, alignment, sizing, the row rules of moving and sizing tool bars, painting, and the
// main window's stored dock panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "menus/DovAvarOrodez.h"
#include "platform/backend/Headless.h"
#include "platform/image/PngCodec.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuCustomizer.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuStylers.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

// Puts tool bars on a dock panel and checks the rows that result: their count, their order, their
// pixels and what is saved of them. Bars get there by SetParent or by reading a form from text;
// the tests then move or resize a bar through its ordinary properties and look at where the
// panel's rows let it end. NewBar pins a bar's length so that expected places can be worked out by
// hand, and RowRect gives the row a bar should line up with. The form owns the panels and bars,
// and the tests that loop over cases delete the panel after each one.
class DockPanelTest : public ::testing::Test {
protected:
  DockPanelTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 600, 300);
    form->Show();
  }
  ~DockPanelTest() override { Application->Restart(); }

  // The default alignment is the top edge. Tests that make a panel for each case delete it at the
  // end of the round, so that the next one starts on an otherwise empty form.
  TDizDockPanel* NewPanel(TDockAlign align = daTop) {
    auto* p = new TDizDockPanel(form);
    p->SetParent(form);
    p->SetDockAlign(align);
    return p;
  }
  // A tool bar with a fixed length (no controls to size it).
  TVivIzizEzu* NewBar(int length = 100) {
    // The order counts: automatic sizing goes off, the old limits are lifted with 0, the bounds
    // are set, and only then are both limits set to the length. Equal limits keep the width from
    // changing later; a test that wants to shorten such a bar has to lower MinWidth first.
    auto* bar = new TVivIzizEzu(form);
    bar->SetParent(form);  // a fixed tool bar may leave automatic sizing
    bar->SetAutoSizeEx(false);
    bar->Constraints()->SetMinWidth(0);
    bar->Constraints()->SetMaxWidth(0);
    bar->SetBounds(0, 0, length, 26);
    bar->Constraints()->SetMinWidth(length);
    bar->Constraints()->SetMaxWidth(length);
    return bar;
  }
  // A bar docked this way gets a row of its own while the panel may add rows, so two calls give
  // two rows. Tests that need two bars in one row move the second there with SetBounds.
  TVivIzizEzu* Dock(TDizDockPanel* panel, int length = 100) {
    TVivIzizEzu* bar = NewBar(length);
    bar->SetParent(panel);
    return bar;
  }
  static TRect RowRect(TDizDockPanel* panel, int row) { return panel->Rows()->GetItem(row)->GetRowRect(); }
  // Returns the text of the exception f throws, or "" when it throws none. An exception of another
  // type passes through and fails the test.
  static std::string Message(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }
  TForm* form = nullptr;
};

// ---- the main window's stored dock panel ------------------------------------------------
const char* const kMainWindowForm = R"(object MainForm: TForm
  Left = 0
  Top = 0
  Width = 640
  Height = 200
  object DizDockPanel1: TDizDockPanel
    Left = 0
    Top = 0
    Width = 640
    Height = 2
    Align = daTop
    MinimumSize = 2
    LockHeight = False
    Persistence.Location = plRegistry
    Persistence.Enabled = False
    ToolBarStyler = VivIzizEzuOfficeStyler1
    UseRunTimeHeight = True
    object DovAvarOrodez1: TDovAvarOrodez
      Left = 365
      Top = 4
      Width = 29
      Height = 32
      FocusType = ftHot
    end
  end
  object VivIzizEzuOfficeStyler1: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
  end
  object VivIzizEzuCustomizer1: TVivIzizEzuCustomizer
    EnablePersistence = True
    FileName = '.\untitled.ini'
  end
end
)";

// Reads the form text into the existing form, so its components are found there by name. The
// properties are then compared one by one with the values in the text.
TEST_F(DockPanelTest, MainWindowFormLoads) {
  TComponent* root = nullptr;
  ASSERT_NO_THROW(root = ReadComponentFromText(kMainWindowForm, form));
  auto* panel = dynamic_cast<TDizDockPanel*>(form->FindComponent("DizDockPanel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->DockAlign(), daTop);
  EXPECT_EQ(panel->Align(), alTop);
  EXPECT_EQ(panel->MinimumSize(), 2);
  EXPECT_FALSE(panel->LockHeight());
  EXPECT_TRUE(panel->UseRunTimeHeight());
  EXPECT_EQ(panel->Persistence()->Location(), plRegistry);
  EXPECT_FALSE(panel->Persistence()->Enabled());
  EXPECT_EQ(panel->ToolBarStyler(), form->FindComponent("VivIzizEzuOfficeStyler1"));
  // The height stays at the stored 2, equal to MinimumSize, because the panel has no rows.
  EXPECT_EQ(panel->Height(), 2);
  // The glow button is a child of the panel but no tool bar, so it makes no row.
  EXPECT_EQ(panel->GetRowCount(), 0);
  auto* glow = dynamic_cast<TDovAvarOrodez*>(form->FindComponent("DovAvarOrodez1"));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->Parent(), panel);
  auto* customizer = dynamic_cast<TVivIzizEzuCustomizer*>(form->FindComponent("VivIzizEzuCustomizer1"));
  ASSERT_NE(customizer, nullptr);
  EXPECT_TRUE(customizer->EnablePersistence());
  EXPECT_EQ(customizer->FileName(), ".\\untitled.ini");
  // FileName keeps the backslash as stored, while IniPath gives the same path with a forward
  // slash.
  EXPECT_EQ(customizer->IniPath(), "./untitled.ini");
  EXPECT_EQ(customizer->Commands()->Count(), 0);
  (void)root;
}

// The main window's dock panel with a tool bar docked beside the glow button, rendered.
TEST_F(DockPanelTest, MainWindowDockRendersToPng) {
  std::string text = kMainWindowForm;
  const std::string bar =
      "    object VivIzizEzu1: TVivIzizEzu\n      Left = 3\n      Top = 1\n      Caption = 'Tools'\n"
      "      ToolBarStyler = VivIzizEzuOfficeStyler1\n"
      "      object VivIzizEzuButton1: TVivIzizEzuButton\n        Caption = 'One'\n        ShowCaption = True\n      end\n"
      "      object VivIzizEzuSeparator1: TVivIzizEzuSeparator\n      end\n"
      "      object VivIzizEzuButton2: TVivIzizEzuButton\n        Caption = 'Two'\n        ShowCaption = True\n      end\n"
      "    end\n";
  // The bar's text goes in front of the glow button's, which puts the bar inside the dock panel
  // and makes it the panel's first child.
  text.insert(text.find("    object DovAvarOrodez1"), bar);
  ReadComponentFromText(text, form);
  form->Show();
  auto* panel = static_cast<TDizDockPanel*>(form->FindComponent("DizDockPanel1"));
  auto* tb = static_cast<TVivIzizEzu*>(form->FindComponent("VivIzizEzu1"));
  ASSERT_TRUE(panel && tb);
  EXPECT_EQ(tb->ToolBarState(), tsDocked);
  EXPECT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(tb->Top(), 1);
  EXPECT_EQ(tb->Left(), 3);
  // The panel ends where its last row ends. With one row that is row 0.
  EXPECT_EQ(panel->Height(), RowRect(panel, 0).Bottom);
  EXPECT_EQ(tb->StylerInForce(), form->FindComponent("VivIzizEzuOfficeStyler1"));
  panel->Repaint();
  // The dock colour of the office look fills the panel beside the tool bar.
  TColor c = clNone;
  // The point lies 3 px from the right edge, beside the bar, which is at the left end.
  ASSERT_TRUE(panel->DockPixel(panel->Width() - 3, panel->Height() - 1, true, c));
  EXPECT_NE(c, clWhite);
  // Button captions stand on the face without a text background of their own.
  {
    auto* b1 = static_cast<TControl*>(form->FindComponent("VivIzizEzuButton1"));
    // The bitmap has the bar's size and is painted from its corner, so the button's Left and Top
    // can be used as bitmap coordinates.
    TBitmap shot(tb->Width(), tb->Height());
    tb->PaintTo(shot.Canvas()->GetHandle(), 0, 0);
    shot.Canvas()->Refresh();
    // Counts white pixels inside the button, leaving out 2 px at each edge. A caption drawn with a
    // white background of its own would show up here.
    int white = 0;
    for (int y = b1->Top() + 2; y < b1->Top() + b1->Height() - 2; ++y)
      for (int x = b1->Left() + 2; x < b1->Left() + b1->Width() - 2; ++x)
        if (shot.Canvas()->GetPixel(x, y) == clWhite) ++white;
    EXPECT_EQ(white, 0);
  }
  const char* keep = std::getenv("LORM_KEEP_PNG");
  const std::filesystem::path dir =
      keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
  const auto png = dir / "lorm_dock_panel.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (keep) {
    // The panel's left part enlarged, to look at single pixels.
    TBitmap shot(panel->Width(), panel->Height());
    panel->PaintTo(shot.Canvas()->GetHandle(), 0, 0);
    shot.Canvas()->Refresh();
    // The bitmap is 420 * 3 = 1260 px wide while the panel is drawn at three times its full width,
    // so only its leftmost 420 px are kept.
    TBitmap big(420 * 3, panel->Height() * 3);
    big.Canvas()->StretchDraw({0, 0, panel->Width() * 3, panel->Height() * 3}, &shot);
    const TByteBuffer data = EncodePng(big.ToRawImage());
    if (FILE* f = std::fopen((dir / "lorm_dock_panel_zoom.png").string().c_str(), "wb")) {
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
  }
  // The process's folder is shared by the tests, so the picture is removed at once unless it was
  // asked for.
  if (!keep) std::filesystem::remove(png);
}

// ---- parents ----------------------------------------------------------------------------
TEST_F(DockPanelTest, ParentRule) {
  TDizDockPanel* outer = NewPanel();
  auto* inner = new TDizDockPanel(form);
  TVivIzizEzu* bar = NewBar();
  bar->SetParent(form);
  // The refusal must come before anything changes: after the exception inner still has no parent.
  EXPECT_EQ(Message([&] { inner->SetParent(outer); }), "Invalid Parent");
  EXPECT_EQ(inner->Parent(), nullptr);
  EXPECT_EQ(Message([&] { inner->SetParent(bar); }), "Invalid Parent");
  EXPECT_EQ(inner->Parent(), nullptr);
  // Anything else is accepted.
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  EXPECT_EQ(Message([&] { inner->SetParent(panel); }), "");
  EXPECT_EQ(inner->Parent(), panel);
  // Clearing the parent is not held to the rule, so a panel can leave its parent without an error.
  EXPECT_EQ(Message([&] { inner->SetParent(nullptr); }), "");
}

// ---- sizes ------------------------------------------------------------------------------
TEST_F(DockPanelTest, EmptyAndOneBarSizes) {
  TDizDockPanel* panel = NewPanel();
  EXPECT_EQ(panel->MinimumSize(), 3);
  EXPECT_EQ(panel->Height(), 3);
  EXPECT_EQ(panel->Width(), form->ClientWidth());
  TVivIzizEzu* bar = Dock(panel);
  const int W = panel->Width();
  EXPECT_EQ(bar->ToolBarState(), tsDocked);
  EXPECT_EQ(panel->GetRowCount(), 1);
  // The row starts 1 px inside the panel. The bar stands 2 px further in (1 + 2 = 3) but level
  // with the row's top, and the panel's height of 28 equals the row's bottom edge.
  EXPECT_EQ(RowRect(panel, 0), (TRect{1, 1, W - 1, 28}));
  EXPECT_EQ(bar->Left(), 3);
  EXPECT_EQ(bar->Top(), 1);
  EXPECT_EQ(bar->Row(), 0);
  EXPECT_EQ(panel->Height(), 28);
  panel->SetDesigning(true, false);
  panel->Rows()->SetRowsPosition();
  // In the designer the panel is 13 px higher than at run time: 28 + 13 = 41. UseRunTimeHeight
  // takes these away again.
  EXPECT_EQ(panel->Height(), 41);
  panel->SetUseRunTimeHeight(true);
  EXPECT_EQ(panel->Height(), 28);
}

// An empty panel has to stay thick enough to be grabbed in the designer: 13 px when horizontal and
// 15 px when vertical. With the run-time height asked for, it falls back to the default minimum
// size of 3.
TEST_F(DockPanelTest, EmptyPanelAtDesignTime) {
  struct Case {
    TDockAlign align;
    bool runTimeHeight;
    int thickness;
  } cases[] = {{daTop, false, 13}, {daLeft, false, 15}, {daTop, true, 3}, {daBottom, false, 13}};
  for (const Case& c : cases) {
    TDizDockPanel* panel = NewPanel(c.align);
    panel->SetDesigning(true, false);
    panel->SetUseRunTimeHeight(c.runTimeHeight);
    panel->Rows()->SetRowsPosition();
    // A panel's thickness is its height at the top or bottom edge and its width at the left or
    // right edge.
    EXPECT_EQ(IsHorizontal(c.align) ? panel->Height() : panel->Width(), c.thickness) << c.align;
    delete panel;
  }
}

// Zero and negative values are ignored rather than raised to a limit, so both the property and the
// height keep the default 3. A positive value takes effect at once.
TEST_F(DockPanelTest, MinimumSizeIgnoresNonPositive) {
  TDizDockPanel* panel = NewPanel();
  for (int v : {0, -5}) {
    panel->SetMinimumSize(v);
    EXPECT_EQ(panel->MinimumSize(), 3) << v;
    EXPECT_EQ(panel->Height(), 3) << v;
  }
  panel->SetMinimumSize(7);
  EXPECT_EQ(panel->MinimumSize(), 7);
  EXPECT_EQ(panel->Height(), 7);
}

// The bar is 20 px high, yet its row gets 26 and the panel 26 + 2 = 28, the same as for a bar of
// full height.
TEST_F(DockPanelTest, RowNeverThinnerThan26) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* bar = NewBar();
  bar->SetHeight(20);
  bar->SetParent(panel);
  EXPECT_EQ(panel->Rows()->GetItem(0)->GetHeight(), 26);
  EXPECT_EQ(panel->Height(), 28);
}

// A full-size bar leaves 3 px at each end of the panel, hence W - 6, and both width limits are set
// to that length. Its row then accepts no other bar: IsAllowed says no and AddToolBar returns -1.
TEST_F(DockPanelTest, FullSizeBarSpansItsRow) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* full = Dock(panel);
  full->SetFullSize(true);
  const int W = panel->Width();
  EXPECT_EQ(full->Left(), 3);
  EXPECT_EQ(full->Width(), W - 6);
  EXPECT_EQ(full->Constraints()->MinWidth(), W - 6);
  EXPECT_EQ(full->Constraints()->MaxWidth(), W - 6);
  TRowCollectionItem* row = panel->Rows()->GetItem(full->Row());
  TVivIzizEzu* other = NewBar();
  EXPECT_FALSE(row->IsAllowed(other));
  EXPECT_EQ(row->AddToolBar(other), -1);
}

// ---- loading ----------------------------------------------------------------------------
std::string DockForm(const std::string& bars, const std::string& extra = "") {
  return "object F: TForm\n  Width = 640\n  Height = 300\n  object Dock: TDizDockPanel\n    Width = 640\n" + extra +
         bars + "  end\nend\n";
}
std::string BarText(const std::string& name, int left, int top) {
  return "    object " + name + ": TVivIzizEzu\n      Left = " + std::to_string(left) +
         "\n      Top = " + std::to_string(top) + "\n    end\n";
}

// The bars are listed in another order than they stand. B2 and B3 share Top 1 and form row 0
// sorted by Left (3, then 100); B1 at Top 30 comes first in the text but ends in row 1.
TEST_F(DockPanelTest, LoadingBuildsRowsFromDesignedPlaces) {
  ReadComponentFromText(DockForm(BarText("B1", 200, 30) + BarText("B2", 3, 1) + BarText("B3", 100, 1)), form);
  auto* panel = static_cast<TDizDockPanel*>(form->FindComponent("Dock"));
  auto* b1 = static_cast<TVivIzizEzu*>(form->FindComponent("B1"));
  auto* b2 = static_cast<TVivIzizEzu*>(form->FindComponent("B2"));
  auto* b3 = static_cast<TVivIzizEzu*>(form->FindComponent("B3"));
  ASSERT_TRUE(panel && b1 && b2 && b3);
  ASSERT_EQ(panel->GetRowCount(), 2);
  TRowCollectionItem* first = panel->Rows()->GetItem(0);
  ASSERT_EQ(first->ToolBarCount(), 2);
  EXPECT_EQ(first->ToolBars(0), b2);
  EXPECT_EQ(first->ToolBars(1), b3);
  EXPECT_EQ(panel->Rows()->GetItem(1)->ToolBars(0), b1);
  EXPECT_EQ(b2->Row(), 0);
  EXPECT_EQ(b3->Row(), 0);
  EXPECT_EQ(b1->Row(), 1);
  EXPECT_EQ(b2->Top(), b3->Top());
  EXPECT_GT(b1->Top(), b2->Top());
  EXPECT_EQ(panel->Height(), RowRect(panel, 1).Bottom);
  EXPECT_TRUE(panel->PropertiesLoaded());
}

// ---- locked rows ------------------------------------------------------------------------
TEST_F(DockPanelTest, LockHeightChoosesTheRowNearestTheContent) {
  for (TDockAlign align : {daTop, daBottom}) {
    TDizDockPanel* panel = NewPanel(align);
    Dock(panel);
    TVivIzizEzu* second = Dock(panel);
    // Two rows, each accepting another tool bar.
    second->SetTop(second->Top() + 30);
    ASSERT_EQ(panel->GetRowCount(), 2) << align;
    panel->SetLockHeight(true);
    TVivIzizEzu* bar = NewBar();
    bar->SetParent(panel);
    EXPECT_EQ(panel->GetRowCount(), 2);
    EXPECT_EQ(bar->Row(), align == daTop ? 1 : 0) << align;
    delete panel;
  }
}

// Each full-size bar fills its row, and a locked height forbids a fourth row, so there is no place
// for another bar.
TEST_F(DockPanelTest, LockHeightRefusesWhenNoRowAccepts) {
  TDizDockPanel* panel = NewPanel();
  for (int i = 0; i < 3; ++i) {
    TVivIzizEzu* full = Dock(panel);
    full->SetFullSize(true);
  }
  ASSERT_EQ(panel->GetRowCount(), 3);
  panel->SetLockHeight(true);
  TVivIzizEzu* bar = NewBar();
  bar->SetParent(form);
  int docked = 0;
  bar->OnDocked = [&](TObject*, TWinControl*) { ++docked; };
  EXPECT_EQ(panel->AddToolBar(bar), -1);
  // The refusal raises no error: the bar is back on the form it came from, is not docked, and
  // OnDocked has not been called.
  bar->SetParent(panel);
  EXPECT_EQ(docked, 0);
  EXPECT_EQ(bar->Parent(), form);
  EXPECT_EQ(bar->ToolBarState(), tsFixed);
  EXPECT_EQ(panel->GetRowCount(), 3);
  EXPECT_EQ(panel->GetVivIzizEzuCount(), 3);
  // Unlocked, the same tool bar gets a row of its own.
  panel->SetLockHeight(false);
  bar->SetParent(panel);
  EXPECT_EQ(docked, 1);
  EXPECT_EQ(panel->GetRowCount(), 4);
}

// ---- alignment --------------------------------------------------------------------------
TEST_F(DockPanelTest, AlignLeftTurnsToolBarsVertical) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  TVivIzizEzu* b = Dock(panel);
  EXPECT_TRUE(a->Horizontal());
  panel->SetDockAlign(daLeft);
  EXPECT_EQ(panel->Align(), alLeft);
  for (TVivIzizEzu* bar : {a, b}) {
    EXPECT_EQ(bar->Position(), daLeft);
    EXPECT_FALSE(bar->Horizontal());
  }
  struct Case {
    TDockAlign align;
    TAlign frame;
  } cases[] = {{daRight, alRight}, {daBottom, alBottom}, {daTop, alTop}};
  for (const Case& c : cases) {
    panel->SetDockAlign(c.align);
    EXPECT_EQ(panel->Align(), c.frame);
    EXPECT_EQ(a->Position(), c.align);
  }
}

// A turn exchanges length and thickness. The automatic bar keeps the length it had before the
// turn, now measured as height on a vertical panel, and both bars are as thick as DockedThickness
// says.
TEST_F(DockPanelTest, TurningThePanelExchangesTheBarsLengthAndThickness) {
  struct Case {
    TDockAlign align;
    bool tall;
  } cases[] = {{daLeft, true}, {daTop, false}, {daRight, true}, {daBottom, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.align));
    TDizDockPanel* panel = NewPanel();
    // An automatically sized bar, and one whose length is fixed.
    auto* automatic = new TVivIzizEzu(form);
    automatic->SetParent(panel);
    TVivIzizEzu* fixed = Dock(panel, 100);
    // Taken before the turn, while the bar still lies along the top edge.
    const int length = automatic->Width();
    panel->SetDockAlign(c.align);
    for (TVivIzizEzu* bar : {automatic, fixed}) {
      EXPECT_EQ(bar->Height() > bar->Width(), c.tall) << bar->Width() << " x " << bar->Height();
      EXPECT_EQ(c.tall ? bar->Width() : bar->Height(), bar->DockedThickness());
    }
    EXPECT_EQ(c.tall ? automatic->Height() : automatic->Width(), length);
  }
}

// ---- the row rules ----------------------------------------------------------------------
TEST_F(DockPanelTest, SideBySideAndPushing) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  TVivIzizEzu* b = Dock(panel);
  // Designed into the first row next to a.
  b->SetBounds(200, 1, b->Width(), b->Height());
  // b had a row of its own; moved to Top 1 it joins the first row, and its emptied row is gone.
  ASSERT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(b->Left(), 200);
  EXPECT_EQ(b->Row(), 0);
  // The first tool bar stops 2 px from the row's start.
  a->SetLeft(-50);
  // -50 is limited to 3, the row's left edge at 1 plus the 2 px margin.
  EXPECT_EQ(a->Left(), 3);
  // Moving a towards b pushes b along.
  a->SetLeft(150);
  EXPECT_EQ(a->Left(), 150);
  // a ends at 150 + 100 = 250, and b follows after a gap of 2 px.
  EXPECT_EQ(b->Left(), 252);
  // Dragging towards the end never swaps; past the end it stops.
  a->SetLeft(10000);
  // The row ends 1 px before the panel's edge and a bar keeps 2 px from the row's end, so b,
  // pushed by a, stops there and a stays to its left.
  EXPECT_LE(b->Left() + b->Width(), panel->Width() - 1 - 2);
  EXPECT_LT(a->Left(), b->Left());
}

TEST_F(DockPanelTest, DragAcrossRows) {
  // Each case starts with one bar in row 0 and two in row 1, b being the second of those. A drag
  // of 3 to 5 px up or 3 or 5 px down opens a new row for b, 6 px up leaves it where it was, and 7
  // px up moves it into row 0. With the height locked no row may be added, so the small drags
  // change nothing.
  struct Case {
    int up;       // pixels the second tool bar is dragged up (negative: down)
    int rows;     // rows afterwards
    int rowOfB;   // its row
    bool locked;  // LockHeight on at run time
  } cases[] = {
      {3, 3, 1, false}, {4, 3, 1, false}, {5, 3, 1, false}, {6, 2, 1, false},
      {7, 2, 0, false}, {3, 2, 1, true},  {-3, 3, 2, false}, {-5, 3, 2, false},
      {-4, 2, 1, true},
  };
  for (const Case& c : cases) {
    TDizDockPanel* panel = NewPanel();
    Dock(panel);
    TVivIzizEzu* a2 = Dock(panel);
    a2->SetTop(a2->Top() + 30);
    ASSERT_EQ(panel->GetRowCount(), 2);
    TVivIzizEzu* b = Dock(panel);
    // Puts b into row 1 by giving it that row's top. The next line moves it to the right of a2.
    b->SetTop(RowRect(panel, 1).Top);
    b->SetLeft(200);
    ASSERT_EQ(panel->Rows()->GetItem(1)->ToolBarCount(), 2);
    ASSERT_EQ(b->Row(), 1);
    // Locked only after the rows are built, since the setup itself needs to add rows.
    if (c.locked) panel->SetLockHeight(true);
    b->SetTop(b->Top() - c.up);
    EXPECT_EQ(panel->GetRowCount(), c.rows) << c.up;
    EXPECT_EQ(b->Row(), c.rowOfB) << c.up;
    // Wherever b ends, its top is that of its row and not the place it was dragged to.
    EXPECT_EQ(b->Top(), RowRect(panel, b->Row()).Top) << c.up;
    delete panel;
  }
}

// The only bar of the only row has nothing to move past: a new row would just replace the one it
// leaves. It returns to Top 1.
TEST_F(DockPanelTest, LastBarSnapsBackAtRunTime) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  a->SetTop(a->Top() + 40);
  EXPECT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(a->Top(), 1);
}

// The panel is narrow, 250 px for two bars of 100. Dragged to 8, b changes places with a: b goes
// to the row's start at 3, and a follows at 3 + 100 + 2 = 105.
TEST_F(DockPanelTest, DraggingTowardsTheStartSwaps) {
  TDizDockPanel* panel = NewPanel();
  panel->SetBounds(0, 0, 250, 3);
  TVivIzizEzu* a = Dock(panel);
  TVivIzizEzu* b = Dock(panel);
  b->SetBounds(120, 1, b->Width(), b->Height());
  ASSERT_EQ(panel->GetRowCount(), 1);
  ASSERT_EQ(a->Left(), 3);
  ASSERT_EQ(b->Left(), 120);
  b->SetLeft(8);
  TRowCollectionItem* row = panel->Rows()->GetItem(0);
  EXPECT_EQ(row->ToolBars(0), b);
  EXPECT_EQ(row->ToolBars(1), a);
  EXPECT_EQ(b->Left(), 3);
  EXPECT_EQ(a->Left(), 105);
}

TEST_F(DockPanelTest, GrowingBarPushesItsNeighbour) {
  TDizDockPanel* panel = NewPanel();
  auto* a = new TVivIzizEzu(form);
  a->SetParent(panel);  // sizes itself to its controls
  TVivIzizEzu* b = Dock(panel);
  // Places b exactly 2 px after a, so that growth of a has to push it at once.
  b->SetBounds(a->Left() + a->Width() + 2, 1, b->Width(), b->Height());
  ASSERT_EQ(panel->GetRowCount(), 1);
  for (int i = 0; i < 6; ++i) {
    auto* btn = new TVivIzizEzuButton(form);
    btn->SetParent(a);
  }
  // The bar takes its full length; its neighbour is pushed along, 2 px after it.
  EXPECT_EQ(a->Width(), a->FullLength());
  // The six buttons must make a longer than 100 px, so that the checks on b below follow real
  // growth.
  EXPECT_GT(a->Width(), 100);
  EXPECT_EQ(a->Top(), b->Top());
  EXPECT_EQ(b->Left(), a->Left() + a->Width() + 2);
  EXPECT_LE(b->Left() + b->Width(), panel->Width() - 1 - 2);
}

// Each request puts the largest or smallest int into one of left, top, width and height and leaves
// the others ordinary. Sums with such values would overflow an int, so the rows have to limit them
// first.
TEST_F(DockPanelTest, ExtremeRequestsStayInTheRow) {
  const int far = std::numeric_limits<int>::max(), near = std::numeric_limits<int>::min();
  const int requests[][4] = {{far, 1, 100, 26}, {near, 1, 100, 26}, {3, far, 100, 26},
                             {3, near, 100, 26}, {3, 1, far, 26},   {3, 1, 100, far}};
  for (const auto& r : requests) {
    TDizDockPanel* panel = NewPanel();
    TVivIzizEzu* a = Dock(panel);
    // The neighbour at 200 makes the pushing of other bars part of the test too.
    Dock(panel)->SetBounds(200, 1, 100, 26);
    a->SetBounds(r[0], r[1], r[2], r[3]);
    EXPECT_GE(a->Left(), 3);
    EXPECT_LE(a->Left(), panel->Width());
    EXPECT_EQ(a->Top(), RowRect(panel, a->Row()).Top);
    delete panel;
  }
}

// The limits would allow 60 px (40 to 100), but a bar alone in its row keeps its 100. With a
// second bar in the row the same request is granted.
TEST_F(DockPanelTest, ShorteningTheOnlyBarIsRefused) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  a->Constraints()->SetMinWidth(40);
  a->SetWidth(60);
  EXPECT_EQ(a->Width(), 100);
  TVivIzizEzu* b = Dock(panel);
  b->SetBounds(200, 1, b->Width(), b->Height());
  ASSERT_EQ(panel->Rows()->GetItem(0)->ToolBarCount(), 2);
  a->SetWidth(60);
  EXPECT_EQ(a->Width(), 60);
}

TEST_F(DockPanelTest, RowErrors) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  TVivIzizEzu* stranger = NewBar();
  int l = 5, w = 50;
  TRowCollectionItem* row = panel->Rows()->GetItem(0);
  // l and w go in by reference. The check after it shows that l is unchanged when the bar is not
  // in the row.
  EXPECT_EQ(Message([&] { row->SetToolBarLeftAndWidth(stranger, l, w); }), "Invalid ToolBar Index");
  EXPECT_EQ(l, 5);
  // The other orientation's call returns at once.
  EXPECT_EQ(Message([&] { row->SetToolBarTopAndHeight(stranger, l, w); }), "");
  // With one row only index 0 is valid: 1 is the row count, just past the end. A null bar is
  // ignored instead of being reported.
  for (int bad : {-1, 1, 7})
    EXPECT_EQ(Message([&] { panel->Rows()->MoveToolBarToRow(a, bad); }), "Invalid Row Index") << bad;
  EXPECT_EQ(Message([&] { panel->Rows()->MoveToolBarToRow(nullptr, 0); }), "");
  EXPECT_EQ(a->Row(), 0);
  EXPECT_EQ(Message([&] { panel->GetVivIzizEzus(1); }), "Index out of bounds in list read access");
}

// ---- visibility and leaving -------------------------------------------------------------
TEST_F(DockPanelTest, HidingShowingAndFreeing) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* a = Dock(panel);
  TVivIzizEzu* b = Dock(panel);
  ASSERT_EQ(panel->GetRowCount(), 2);
  b->SetVisible(false);
  EXPECT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(panel->HiddenToolBars()->IndexOf(b), 0);
  b->SetVisible(true);
  EXPECT_EQ(panel->GetRowCount(), 2);
  EXPECT_EQ(panel->HiddenToolBars()->Count(), 0);
  delete b;
  EXPECT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(panel->GetVivIzizEzuCount(), 1);
  a->SetParent(form);
  EXPECT_EQ(panel->GetRowCount(), 0);
  EXPECT_EQ(panel->GetVivIzizEzuCount(), 0);
  EXPECT_EQ(panel->Height(), 3);
}

// On a vertical panel a row runs from the bottom up, so a lone bar ends 2 px above the row's lower
// edge.
TEST_F(DockPanelTest, VerticalRowStartsAtTheFarEnd) {
  TDizDockPanel* panel = NewPanel(daLeft);
  // Built by hand because NewBar makes a lying bar with a pinned width. This one is 26 wide, 80
  // high and has no width limits.
  auto* bar = new TVivIzizEzu(form);
  bar->SetParent(form);
  bar->SetAutoSizeEx(false);
  bar->Constraints()->SetMinWidth(0);
  bar->Constraints()->SetMaxWidth(0);
  bar->SetBounds(0, 0, 26, 80);
  bar->SetParent(panel);
  EXPECT_FALSE(bar->Horizontal());
  const TRect r = RowRect(panel, 0);
  EXPECT_EQ(r, (TRect{1, 1, 28, panel->Height() - 1}));
  EXPECT_EQ(bar->Left(), 1);
  EXPECT_EQ(bar->Top() + bar->Height(), r.Bottom - 2);
  EXPECT_EQ(panel->Width(), 29);  // the row's right edge + the row margin
}

// ---- persistence ------------------------------------------------------------------------
TEST_F(DockPanelTest, PersistenceOffWritesNothing) {
  const auto dir = TestTempFolder() / "lorm_dock_persistence";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "dock.ini").string();
  {
    TDizDockPanel* panel = NewPanel();
    panel->Persistence()->SetLocation(plIniFile);
    panel->Persistence()->SetKey(ini);
    panel->Persistence()->SetSection("Dock");
    TVivIzizEzu* a = Dock(panel);
    a->SetName("A");
    // The panel saves when it goes only if its persistence is enabled, so this deletion must
    // create no file.
    delete panel;  // Enabled is off
    EXPECT_FALSE(std::filesystem::exists(ini));
  }
  TDizDockPanel* panel = NewPanel();
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetKey(ini);
  panel->Persistence()->SetSection("Dock");
  panel->Persistence()->SetEnabled(true);
  TVivIzizEzu* a = Dock(panel);
  // The stored keys are made of the bars' names, so both bars need one before saving.
  a->SetName("A");
  TVivIzizEzu* b = Dock(panel);
  b->SetName("B");
  panel->SaveToolBarsPosition();
  TIniFile f(ini);
  EXPECT_EQ(f.ReadInteger("Dock", "ToolBarCount", -1), 2);
  EXPECT_EQ(f.ReadInteger("Dock", "RowCount", -1), 2);
  EXPECT_EQ(f.ReadString("Dock", "Name1", ""), "A");
  // Names are numbered from 1 and rows from 0: B is Name2 and stands in row 1.
  EXPECT_EQ(f.ReadString("Dock", "Name2", ""), "B");
  EXPECT_EQ(f.ReadInteger("Dock", "B.Row", -1), 1);
  EXPECT_EQ(f.ReadInteger("Dock", "B.Visible", -1), 1);
  std::filesystem::remove_all(dir);
}

// A docked bar takes over location, key and enabled state from the panel, at docking and again at
// each later change. Only its section is its own, so what it stores does not mix with the panel's
// section in the same file.
TEST_F(DockPanelTest, DockedToolBarsFollowThePanelsPersistence) {
  TDizDockPanel* panel = NewPanel();
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetKey("layout.ini");
  panel->Persistence()->SetSection("Dock");
  TVivIzizEzu* bar = Dock(panel);
  EXPECT_EQ(bar->Persistence()->Location(), plIniFile);
  EXPECT_EQ(bar->Persistence()->Key(), "layout.ini");
  EXPECT_EQ(bar->Persistence()->Section(), "UnDockedVivIzizEzus");
  EXPECT_FALSE(bar->Persistence()->Enabled());
  // An enabled panel saves its layout when it goes: into the temporary directory, not
  // wherever the tests run.
  const std::string other = (TestTempFolder() / "lorm_dock_other.ini").string();
  panel->Persistence()->SetEnabled(true);
  panel->Persistence()->SetKey(other);
  EXPECT_TRUE(bar->Persistence()->Enabled());
  EXPECT_EQ(bar->Persistence()->Key(), other);
  // Assigning copies without a change notice.
  TPersistence copy(nullptr);
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  // Assign must copy the values without calling OnChange, which is set before the call so that a
  // notice would be counted.
  copy.Assign(panel->Persistence());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(copy.Key(), other);
  EXPECT_EQ(copy.Section(), "Dock");
  // Switched off before the file is removed; otherwise the panel would write it again when the
  // fixture frees it.
  panel->Persistence()->SetEnabled(false);
  std::filesystem::remove(other);
}

TEST_F(DockPanelTest, LoadingRestoresTheSavedRows) {
  const auto dir = TestTempFolder() / "lorm_dock_restore";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "dock.ini").string();
  {
    // The block ends the life of the ini object before the form is read, so the panel finds the
    // finished file.
    TIniFile f(ini);
    // Three rows stored, the middle one empty; "b2" differs from B2 only in case; Gone is
    // no tool bar of the form.
    const char* entries[][2] = {{"ToolBarCount", "3"}, {"RowCount", "3"},  {"Name1", "b2"},   {"b2.Row", "0"},
                                {"b2.Left", "3"},      {"Name2", "Gone"},  {"Gone.Row", "1"}, {"Name3", "B1"},
                                {"B1.Row", "2"},       {"B1.Left", "150"}, {"B1.Visible", "1"}};
    for (auto& e : entries) f.WriteString("Dock", e[0], e[1]);
  }
  const std::string extra = "    Persistence.Location = plIniFile\n    Persistence.Key = '" + ini +
                            "'\n    Persistence.Section = 'Dock'\n    Persistence.Enabled = True\n";
  // The form text puts B1 and B2 side by side at Top 1, with B1 first. The stored rows say
  // otherwise, so the results below show that the store wins over the design.
  ReadComponentFromText(DockForm(BarText("B1", 3, 1) + BarText("B2", 100, 1) + BarText("B3", 3, 40), extra), form);
  auto* panel = static_cast<TDizDockPanel*>(form->FindComponent("Dock"));
  auto* b1 = static_cast<TVivIzizEzu*>(form->FindComponent("B1"));
  auto* b2 = static_cast<TVivIzizEzu*>(form->FindComponent("B2"));
  auto* b3 = static_cast<TVivIzizEzu*>(form->FindComponent("B3"));
  ASSERT_TRUE(panel && b1 && b2 && b3);
  // The empty middle row went; B3, not named, got a row of its own after the named ones.
  ASSERT_EQ(panel->GetRowCount(), 3);
  EXPECT_EQ(b2->Row(), 0);
  // B1 was stored for row 2 and moves up to 1, because no bar was found for the row between.
  EXPECT_EQ(b1->Row(), 1);
  EXPECT_EQ(b3->Row(), 2);
  EXPECT_EQ(b1->Left(), 150);
  EXPECT_LT(b2->Top(), b1->Top());
  // A damaged store: huge counts neither hang nor make rows.
  {
    TIniFile f(ini);
    f.WriteString("Dock", "ToolBarCount", "2000000000");
    f.WriteString("Dock", "RowCount", "2000000000");
  }
  auto* again = new TDizDockPanel(form);
  // Copies the first panel's settings, so the second panel reads the same damaged section.
  again->Persistence()->Assign(panel->Persistence());
  again->SetParent(form);
  ASSERT_NO_THROW(again->LoadToolBarsPosition());
  // The limit is far below the stored count: rows come from bars that exist, not from the number
  // in the file.
  EXPECT_LE(again->GetRowCount(), 11);
  std::filesystem::remove_all(dir);
}

// Rows stored empty count for the rows, not against the tool bars: three rows with bars named
// for rows 0 and 2 end as two rows; a row index outside the stored rows loses no bar.
TEST_F(DockPanelTest, LoadingKeepsBarsOfRowsBeyondTheBarCount) {
  const auto dir = TestTempFolder() / "lorm_dock_rowcount";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "dock.ini").string();
  // Stored for row 2, B1 has an empty row above it and moves up to 1. The indexes 7 and -4 lie
  // outside the three stored rows, and B1 still gets the second row.
  struct Case {
    const char* secondRow;
    int rows, b1Row;
  } cases[] = {{"2", 2, 1}, {"7", 2, 1}, {"-4", 2, 1}};
  for (const Case& c : cases) {
    {
      TIniFile f(ini);
      const char* entries[][2] = {{"ToolBarCount", "2"}, {"RowCount", "3"}, {"Name1", "B2"}, {"B2.Row", "0"},
                                  {"Name2", "B1"},       {"B1.Row", c.secondRow}};
      // The same file is used for each case, with the same keys written again; only the value of
      // B1.Row differs.
      for (auto& e : entries) f.WriteString("Dock", e[0], e[1]);
    }
    const std::string extra = "    Persistence.Location = plIniFile\n    Persistence.Key = '" + ini +
                              "'\n    Persistence.Section = 'Dock'\n    Persistence.Enabled = True\n";
    // Each case reads into a form of its own, which has no owner and is deleted below. The names
    // B1 and B2 can therefore be used again.
    auto* host = new TForm(nullptr);
    ReadComponentFromText(DockForm(BarText("B1", 3, 1) + BarText("B2", 100, 1), extra), host);
    auto* panel = static_cast<TDizDockPanel*>(host->FindComponent("Dock"));
    auto* b1 = static_cast<TVivIzizEzu*>(host->FindComponent("B1"));
    auto* b2 = static_cast<TVivIzizEzu*>(host->FindComponent("B2"));
    ASSERT_TRUE(panel && b1 && b2);
    EXPECT_EQ(panel->GetRowCount(), c.rows) << c.secondRow;
    EXPECT_EQ(b2->Row(), 0) << c.secondRow;
    EXPECT_EQ(b1->Row(), c.b1Row) << c.secondRow;
    EXPECT_LT(b2->Top(), b1->Top()) << c.secondRow;
    // Without this, deleting the host would make the panel save its layout into the file once
    // more.
    panel->Persistence()->SetEnabled(false);
    delete host;
  }
  std::filesystem::remove_all(dir);
}

// ---- styler and painting ----------------------------------------------------------------
TEST_F(DockPanelTest, StylerLinkAndFlatDockColour) {
  TDizDockPanel* panel = NewPanel();
  TVivIzizEzu* bar = Dock(panel);
  // The bar has no styler of its own here and is told to follow its parent, so the styler set on
  // the panel applies to both.
  bar->SetParentStyler(true);
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  styler->SetToolBarStyle(bsOffice2007Luna);
  panel->SetToolBarStyler(styler);
  EXPECT_EQ(panel->StylerInForce(), styler);
  EXPECT_EQ(bar->StylerInForce(), styler);
  styler->DockColor()->SetColor(TColor(0x123456));
  // clNone as the end colour means no gradient: the dock is filled with the one colour, which
  // makes the expected pixel exact.
  styler->DockColor()->SetColorTo(clNone);
  panel->Repaint();
  TColor c = clNone;
  ASSERT_TRUE(panel->DockPixel(panel->Width() - 2, 0, true, c));
  EXPECT_EQ(c, TColor(0x123456));
  // A point outside the panel gives false rather than a colour.
  EXPECT_FALSE(panel->DockPixel(-1, 0, true, c));
  // The panel must notice that its styler is gone: its link becomes null, and it falls back to the
  // styler it holds itself.
  delete styler;
  EXPECT_EQ(panel->StylerInForce(), panel->InternalStyler());
  EXPECT_EQ(panel->ToolBarStyler(), nullptr);
}

// A panel paints only the part of it that is visible and invalid, and a tool bar asks it
// for single pixels: both must show what the panel drawn whole would show there, the
// gradient and the styler's picture placed over its full height.
TEST_F(DockPanelTest, PaintedAreasAndDockPixelsMatchTheDockDrawnWhole) {
  struct TCase {
    int formWidth, formHeight, bars, steps;
    VivIzizEzu::TGradientDirection direction;
    TBackGroundDisplay display;
    TRect invalid;  // then invalidated alone and painted again; empty for none
  };
  // The cases vary one thing at a time around 30 bars and 64 steps: few bars, a form higher than
  // wide, more steps than pixels, a horizontal gradient, and repainting only a part.
  const TCase cases[] = {
      {600, 300, 3, 64, VivIzizEzu::gdVertical, bdTile, {}},
      {600, 300, 30, 64, VivIzizEzu::gdVertical, bdTile, {}},             // rows far below the form
      {420, 700, 30, 64, VivIzizEzu::gdVertical, bdCenter, {0, 0, 0, 0}},
      {600, 300, 30, 100000, VivIzizEzu::gdVertical, bdStretch, {}},      // more bands than pixels
      {600, 300, 30, 40, VivIzizEzu::gdHorizontal, bdTile, {}},
      {600, 300, 30, 64, VivIzizEzu::gdVertical, bdTile, {90, 37, 301, 171}},
      {600, 300, 30, 7, VivIzizEzu::gdVertical, bdTile, {450, 0, 600, 40}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.formWidth) + "x" + std::to_string(c.formHeight) + ", " + std::to_string(c.bars) +
                 " bars, " + std::to_string(c.steps) + " steps, display " + std::to_string(int(c.display)));
    // Starts over with a form of the case's size. The form from the constructor is replaced, and
    // form points to the new one.
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, c.formWidth, c.formHeight);
    form->Show();
    auto* styler = new TVivIzizEzuOfficeStyler(form);
    styler->DockColor()->SetColor(TColor(0x102030));
    styler->DockColor()->SetColorTo(TColor(0xF0C050));
    styler->DockColor()->SetSteps(c.steps);
    styler->DockColor()->SetDirection(c.direction);
    TBitmap pic(7, 5);
    // Gives the small picture colours that change from pixel to pixel, so that a shift by a single
    // pixel shows. At x = 2, y = 3 the low byte is (74 + 273) & 0xFF = 91 and the next one is 2 *
    // 3 * 13 = 78.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) pic.Canvas()->SetPixel(x, y, TColor(((x * 37 + y * 91) & 0xFF) | (((x * y * 13) & 0xFF) << 8)));
    styler->SetBackGround(&pic);
    styler->SetBackGroundDisplay(c.display);
    TDizDockPanel* panel = NewPanel();
    panel->SetToolBarStyler(styler);
    int barsRight = 0;
    // Remembers the right edge of the widest-reaching bar. Window pixels are compared only to the
    // right of it, where the dock itself is visible.
    for (int i = 0; i < c.bars; ++i) barsRight = std::max(barsRight, Dock(panel, 60)->BoundsRect().Right);
    ASSERT_GT(panel->Height(), 2);
    HWND h = panel->Handle();
    (void)WindowPixel(h, 0, 0);  // everything pending painted
    if (c.invalid.Right > c.invalid.Left) {
      const RECT r{c.invalid.Left, c.invalid.Top, c.invalid.Right, c.invalid.Bottom};
      // Marks just this rectangle as invalid, so the next pixel read repaints that part alone. Had
      // it been marked before the first read, it would have been lost in the full painting.
      InvalidateRect(h, &r, FALSE);
    }
    // The dock drawn whole, as one image of the panel's size.
    const int w = panel->Width(), ht = panel->Height();
    TBitmap whole(w, ht);
    TCanvas* wc = whole.Canvas();
    // The comparison image is drawn in one go at the panel's full size: first the gradient, then
    // the styler's picture over it.
    DrawGradient(wc, styler->DockColor()->Color(), styler->DockColor()->ColorTo(), c.direction == VivIzizEzu::gdHorizontal,
                 TRect{0, 0, w, ht}, c.steps);
    DrawStylerBackGround(wc, styler, w, ht);
    // Window pixels can be read only down to the form's lower edge. DockPixel has no such limit
    // and is checked over the panel's full height.
    const int visible = std::min(ht, form->ClientHeight());
    int differ = 0;
    std::string first;
    // Counts the differences and keeps the first one, so a failure gives one message with a place
    // and two colours instead of thousands.
    auto check = [&](int x, int y, TColor got) {
      if (got == wc->GetPixel(x, y)) return;
      if (differ++ == 0) first = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(got) + " " + std::to_string(wc->GetPixel(x, y));
    };
    // Takes every fifth column, but each single one close to the right edge, where a gradient or
    // tile cut off wrongly would show.
    for (int y = 0; y < visible; ++y)
      for (int x = barsRight + 2; x < w; x += (x < w - 4 ? 5 : 1)) check(x, y, TColor(WindowPixel(h, x, y)));
    // Reads each of the first and last rows of pixels, about 40 at either end, and every
    // thirteenth between them, which keeps the tall panels quick to check.
    for (int y = 0; y < ht; y += (y < 40 || y > ht - 40 ? 1 : 13))
      for (int x = 0; x < w; x += 11) {
        TColor got = clNone;
        ASSERT_TRUE(panel->DockPixel(x, y, true, got));
        check(x, y, got);
      }
    EXPECT_EQ(differ, 0) << "first at " << first;
  }
}

// A panel taller than the largest image (rows or a locked height past 32,767 px) paints
// and answers for its pixels like any other, the bands placed over its full height.
TEST_F(DockPanelTest, PanelTallerThanAnImagePaintsAndAnswersPixels) {
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  styler->DockColor()->SetColor(clBlack);
  styler->DockColor()->SetColorTo(TColor(0x00C800));
  // Two steps make two bands of 20,000 px each on a panel 40,000 px high, so a pixel tells at once
  // which band it belongs to.
  styler->DockColor()->SetSteps(2);
  styler->DockColor()->SetDirection(VivIzizEzu::gdVertical);
  TDizDockPanel* panel = NewPanel();
  panel->SetToolBarStyler(styler);
  Dock(panel);
  // Locked so that the height set next stays; otherwise the panel would take its height from its
  // single row.
  panel->SetLockHeight(true);
  panel->SetHeight(40000);
  ASSERT_EQ(panel->Height(), 40000);
  // The first band covers the top half, the second (half the way to the end colour) the rest.
  EXPECT_EQ(WindowPixel(panel->Handle(), panel->Width() - 2, 100), COLORREF(0));
  TColor c = clNone;
  ASSERT_TRUE(panel->DockPixel(panel->Width() - 2, 100, true, c));
  EXPECT_EQ(c, clBlack);
  ASSERT_TRUE(panel->DockPixel(panel->Width() - 2, 39990, true, c));
  // The second band is half way from black to the end colour: 0xC8 is 200, half of it is 100,
  // which is 0x64.
  EXPECT_EQ(c, TColor(0x006400));
  // Valid rows of pixels run from 0 to 39,999, so 40,000 is the first one outside.
  EXPECT_FALSE(panel->DockPixel(0, 40000, true, c));
}

// ---- reading many bars ------------------------------------------------------------------
// A stored dock panel of Bars tool bars of captioned buttons, designed in rows of four with
// bars that overlap or leave gaps, so that reading pushes, shrinks and moves them between
// rows; the layout read back as "row,left,top,width,height" per bar in load order.
std::string ReadBarsLayout(TForm* form, const std::string& align, int Bars) {
  // Writes the form as text, reads it, and turns the result into one string, so that a whole
  // layout is compared in a single check.
  std::string t = "object F: TForm\n  Width = 640\n  Height = 480\n  object Dock: TDizDockPanel\n    Width = 640\n"
                  "    Height = 2\n    Align = " + align + "\n";
  for (int i = 0; i < Bars; ++i) {
    const std::string n = std::to_string(i);
    // The bars stand 140 px apart in rows of four, shifted by up to 59 px along and 4 px across.
    // Bar 1 is designed at 140 + 37 = 177 along and 1 + 11 % 5 = 2 across; read at the top edge it
    // ends at 177,1, level with its row.
    const int along = (i % 4) * 140 + (i * 37) % 60, across = 1 + (i / 4) * 27 + (i * 11) % 5;
    // On a vertical panel the two values change places: the distance along the row becomes Top.
    const bool horz = align == "daTop" || align == "daBottom";
    t += "    object T" + n + ": TVivIzizEzu\n      Left = " + std::to_string(horz ? along : across) +
         "\n      Top = " + std::to_string(horz ? across : along) + "\n";
    // A bar gets one to three buttons with captions of one to seven letters, so the bars differ in
    // length and some no longer fit where they were designed.
    for (int k = 0; k <= i % 3; ++k)
      t += "      object B" + n + "_" + std::to_string(k) + ": TVivIzizEzuButton\n        Caption = '" +
           std::string(static_cast<size_t>(1 + (i + k) % 7), 'w') + "'\n        ShowCaption = True\n      end\n";
    t += "    end\n";
  }
  ReadComponentFromText(t + "  end\nend\n", form);
  std::string out;
  for (int i = 0; i < Bars; ++i) {
    auto* b = static_cast<TVivIzizEzu*>(form->FindComponent("T" + std::to_string(i)));
    // A bar that was not made gives a text that matches no layout, so the test fails with its name
    // instead of using a null pointer.
    if (!b) return "missing T" + std::to_string(i);
    out += std::to_string(b->Row()) + "," + std::to_string(b->Left()) + "," + std::to_string(b->Top()) + "," +
           std::to_string(b->Width()) + "," + std::to_string(b->Height()) + " ";
  }
  auto* panel = static_cast<TDizDockPanel*>(form->FindComponent("Dock"));
  // The row count and the panel's size close the text, so a change in either fails the comparison
  // even if the bars stand right.
  return out + "rows " + std::to_string(panel->GetRowCount()) + " size " + std::to_string(panel->Width()) + "x" +
         std::to_string(panel->Height());
}

// Every bar's row and place after reading is the layout the rows have always produced;
// the larger forms are compared by a digest of the same text.
TEST_F(DockPanelTest, ReadingManyBarsKeepsTheirRowsAndPlaces) {
  struct TCase {
    const char* Align;
    int Bars;
    const char* Layout;
  };
  // The 14-bar layouts are written out, so a failure shows which bar moved. Each group is row,
  // left, top, width, height: "0,177,1,79,26" is bar 1. The top and bottom edges give the same
  // text.
  const TCase cases[] = {
      {"daTop", 14,
       "0,3,1,39,26 0,177,1,79,26 0,294,1,143,26 0,471,1,63,26 1,331,28,127,26 "
       "1,3,28,159,26 1,171,28,87,26 1,260,28,63,26 2,309,55,119,26 2,430,55,55,26 "
       "2,3,55,111,26 2,116,55,191,26 3,24,82,79,26 3,141,82,103,26 rows 4 size 632x109"},
      {"daLeft", 14,
       "0,1,3,27,39 0,1,154,27,79 0,1,235,27,143 0,1,380,27,63 1,29,316,27,127 "
       "1,29,3,27,159 1,29,164,27,87 1,29,253,27,61 2,57,267,27,119 2,57,388,27,55 "
       "2,57,3,27,111 2,57,116,27,149 3,85,24,27,79 3,85,141,27,103 rows 4 size 114x446"},
      {"daBottom", 14,
       "0,3,1,39,26 0,177,1,79,26 0,294,1,143,26 0,471,1,63,26 1,331,28,127,26 "
       "1,3,28,159,26 1,171,28,87,26 1,260,28,63,26 2,309,55,119,26 2,430,55,55,26 "
       "2,3,55,111,26 2,116,55,191,26 3,24,82,79,26 3,141,82,103,26 rows 4 size 632x109"},
      {"daTop", 120, "2a335ac4fe2fb0c"},
      {"daLeft", 120, "e06ad85acbf5ba34"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Align) + " " + std::to_string(c.Bars));
    TForm* f = nullptr;
    // Each case reads into a new form and deletes it afterwards, since the names T0, T1 and so on
    // come back in the next case.
    Application->CreateForm(f);
    std::string layout = ReadBarsLayout(f, c.Align, c.Bars);
    delete f;
    // The limit lies between the two sizes used, so 14 bars are compared as text and 120 by their
    // digest.
    if (c.Bars > 20) {
      uint64_t h = 1469598103934665603ull;  // FNV-1a
      // Each byte is mixed in by exclusive or and then a multiplication. The type is unsigned, so
      // the product wraps around in a defined way and the result is the same on each run.
      for (unsigned char ch : layout) h = (h ^ ch) * 1099511628211ull;
      char digest[20];
      // A 64-bit value has at most 16 hex digits, which fit into the 20 bytes with the closing
      // zero. Leading zeros are not printed, which is why one expected digest has 15 digits.
      std::snprintf(digest, sizeof digest, "%llx", static_cast<unsigned long long>(h));
      layout = digest;
    }
    EXPECT_EQ(layout, c.Layout);
  }
}

}  // namespace
