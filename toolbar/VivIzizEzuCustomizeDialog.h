#pragma once
// VivIzizEzuCustomizeDialog: what the user sees of the tool bar customizer. TCustomizerForm
// lists the tool bar's items on a copy (entries with a TVIEItemProp record), lets the user
// reorder, add, delete and edit them, and on OK writes the list into the customizer's
// current INI section; the customizer then applies it. TCusBtnForm edits one entry's
// caption, hint, icon, caption display and visibility. Both come from stored forms; their
// texts are replaced by the customizer's DialogSettings.
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/StdCtrls.h"
#include "toolbar/VivIzizEzuCustomizer.h"
#include "toolbar/VivIzizEzuOption.h"

namespace VivIzizEzu {

// The record behind one entry of the item list.
class TVIEItemProp : public TObject {
  LORM_CLASS(TVIEItemProp, TObject)
public:
  TVIEItemProp() = default;
  void SetIsVIEButton(bool Value) { IsVIEButton = Value; }
  void SetIsSeparator(bool Value) { IsSeparator = Value; }
  TControl* ItemControl = nullptr;
  bool MadeByCustomizer = false;
  bool IsSeparator = false;
  bool IsVIEButton = false;
  int ImageIndex = -1;
  std::string Caption;
  bool ShowCaption = false;
  std::string Hint;
  bool Visible = true;
  int CommandID = -1;
  bool ForceImageIndex = false;
  bool IsGlowItem = false;
};

class TCustomizerForm : public TForm {
  LORM_PUBLISHED(TCustomizerForm, TForm)
public:
  explicit TCustomizerForm(TComponent* AOwner);
  ~TCustomizerForm() override;

  TVivIzizEzuCustomizer* Customizer() const { return FCustomizer; }
  void SetCustomizer(TVivIzizEzuCustomizer* Value) { FCustomizer = Value; }
  // The preparation ShowCustomizer runs: texts, switches, lists, tools.
  void Prepare();
  void LoadComponents();
  void UpdateComponentPos();
  void SetComponents();
  void SetCaption(bool Value);
  void SetGlyphPosition(bool Value);
  void SetModified();
  bool Modified() const { return FModified; }
  void SaveChanges();
  // The record of entry Index (nullptr for an entry without one).
  TVIEItemProp* ItemProp(int Index) const;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void TopButtonClick(TObject* Sender);
  void UpButtonClick(TObject* Sender);
  void DownButtonClick(TObject* Sender);
  void BottomButtonClick(TObject* Sender);
  void AddButtonClick(TObject* Sender);
  void AddGlowButtonClick(TObject* Sender);
  void SeparatorButtonClick(TObject* Sender);
  void DeleteButtonClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void BtnEditClick(TObject* Sender);
  void OkBitBtnClick(TObject* Sender);
  void LstBxCommandClick(TObject* Sender);
  void LstBxToolBarItemsClick(TObject* Sender);
  void LstBxToolBarItemsDblClick(TObject* Sender);
  void LstBxToolBarItemsMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LstBxToolBarItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void LstBxToolBarItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void LstBxToolBarItemsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void CmBxIconDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void EdtCaptionChange(TObject* Sender);
  void CmBxGlphPosChange(TObject* Sender);
  void ChkLargeIconClick(TObject* Sender);

  TGroupBox* GroupBox1 = nullptr;
  TLabel* LblToolbarItems = nullptr;
  TListBox* LstBxToolBarItems = nullptr;
  TSpeedButton* TopButton = nullptr;
  TSpeedButton* UpButton = nullptr;
  TSpeedButton* DownButton = nullptr;
  TSpeedButton* BottomButton = nullptr;
  TSpeedButton* AddButton = nullptr;
  TSpeedButton* AddGlowButton = nullptr;
  TSpeedButton* SeparatorButton = nullptr;
  TSpeedButton* DeleteButton = nullptr;
  TSpeedButton* ClearButton = nullptr;
  TSpeedButton* BtnEdit = nullptr;
  TLabel* LblCommands = nullptr;
  TListBox* LstBxCommand = nullptr;
  TComboBox* CmBxIcon = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TLabel* LblCaption = nullptr;
  TEdit* EdtCaption = nullptr;
  TLabel* LblGlphPos = nullptr;
  TComboBox* CmBxGlphPos = nullptr;
  TCheckBox* ChkLargeIcon = nullptr;
  TButton* BtnOk = nullptr;
  TButton* BtnCancel = nullptr;
  TButton* BtnReset = nullptr;

private:
  TCustomImageList* BarImages() const;
  void AddCommandEntry(bool Glow);
  void InsertEntry(const std::string& Text, TVIEItemProp* Prop);
  void FreeEntries();
  TVivIzizEzuCustomizer* FCustomizer = nullptr;
  bool FModified = false;
  bool FLoading = true;
  bool FEditAllowed = false;
  // Per command entry: the command's ItemIndex + 1 (0: no image).
  std::vector<int> FCommandImages;
};

class TCusBtnForm : public TForm {
  LORM_PUBLISHED(TCusBtnForm, TForm)
public:
  explicit TCusBtnForm(TComponent* AOwner);
  TVivIzizEzuCustomizer* Customizer() const { return FCustomizer; }
  void SetCustomizer(TVivIzizEzuCustomizer* Value) { FCustomizer = Value; }
  void OkBitBtnClick(TObject* Sender);
  void CmBxGlyphDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

  TGroupBox* GroupBox1 = nullptr;
  TLabel* LblBtnCaption = nullptr;
  TEdit* EdtBtnCaption = nullptr;
  TLabel* LblBtnHint = nullptr;
  TEdit* EdtBtnHint = nullptr;
  TLabel* LblGlyph = nullptr;
  TComboBox* CmBxGlyph = nullptr;
  TCheckBox* ChkBtnShowCap = nullptr;
  TCheckBox* ChkBtnVis = nullptr;
  TButton* BtnOk = nullptr;
  TButton* BtnCancel = nullptr;

private:
  TVivIzizEzuCustomizer* FCustomizer = nullptr;
};


// A form with a painted gradient background and a caption band.
class TVivIzizEzuWindow : public TCustomForm {
  LORM_PUBLISHED(TVivIzizEzuWindow, TCustomForm)
public:
  explicit TVivIzizEzuWindow(TComponent* AOwner);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; Invalidate(); }
  TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value) { FCaptionColor = Value; Invalidate(); }
  TColor CaptionColorTo() const { return FCaptionColorTo; }
  void SetCaptionColorTo(TColor Value) { FCaptionColorTo = Value; Invalidate(); }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; Invalidate(); }
  int WindowBorderWidth() const { return FBorderWidth; }
  void SetWindowBorderWidth(int Value) { FBorderWidth = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }

protected:
  void Paint() override;

private:
  TColor FColorTo = clWhite;
  TColor FCaptionColor = TColor(0x00FF0000);
  TColor FCaptionColorTo = clNone;
  TGradientDirection FGradientDirection = gdVertical;
  int FBorderWidth = 2;
  TColor FBorderColor = clGray;
};

// The open dialogs (nullptr outside ShowCustomizer and BtnEditClick).
extern TCustomizerForm* CustomizerForm;
extern TCusBtnForm* CusBtnForm;

// A component name made from a caption: letters, digits and "_" kept, every other
// character becomes "_", a leading digit or an empty result gets a "_" in front; then
// the first of Name, Name1, Name2, ... that Taken does not refuse.
std::string MakeComponentName(const std::string& Caption, const std::function<bool(const std::string&)>& Taken);

}  // namespace VivIzizEzu

using VivIzizEzu::TCusBtnForm;
using VivIzizEzu::TCustomizerForm;
using VivIzizEzu::TVIEItemProp;
using VivIzizEzu::TVivIzizEzuWindow;
