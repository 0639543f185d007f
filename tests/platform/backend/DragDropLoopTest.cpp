// The modal drag loop on the headless back end: the target under the pointer found up the
// parents, the source's answers, Escape, the feedback cursor and a handler's exception.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/OleDragDrop.h"

namespace {

// Base for the COM stubs below: it adds a reference count to interface I. The count starts at 1
// for the code that called new, so that code owes one Release, and the Release that brings it to 0
// deletes the object.
template <class I>
struct Ref : I {
  std::atomic<ULONG> N{1};
  HRESULT QueryInterface(REFIID, void** o) override {
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++N; }
  ULONG Release() override {
    ULONG n = --N;
    if (!n) delete this;
    return n;
  }
};

// A data object that offers no format at all. The loop only has to hand it to the target, and
// these tests look at effects and calls, not at content.
struct Data : Ref<IDataObject> {
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** e) override {
    *e = nullptr;
    return E_NOTIMPL;
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

struct Source : Ref<IDropSource> {
  std::vector<DWORD> Feedback;
  // Escape is asked about first, so it cancels even while the button is down. Otherwise the drag
  // goes on as long as the left button is held, and its release means drop.
  HRESULT QueryContinueDrag(BOOL esc, DWORD keys) override {
    if (esc) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Records the effect of each call, then leaves the choice of cursor to the loop, which the tests
  // read back with LastDragDropCursor.
  HRESULT GiveFeedback(DWORD e) override {
    Feedback.push_back(e);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

struct Target : Ref<IDropTarget> {
  // One letter for each call, in order: E enter, o over, c over with Ctrl held, L leave, D drop.
  std::string Log;
  // Mask laid over the effects offered. Run offers copy and move, 1 | 2 = 3, so with copy as the
  // answer 3 & 1 leaves 1; with DROPEFFECT_NONE nothing is left.
  DWORD Answer = DROPEFFECT_COPY;
  bool Throw = false;
  HRESULT DragEnter(IDataObject*, DWORD, POINT, DWORD* e) override {
    Log += "E";
    *e &= Answer;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINT, DWORD* e) override {
    Log += (keys & MK_CONTROL) ? "c" : "o";
    *e &= Answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    Log += "L";
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD, POINT, DWORD* e) override {
    Log += "D";
    // Thrown after the D is logged and before the effect is narrowed, so the exception has to
    // travel out through the drag loop.
    if (Throw) throw std::runtime_error("drop failed");
    *e &= Answer;
    return S_OK;
  }
};

class DragLoopTest : public ::testing::Test {
protected:
  DragLoopTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(50, 50, 400, 300);
    form->Show();
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(200, 10, 150, 150);
    // Lies inside the panel and never gets a target of its own, so a pointer over it finds one
    // only by going up to the parent.
    inner = new TPanel(form);
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 50, 50);
    form->HandleNeeded();
    inner->HandleNeeded();
    data = new Data;
    source = new Source;
    target = new Target;
    // The registration takes a reference of its own, which makes the target's count 2 beside the
    // fixture's 1.
    EXPECT_EQ(RegisterDragDrop(panel->Handle(), target), S_OK);
  }
  ~DragLoopTest() override {
    // Must come while the panel's window still exists, so before Restart. It gives back the
    // registration's reference, and the Release calls after it give back the fixture's own.
    RevokeDragDrop(panel->Handle());
    target->Release();
    source->Release();
    data->Release();
    Application->Restart();
  }
  // Presses at (20, 20) of the form, queues moves to the inner panel's middle (screen
  // point), the keys, the release; then runs the loop over that input.
  HRESULT Run(DWORD& effect, bool escape = false, bool ctrl = false) {
    // Processed at once, so the button is already down when the loop starts. The point lies on the
    // bare form, outside the panel, so the drag has to enter the target by moving.
    robot.MouseDown(form->Handle(), 20, 20);
    // From here on the input stays queued, for DoDragDrop to read in its own loop.
    robot.AutoProcess = false;
    const TPoint p = inner->ClientToScreen(TPoint{25, 25});
    robot.MoveTo(nullptr, p.X, p.Y);
    if (ctrl) robot.KeyDown(VK_CONTROL);
    // Queued ahead of the mouse release, so the source sees Escape while the button is still held
    // and answers cancel instead of drop.
    if (escape) robot.KeyDown(VK_ESCAPE);
    robot.MouseUp(nullptr, p.X, p.Y);
    if (escape) robot.KeyUp(VK_ESCAPE);
    if (ctrl) robot.KeyUp(VK_CONTROL);
    robot.AutoProcess = true;
    return DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  }
  THeadlessScope scope;
  TRobot robot;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TPanel* inner = nullptr;
  Data* data = nullptr;
  Source* source = nullptr;
  Target* target = nullptr;
};

TEST_F(DragLoopTest, TheTargetOfAParentTakesTheDrop) {
  DWORD effect = 0;
  // The fixture has registered this window already. The second attempt is refused and must not add
  // a reference, or the count at the end would not be 2.
  EXPECT_EQ(RegisterDragDrop(panel->Handle(), target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(Run(effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(target->Log.substr(0, 1), "E");
  EXPECT_EQ(target->Log.back(), 'D');
  EXPECT_EQ(source->Feedback.back(), DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(LastDragDropCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(target->N.load(), 2u);  // the loop gave back its references
}

TEST_F(DragLoopTest, CtrlChangesTheKeysAndEscapeCancelsWithLeave) {
  // Starts as a value the loop would not give, so the check for DROPEFFECT_NONE shows that a
  // cancelled drag writes the result.
  DWORD effect = 7;
  EXPECT_EQ(Run(effect, true, true), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  EXPECT_NE(target->Log.find('c'), std::string::npos);
  EXPECT_EQ(target->Log.back(), 'L');
  EXPECT_EQ(target->Log.find('D'), std::string::npos);
}

TEST_F(DragLoopTest, ATargetThatRefusesGetsLeaveAndTheDragIsCancelled) {
  target->Answer = DROPEFFECT_NONE;
  DWORD effect = 0;
  // The source still answers drop on the release, but with no effect agreed the loop calls
  // DragLeave instead of Drop and reports a cancel.
  EXPECT_EQ(Run(effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(target->Log.back(), 'L');
  EXPECT_EQ(LastDragDropCursor(), LoadCursor(nullptr, IDC_NO));
}

TEST_F(DragLoopTest, AnExceptionOfTheTargetLeavesNoDragBehind) {
  target->Throw = true;
  DWORD effect = 0;
  EXPECT_THROW(Run(effect), std::runtime_error);
  EXPECT_FALSE(DragDropActive());
  EXPECT_EQ(GetCapture(), nullptr);
  target->Throw = false;
  target->Log.clear();
  // A second full drag on the same fixture shows that the exception left no state that blocks or
  // spoils the next one.
  EXPECT_EQ(Run(effect), DRAGDROP_S_DROP);
}

TEST(DragDropArgs, MissingArgumentsAndUnknownWindows) {
  DWORD e = 0;
  EXPECT_EQ(DoDragDrop(nullptr, nullptr, 1, &e), E_INVALIDARG);
  EXPECT_EQ(RevokeDragDrop(nullptr), DRAGDROP_E_NOTREGISTERED);
}

}  // namespace
