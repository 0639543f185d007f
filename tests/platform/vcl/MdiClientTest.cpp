// Tests of the multiple-document frame: the client window in the frame's free area, its
// children in activation order, maximizing, the next child, and Ctrl+F4 / Ctrl+F6.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MdiClient.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

namespace {

// Checks an MDI frame on the headless back end by comparing two views of the same state: what the
// client window answers to window messages, and what the frame's own properties report. The
// fixture shows the frame as the application's main form before a test body runs. Tests then add
// children, the newest of which becomes active, and send messages or key events that change the
// active child or its window state. Frame and children are created without an owner, so the
// fixture frees them, children first.
class MdiClientTest : public ::testing::Test {
protected:
  MdiClientTest() {
    Application->Restart();
    frame = new TForm(nullptr);
    frame->SetFormStyle(fsMDIForm);
    Application->SetMainForm(frame);
    frame->SetBounds(20, 20, 600, 400);
    frame->Show();
  }
  // A test that deletes a child itself must also take it out of the vector, or it would be deleted
  // twice here.
  ~MdiClientTest() override {
    for (TForm* c : children) delete c;
    delete frame;
    Application->Restart();
  }
  TForm* Child(const std::string& Caption) {
    auto* c = new TForm(nullptr);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(Caption);
    c->SetBounds(10, 10, 200, 150);
    c->Show();
    children.push_back(c);
    return c;
  }
  HWND Active(BOOL* Maximized = nullptr) {
    // The active child's handle is the message result; the maximized flag comes back through the
    // pointer in lParam, which may be null when a test needs only the handle.
    return HWND(SendMessage(frame->ClientHandle(), WM_MDIGETACTIVE, 0, LPARAM(Maximized)));
  }
  // Declared first, so the headless back end exists before the constructor body creates a form and
  // outlives the other members.
  THeadlessScope scope;
  TForm* frame = nullptr;
  std::vector<TForm*> children;
  TRobot robot;
};

TEST_F(MdiClientTest, TheClientFillsWhatTheAlignedControlsLeaveAndHoldsTheChildren) {
  auto* top = new TPanel(frame);
  top->SetParent(frame);
  top->SetAlign(alTop);
  top->SetHeight(30);
  HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  char name[32]{};
  GetClassName(client, name, sizeof name);
  EXPECT_STREQ(name, "MDICLIENT");
  RECT r, fr;
  GetWindowRect(client, &r);
  GetClientRect(frame->Handle(), &fr);
  // GetWindowRect answers in screen coordinates, so the point just below the 30-pixel panel is
  // converted before comparing.
  POINT origin{0, 30};
  ClientToScreen(frame->Handle(), &origin);
  EXPECT_EQ(r.top, origin.y);
  EXPECT_EQ(r.bottom - r.top, fr.bottom - 30);

  TForm* a = Child("a");
  TForm* b = Child("b");
  EXPECT_EQ(GetParent(a->Handle()), client);
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), b);  // the last shown is active
  EXPECT_EQ(frame->MDIChildren(0), b);
  EXPECT_EQ(frame->MDIChildren(1), a);
  EXPECT_THROW(frame->MDIChildren(2), EListError);
  delete b;
  // b was added last, so this drops exactly the pointer just freed.
  children.pop_back();
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
}

TEST_F(MdiClientTest, MaximizeRestoreAndTheMaximizedFlag) {
  TForm* a = Child("a");
  TForm* b = Child("b");
  // Starts as TRUE so that the FALSE expected below proves the message wrote the flag.
  BOOL maximized = TRUE;
  EXPECT_EQ(Active(&maximized), b->Handle());
  EXPECT_FALSE(maximized);
  SendMessage(frame->ClientHandle(), WM_MDIMAXIMIZE, WPARAM(b->Handle()), 0);
  EXPECT_EQ(Active(&maximized), b->Handle());
  EXPECT_TRUE(maximized);
  EXPECT_EQ(b->WindowState(), wsMaximized);
  // The maximized child's client area fills the client window; its frame lies outside it,
  // also after the frame is resized.
  auto fills = [&] {
    RECT cr, bc, br;
    GetClientRect(frame->ClientHandle(), &cr);
    GetClientRect(b->Handle(), &bc);
    GetWindowRect(b->Handle(), &br);
    POINT origin{0, 0};
    MapWindowPoints(b->Handle(), frame->ClientHandle(), &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(bc.right, cr.right);
    EXPECT_EQ(bc.bottom, cr.bottom);
    EXPECT_GT(br.right - br.left, cr.right);
    EXPECT_GT(br.bottom - br.top, cr.bottom + GetSystemMetrics(SM_CYCAPTION));
  };
  fills();
  // The frame shrinks by 50 by 30, and the second check measures against the client window's new
  // size.
  frame->SetBounds(frame->Left(), frame->Top(), frame->Width() - 50, frame->Height() - 30);
  fills();
  // Activating another child hands the maximized state over.
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, WPARAM(a->Handle()), 0);
  EXPECT_EQ(Active(&maximized), a->Handle());
  EXPECT_TRUE(maximized);
  EXPECT_EQ(b->WindowState(), wsNormal);
  SendMessage(frame->ClientHandle(), WM_MDIRESTORE, WPARAM(a->Handle()), 0);
  Active(&maximized);
  EXPECT_FALSE(maximized);
  // A window that is not a child is ignored.
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, WPARAM(frame->Handle()), 0);
  EXPECT_EQ(Active(), a->Handle());
}

TEST_F(MdiClientTest, NextAndPreviousCycleThroughTheChildren) {
  TForm* a = Child("a");
  TForm* b = Child("b");
  TForm* c = Child("c");  // order now c, b, a
  // The active child goes behind the others: c, b, a becomes b, a, c, then a, c, b, then c, b, a
  // again. A last parameter of 1 goes backwards, from c to a.
  SendMessage(frame->ClientHandle(), WM_MDINEXT, 0, 0);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  SendMessage(frame->ClientHandle(), WM_MDINEXT, 0, 0);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  SendMessage(frame->ClientHandle(), WM_MDINEXT, 0, 0);
  EXPECT_EQ(frame->ActiveMDIChild(), c);
  SendMessage(frame->ClientHandle(), WM_MDINEXT, 0, 1);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
}

TEST_F(MdiClientTest, CtrlF6MovesOnAndCtrlF4ClosesTheActiveChild) {
  TForm* a = Child("a");
  TForm* b = Child("b");
  // The message carries only the key code. Ctrl is held down through the robot, which is why the
  // same F6 message is refused at the end, once the key is up.
  TMessage m{WM_KEYDOWN, VK_F6, 0, 0};
  robot.KeyDown(VK_CONTROL);
  EXPECT_TRUE(b->IsShortCut(m));
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  m.WParam = VK_F4;
  EXPECT_TRUE(frame->IsShortCut(m));
  robot.KeyUp(VK_CONTROL);
  // A child closes to a minimized window, as its default close action says.
  EXPECT_EQ(a->WindowState(), wsMinimized);
  m.WParam = VK_F6;
  EXPECT_FALSE(frame->IsShortCut(m));  // no Ctrl held
}

}  // namespace
