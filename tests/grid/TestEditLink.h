/*
 * Gives grid tests a small in-place editor: the first CreateEditor builds the edit, later calls
 * only set its parent again, and DestroyEditor frees it so that the next call builds anew.
 */
#pragma once
// An edit link editing cells in a plain edit; its key-down event goes to EditKeyDown.
#include "grid/VezIdid.h"
#include "platform/vcl/StdCtrls.h"

class TTestLink : public TEditLink {
public:
  explicit TTestLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (!FEdit) {
      FEdit = new TEdit(this);
      FEdit->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
    }
    FEdit->SetParent(AParent);
    // Counts calls, including those that reuse the existing edit.
    ++Created;
  }
  void DestroyEditor() override {
    delete FEdit;
    FEdit = nullptr;
  }
  std::string GetEditorValue() override { return FEdit ? FEdit->Text() : std::string(); }
  void SetEditorValue(const std::string& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }
  int Created = 0;

private:
  TEdit* FEdit = nullptr;
};
