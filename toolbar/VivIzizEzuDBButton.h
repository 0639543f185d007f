#pragma once
// VivIzizEzuDBButton: a tool bar button that acts as one navigator button on a data
// source's data set (first, prior, next, last, insert, append, delete, edit, post, cancel,
// refresh). It shows a built-in picture for its action, may ask before acting, and enables
// itself from the data set's state. The action table and the enable rules are the ones of
// the data-aware glow button.
#include <memory>
#include <string>

#include "menus/DovAvarOrodez.h"
#include "platform/vcl/DB.h"
#include "toolbar/VivIzizEzuBar.h"

namespace VivIzizEzu {

// In the order of the glow button's action types, with which it converts by ordinal.
enum TDBButtonType {
  dbtCustom, dbtFirst, dbtPrior, dbtNext, dbtLast, dbtInsert, dbtAppend, dbtDelete, dbtEdit, dbtPost, dbtCancel,
  dbtRefresh
};

// Raises one event per notification of the data link.
class TDBVIEButtonDataLink : public TDataLink {
  LORM_CLASS(TDBVIEButtonDataLink, TDataLink)
public:
  TNotifyEvent OnActiveChanged;
  TNotifyEvent OnDataSetChanged;
  TNotifyEvent OnEditingChanged;

protected:
  void ActiveChanged() override {
    if (OnActiveChanged) OnActiveChanged(this);
  }
  void DataSetChanged() override {
    if (OnDataSetChanged) OnDataSetChanged(this);
  }
  void EditingChanged() override {
    if (OnEditingChanged) OnEditingChanged(this);
  }
};

class TDBVivIzizEzuButton : public TDizCustomToolBarButton {
  LORM_PUBLISHED(TDBVivIzizEzuButton, TDizCustomToolBarButton)
public:
  explicit TDBVivIzizEzuButton(TComponent* AOwner);
  ~TDBVivIzizEzuButton() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Click() override;

  bool AutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  bool ConfirmAction() const { return FConfirmAction; }
  void SetConfirmAction(bool Value) { FConfirmAction = Value; }
  const std::string& ConfirmActionString() const { return FConfirmActionString; }
  void SetConfirmActionString(const std::string& Value);
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDBButtonType DBButtonType() const { return FDBButtonType; }
  void SetDBButtonType(TDBButtonType Value);
  TDBBDisableControls DisableControl() const { return FDisableControl; }
  void SetDisableControl(TDBBDisableControls Value) { FDisableControl = Value; }

  TBeforeActionEvent OnBeforeAction;
  TAfterActionEvent OnAfterAction;
  TGetConfirmEvent OnGetConfirm;
  TGetEnabledEvent OnGetEnabled;
  TNotifyEvent OnEnabledChanged;

  virtual void DoBeforeAction(bool& DoIt);
  virtual void DoGetQuestion(std::string& Question, TMsgDlgButtons& Buttons, int& HelpCtx);
  virtual bool DoConfirmAction();
  virtual void DoAction();
  virtual void UpdateEnabled();
  virtual void LoadGlyph();

private:
  bool FAutoDisable = true;
  bool FConfirmAction = false;
  std::string FConfirmActionString;
  TDBButtonType FDBButtonType = dbtCustom;
  TDBBDisableControls FDisableControl;
  std::unique_ptr<TDBVIEButtonDataLink> FDataLink;
  bool FUpdating = false;
};

// The bitmap resources of an action's picture and its disabled form (both null for
// dbtCustom).
struct TDBButtonGlyphNames {
  const char* Enabled;
  const char* Disabled;
};
TDBButtonGlyphNames DBButtonGlyphNames(TDBButtonType Type);

}  // namespace VivIzizEzu

using VivIzizEzu::TDBButtonType;
using VivIzizEzu::TDBVIEButtonDataLink;
using VivIzizEzu::TDBVivIzizEzuButton;
