// Tests of the data-aware tool bar button: enable rules by data state, confirmation,
// the built-in pictures.
#include <gtest/gtest.h>

#include "platform/rtl/MessageService.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuDBButton.h"

namespace {
using namespace VivIzizEzu;

// Checks the data-aware tool bar button against a data set held in memory by the form: when each
// kind of button is enabled, what the delete question does and which pictures a button carries.
// Make() ties a button to src, which points at ds, so the tests change ds and expect the buttons
// to follow without another call. The form owns all of these objects.
class DBButtonTest : public ::testing::Test {
protected:
  DBButtonTest() {
    Application->Restart();
    Application->CreateForm(form);
    ds = new TDataSet(form);
    src = new TDataSource(form);
    src->SetDataSet(ds);
  }
  ~DBButtonTest() override { Application->Restart(); }
  TDBVivIzizEzuButton* Make(TDBButtonType T) {
    auto* b = new TDBVivIzizEzuButton(form);
    b->SetDBButtonType(T);
    b->SetDataSource(src);
    return b;
  }
  TForm* form = nullptr;
  TDataSet* ds = nullptr;
  TDataSource* src = nullptr;
};

TEST_F(DBButtonTest, EnabledByDataState) {
  std::vector<TDBVivIzizEzuButton*> b;
  // Makes one button of each of the eleven kinds, so a character's place in the string below is
  // the button's kind counted from dbtFirst.
  for (int t = dbtFirst; t <= dbtRefresh; ++t) b.push_back(Make(static_cast<TDBButtonType>(t)));
  auto enabled = [&] {
    std::string s;
    for (auto* x : b) s += x->Enabled() ? '1' : '0';
    return s;
  };
  // Closed: every button off.
  EXPECT_EQ(enabled(), "00000000000");
  // Empty: First, Prior, Next, Last, Delete, Edit off (order First..Refresh).
  ds->Open();
  EXPECT_EQ(enabled(), "00001100001");
  ds->AppendRecord({{"a", "1"}});
  ds->AppendRecord({{"a", "2"}});
  ds->First();
  // On the first of two records First and Prior are off, and so are Post and Cancel, as nothing is
  // being edited.
  EXPECT_EQ(enabled(), "00111111001");
  // Editing: only Post and Cancel.
  ds->Edit();
  EXPECT_EQ(enabled(), "00000000110");
  ds->Cancel();
  // Read-only: Insert, Append, Delete, Edit off.
  ds->SetReadOnly(true);
  ds->Next();
  // Next has moved to the second and last record, yet the buttons Next and Last stay on: the end
  // counts as reached only after a move past the last record.
  EXPECT_EQ(enabled(), "11110000001");
  ds->Close();
  EXPECT_EQ(enabled(), "00000000000");
}

TEST_F(DBButtonTest, EnabledFromOutsideIsReevaluated) {
  ds->Open();
  ds->AppendRecord({{"a", "1"}});
  ds->AppendRecord({{"a", "2"}});
  ds->First();
  auto* prior = Make(dbtPrior);
  EXPECT_FALSE(prior->Enabled());
  // On the first record Prior has nowhere to go, so the button works out its state again and the
  // outside value does not last.
  prior->SetEnabled(true);
  EXPECT_FALSE(prior->Enabled());
  // Only drEvent: enabled unless the event says otherwise.
  prior->SetDisableControl(TDBBDisableControls{drEvent});
  bool answer = false;
  // The handler reads answer by reference. Changing answer notifies nobody, so UpdateEnabled has
  // to be called after each change.
  prior->OnGetEnabled = [&](TObject*, bool& E) { E = answer; };
  prior->UpdateEnabled();
  EXPECT_FALSE(prior->Enabled());
  answer = true;
  prior->UpdateEnabled();
  EXPECT_TRUE(prior->Enabled());
}

TEST_F(DBButtonTest, DeleteAsksWithOkAndCancel) {
  ds->Open();
  ds->AppendRecord({{"a", "1"}});
  auto* del = Make(dbtDelete);
  EXPECT_EQ(del->ConfirmActionString(), "Delete record?");
  del->SetConfirmAction(true);
  // The first answer is Cancel and must keep the record; the same button clicked again with OK
  // removes it.
  TMessageBoxRecorder boxes(IDCANCEL);
  del->Click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Text, "Delete record?");
  EXPECT_EQ(boxes.Shown()[0].Flags & MB_TYPEMASK, MB_OKCANCEL);
  EXPECT_EQ(ds->RecordCount(), 1);
  boxes.SetAnswer(IDOK);
  del->Click();
  EXPECT_EQ(ds->RecordCount(), 0);
}

TEST_F(DBButtonTest, PicturesAndStoredPicture) {
  auto* ins = Make(dbtInsert);
  auto* app = Make(dbtAppend);
  ASSERT_EQ(ins->Glyph()->GetWidth(), 13);
  EXPECT_EQ(ins->Glyph()->GetHeight(), 13);
  // Pixel (6, 6) is the middle of the 13 x 13 picture. Insert and Append agree there.
  EXPECT_EQ(ins->Glyph()->Canvas()->GetPixel(6, 6), app->Glyph()->Canvas()->GetPixel(6, 6));
  EXPECT_EQ(ins->Glyph()->Canvas()->GetPixel(6, 6), clBlack);
  EXPECT_EQ(ins->GlyphDisabled()->Canvas()->GetPixel(6, 6), clSilver);
  EXPECT_EQ(ins->Glyph()->Canvas()->GetPixel(0, 0), clWhite);
  // A stored picture clears the glyphs at load.
  TBitmap pic(4, 4);
  ins->Picture()->SetGraphic(&pic);
  // Called by hand, because this button was made in code and not read from a form.
  ins->Loaded();
  EXPECT_TRUE(ins->Glyph()->GetEmpty());
  EXPECT_TRUE(ins->GlyphDisabled()->GetEmpty());
}

}  // namespace
