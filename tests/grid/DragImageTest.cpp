// The drag image of the grid's own column and row moves (a picture of the moved column or
// row following the mouse while its header is dragged) and the look's gradient on the move
// button.
#include <cstdlib>
#include <string>

#include "GridTestSupport.h"
#include "grid/RavIze.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinUser.h"

namespace {

class DragImageTest : public GridTest {
protected:
  DragImageTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    FillCoordinates();
    grid->SetOptions(grid->Options() + goColMoving + goRowMoving);
    grid->EnhRowColMove = true;
    grid->HandleNeeded();
    grid->Repaint();
  }
  void MoveTo(int X, int Y) { robot.MoveTo(grid->Handle(), X, Y); }
  // Presses at From (client) and moves the mouse in two steps to To.
  void PressAndMove(TPoint From, TPoint To) {
    Headless().Advance(600);  // no double click with the press before
    robot.MoveTo(grid->Handle(), From.X, From.Y);
    robot.MouseDown(grid->Handle(), From.X, From.Y);
    MoveTo((From.X + To.X) / 2, (From.Y + To.Y) / 2);
    MoveTo(To.X, To.Y);
  }
  static RECT WindowRect(TForm* F) {
    RECT r{};
    GetWindowRect(F->Handle(), &r);
    return r;
  }
  static TBitmap* Picture(TForm* F) {
    for (int i = 0; i < F->ControlCount(); ++i)
      if (auto* image = dynamic_cast<TImage*>(F->Controls(i))) return image->Picture()->Bitmap();
    return nullptr;
  }
  TRobot robot;
};

TEST_F(DragImageTest, ColumnMoveShowsThePictureOfTheColumnUnderTheMouseUntilTheUp) {
  ASSERT_TRUE(grid->DragDropSettings()->ShowCells);
  const TRect from = grid->CellRect(1, 0), to = grid->CellRect(3, 0);
  const int y = (from.Top + from.Bottom) / 2;
  PressAndMove(TPoint{from.Left + 10, y}, TPoint{to.Left + 10, y});
  ASSERT_EQ(grid->GridState(), gsColMoving);
  TForm* image = grid->DragImageForm();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(IsWindowVisible(image->Handle()));
  EXPECT_FALSE(grid->PopupButton()->Visible());  // the picture replaces the button
  EXPECT_EQ(image->AlphaBlendValue(), 192);
  // The whole visible column from its header down, held where the header was taken.
  const TRect last = grid->CellRect(1, grid->TopRow() + grid->VisibleRowCount() - 1);
  const RECT r = WindowRect(image);
  EXPECT_EQ(r.right - r.left, from.Right - from.Left + 1);
  EXPECT_EQ(r.bottom - r.top, last.Bottom - from.Top + 1);
  const TPoint at = grid->ClientToScreen(TPoint{to.Left, to.Top});
  EXPECT_EQ(r.left, at.X);
  EXPECT_EQ(r.top, at.Y);
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR")) {
    SaveWindowPng(image->Handle(), std::string(dir) + "/drag-image-column.png");
    SaveWindowPng(form->Handle(), std::string(dir) + "/drag-image-form.png");
  }
  // Made once: the next move moves the same picture.
  MoveTo(to.Left + 14, y + 1);
  EXPECT_EQ(grid->DragImageForm(), image);
  EXPECT_EQ(WindowRect(image).left, at.X + 4);
  robot.MouseUp(grid->Handle(), to.Left + 14, y + 1);
  EXPECT_EQ(grid->DragImageForm(), nullptr);
  EXPECT_EQ(grid->Cells(3, 0), "1:0");  // the move itself still happens
}

TEST_F(DragImageTest, RowMovePictureShowsTheRowAndWithoutShowCellsTheButtonShows) {
  const TRect from = grid->CellRect(0, 2), to = grid->CellRect(0, 4);
  const int x = (from.Left + from.Right) / 2;
  PressAndMove(TPoint{x, from.Top + 5}, TPoint{x, to.Top + 5});
  ASSERT_EQ(grid->GridState(), gsRowMoving);
  TForm* image = grid->DragImageForm();
  ASSERT_NE(image, nullptr);
  const TRect end = grid->CellRect(grid->LeftCol() + grid->VisibleColCount() - 1, 2);
  EXPECT_EQ(image->Width(), end.Right - from.Left + 1);
  EXPECT_EQ(image->Height(), from.Bottom - from.Top + 1);
  // The picture is the row as drawn: its first pixels are those of row 2's header.
  TBitmap shot;
  shot.SetWidth(grid->Width());
  shot.SetHeight(grid->Height());
  grid->PaintTo(shot.Canvas()->GetHandle(), 0, 0);
  TBitmap* pic = Picture(image);
  ASSERT_NE(pic, nullptr);
  for (int dx : {3, 20, 40})
    EXPECT_EQ(pic->Canvas()->GetPixel(dx, 4), shot.Canvas()->GetPixel(from.Left + 1 + dx, from.Top + 5)) << dx;
  robot.MouseUp(grid->Handle(), x, to.Top + 5);
  EXPECT_EQ(grid->DragImageForm(), nullptr);

  // Without ShowCells there is no picture and the move button shows the header instead.
  grid->DragDropSettings()->ShowCells = false;
  PressAndMove(TPoint{x, from.Top + 5}, TPoint{x, to.Top + 5});
  EXPECT_EQ(grid->DragImageForm(), nullptr);
  EXPECT_TRUE(grid->PopupButton()->Visible());
  robot.MouseUp(grid->Handle(), x, to.Top + 5);
  EXPECT_FALSE(grid->PopupButton()->Visible());
}

TEST_F(DragImageTest, MoveButtonTakesTheGradientOfTheLook) {
  grid->DragDropSettings()->ShowCells = false;
  struct Case {
    TGridLook Look;
    bool Pair, Mirror;
  } cases[] = {{glXP, true, false}, {glZAD, true, false}, {glVista, true, true}, {glStandard, false, false},
               {glOffice2007, false, false}};
  const TRect from = grid->CellRect(1, 0), to = grid->CellRect(3, 0);
  const int y = (from.Top + from.Bottom) / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Look));
    grid->SetLook(c.Look);
    TControlLook* l = grid->ControlLook();
    l->SetFixedGradientFrom(0x102030);
    l->SetFixedGradientTo(0x405060);
    l->SetFixedGradientMirrorFrom(0x708090);
    l->SetFixedGradientMirrorTo(0xA0B0C0);
    PressAndMove(TPoint{from.Left + 10, y}, TPoint{to.Left + 10, y});
    TPopupButton* b = grid->PopupButton();
    ASSERT_TRUE(b->Visible());
    EXPECT_EQ(b->GradFrom(), c.Pair ? TColor(0x102030) : clNone);
    EXPECT_EQ(b->GradTo(), c.Pair ? TColor(0x405060) : clNone);
    EXPECT_EQ(b->GradMirrorFrom(), c.Mirror ? TColor(0x708090) : clNone);
    EXPECT_EQ(b->GradMirrorTo(), c.Mirror ? TColor(0xA0B0C0) : clNone);
    robot.MouseUp(grid->Handle(), from.Left + 10, y);  // back where it was: nothing moves
  }
  EXPECT_EQ(grid->Cells(1, 0), "1:0");
}

}  // namespace
