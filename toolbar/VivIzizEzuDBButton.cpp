// The data-aware tool bar button: one navigator action on a data source's data set.
#include "toolbar/VivIzizEzuDBButton.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"

namespace VivIzizEzu {

namespace {
// Runs one data set action per click and keeps the button's Enabled state and glyphs in step with
// its data source. A click passes from the inherited handling to DoAction: question, before event,
// DBRunAction, after event. Separately, the data link's three notifications, a new data source,
// the end of loading and an outside change of Enabled lead to UpdateEnabled. SetDBButtonType
// serves both paths, since it picks the glyphs and the reasons that disable the button. While a
// form loads, glyphs and state wait for Loaded.
const TEnumInfo* DBButtonTypeInfo() {
  // Registered once, on the first call. The names stand in the order of TDBButtonType, so a new
  // action has to go to the same place in both lists.
  static const TEnumInfo* info =
      RegisterEnum("TDBButtonType", {"dbtCustom", "dbtFirst", "dbtPrior", "dbtNext", "dbtLast", "dbtInsert",
                                     "dbtAppend", "dbtDelete", "dbtEdit", "dbtPost", "dbtCancel", "dbtRefresh"});
  return info;
}
const TEnumInfo* DisableControlInfo() {
  static const TEnumInfo* info = RegisterEnum(
      "TDBBDisableControl", {"drBOF", "drEOF", "drReadonly", "drNotEditing", "drEditing", "drEmpty", "drEvent"});
  return info;
}
const TEnumInfo* GlyphPositionNames() {
  static const TEnumInfo* info = RegisterEnum("TGlyphPosition", {"gpLeft", "gpTop", "gpRight", "gpBottom"});
  return info;
}
const TEnumInfo* DBButtonDockAlignNames() {
  static const TEnumInfo* info = RegisterEnum("TDockAlign", {"daLeft", "daTop", "daRight", "daBottom"});
  return info;
}

// Correct only while both enums list the actions in one order: dbtDelete has ordinal 7 and becomes
// the glow button type with ordinal 7.
TDBGlowButtonType GlowType(TDBButtonType Type) { return static_cast<TDBGlowButtonType>(Type); }

constexpr const char* kDeleteRecord = "Delete record?";
}  // namespace

// Insert and append share one pair. The null pair of dbtCustom makes LoadGlyph leave the present
// glyphs alone.
TDBButtonGlyphNames DBButtonGlyphNames(TDBButtonType Type) {
  switch (Type) {
    case dbtFirst: return {"DBBTNFIRST", "DBBTNFIRSTD"};
    case dbtPrior: return {"DBBTNPRIOR", "DBBTNPRIORD"};
    case dbtNext: return {"DBBTNNEXT", "DBBTNNEXTD"};
    case dbtLast: return {"DBBTNLAST", "DBBTNLASTD"};
    case dbtInsert:
    case dbtAppend: return {"DBBTNINSERT", "DBBTNINSERTD"};
    case dbtDelete: return {"DBBTNDELETE", "DBBTNDELETED"};
    case dbtEdit: return {"DBBTNEDIT", "DBBTNEDITD"};
    case dbtPost: return {"DBBTNPOST", "DBBTNPOSTD"};
    case dbtCancel: return {"DBBTNCANCEL", "DBBTNCANCELD"};
    case dbtRefresh: return {"DBBTNREFRESH", "DBBTNREFRESHD"};
    case dbtCustom: break;
  }
  return {nullptr, nullptr};
}

TDBVivIzizEzuButton::TDBVivIzizEzuButton(TComponent* AOwner) : TDizCustomToolBarButton(AOwner) {
  FDataLink = std::make_unique<TDBVIEButtonDataLink>();
  // One handler serves all three events, because each can change the disable reasons. It captures
  // this, which holds because the button owns the link.
  auto update = [this](TObject*) { UpdateEnabled(); };
  FDataLink->OnActiveChanged = update;
  FDataLink->OnDataSetChanged = update;
  FDataLink->OnEditingChanged = update;
}

// Destroying comes first so that an event raised while the link is torn down finds csDestroying
// set and UpdateEnabled returns at once.
TDBVivIzizEzuButton::~TDBVivIzizEzuButton() {
  Destroying();
  FDataLink.reset();
}

void TDBVivIzizEzuButton::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // The source's removal reaches the button through Notification when both share an
  // owner; a source elsewhere is watched as well, so the link never outlives it.
  if (Value) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateEnabled();
}

void TDBVivIzizEzuButton::SetConfirmActionString(const std::string& Value) {
  if (FConfirmActionString != Value) FConfirmActionString = Value;
}

void TDBVivIzizEzuButton::SetDBButtonType(TDBButtonType Value) {
  if (FDBButtonType == Value) return;
  // Fills in a text only where none is set, so a custom question survives. It is asked only when
  // ConfirmAction is on.
  if (Value == dbtDelete && FConfirmActionString.empty()) FConfirmActionString = kDeleteRecord;
  FDBButtonType = Value;
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) LoadGlyph();
  // Replaces the whole DisableControl set, so a caller's own set has to be assigned after the
  // type. dbtCustom keeps the set it finds.
  if (Value != dbtCustom) FDisableControl = DBActionDisableReasons(GlowType(Value));
}

void TDBVivIzizEzuButton::Notification(TComponent* AComponent, TOperation Operation) {
  TDizCustomToolBarButton::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent && AComponent == FDataLink->DataSource())
    SetDataSource(nullptr);
}

void TDBVivIzizEzuButton::Loaded() {
  TDizCustomToolBarButton::Loaded();
  // Needs the inherited Loaded before it, which ends the loading state; during loading LoadGlyph
  // does nothing. A glyph stored with the form is kept.
  if (Glyph()->GetEmpty()) LoadGlyph();
  if (Picture()->GetGraphic() && !Picture()->GetGraphic()->GetEmpty()) {
    // The stored picture is drawn instead of the glyphs.
    TBitmap none;
    Glyph()->Assign(&none);
    GlyphHot()->Assign(&none);
    GlyphDown()->Assign(&none);
    GlyphDisabled()->Assign(&none);
  }
  UpdateEnabled();
}

void TDBVivIzizEzuButton::WndProc(TMessage& Message) {
  TDizCustomToolBarButton::WndProc(Message);
  if (Message.Msg != CM_ENABLEDCHANGED) return;
  const TComponentState st = ComponentState();
  // With AutoDisable on, an Enabled value set from outside is computed anew: true, set while the
  // link is inactive, ends as false. FUpdating keeps the SetEnabled call inside UpdateEnabled from
  // starting this again.
  if (!FUpdating && !st.Contains(csLoading) && !st.Contains(csDestroying)) UpdateEnabled();
}

void TDBVivIzizEzuButton::Click() {
  TDizCustomToolBarButton::Click();
  DoAction();
}

void TDBVivIzizEzuButton::LoadGlyph() {
  if (ComponentState().Contains(csLoading)) return;
  const TDBButtonGlyphNames names = DBButtonGlyphNames(FDBButtonType);
  if (!names.Enabled) return;
  TBitmap enabled, disabled;
  enabled.LoadFromResourceName(nullptr, names.Enabled);
  disabled.LoadFromResourceName(nullptr, names.Disabled);
  Glyph()->Assign(&enabled);
  GlyphDisabled()->Assign(&disabled);
  Invalidate();
}

void TDBVivIzizEzuButton::DoBeforeAction(bool& DoIt) {
  if (ComponentState().Contains(csDesigning) || !OnBeforeAction) return;
  OnBeforeAction(this, DoIt);
}

void TDBVivIzizEzuButton::DoGetQuestion(std::string& Question, TMsgDlgButtons& Buttons, int& HelpCtx) {
  // An empty question means no dialog, and DoConfirmAction then returns true. An OnGetConfirm
  // handler can clear the text to skip the dialog, or change the buttons.
  Question.clear();
  if (!FConfirmAction) return;
  Question = FConfirmActionString;
  Buttons = mbOKCancel;
  HelpCtx = 0;
  if (OnGetConfirm) OnGetConfirm(this, Question, Buttons, HelpCtx);
}

bool TDBVivIzizEzuButton::DoConfirmAction() {
  std::string question;
  TMsgDlgButtons buttons = mbOKCancel;
  int help = 0;
  DoGetQuestion(question, buttons, help);
  if (question.empty()) return true;
  const int answer = MessageDlg(question, mtConfirmation, buttons, help);
  // Both answers count as consent, since a handler may have replaced OK and Cancel with Yes and
  // No.
  return answer == mrOk || answer == mrYes;
}

void TDBVivIzizEzuButton::DoAction() {
  if (!DoConfirmAction()) return;
  bool doIt = FDBButtonType != dbtCustom;
  try {
    DoBeforeAction(doIt);
    TDataSource* source = DataSource();
    if (doIt && source && source->State() != dsInactive) DBRunAction(source->DataSet(), GlowType(FDBButtonType));
  } catch (...) {
    // On failure OnAfterAction may clear show to swallow the exception; otherwise the original one
    // goes on to the caller.
    bool show = true;
    if (OnAfterAction) OnAfterAction(this, show);
    if (show) throw;
    return;
  }
  // Stands outside the try block, so an exception from this handler does not call it a second
  // time. It also runs when the source was inactive and nothing was done.
  if (doIt && OnAfterAction) {
    bool show = false;
    OnAfterAction(this, show);
  }
}

void TDBVivIzizEzuButton::UpdateEnabled() {
  const TComponentState st = ComponentState();
  if (st.Contains(csDesigning) || st.Contains(csDestroying) || !FAutoDisable) return;
  // Keeps FUpdating set for the rest of the method, OnEnabledChanged included, and clears it on
  // exceptions too.
  struct TRunning {
    bool& Flag;
    explicit TRunning(bool& F) : Flag(F) { Flag = true; }
    ~TRunning() { Flag = false; }
  } running(FUpdating);
  const bool was = Enabled();
  bool enabled = false;
  if (FDataLink->Active()) {
    // drEvent is no data set state but the request to ask OnGetEnabled, so it is taken out before
    // the comparison. With {drBOF, drEmpty} chosen and drBOF current, the intersection is {drBOF}
    // and the button is disabled, unless the handler decides otherwise.
    TDBBDisableControls test = FDisableControl;
    test -= drEvent;
    enabled = (DBCurrentDisableReasons(*FDataLink) * test).Empty();
    if (FDisableControl.Contains(drEvent) && OnGetEnabled) OnGetEnabled(this, enabled);
  }
  SetEnabled(enabled);
  if (Enabled() != was && OnEnabledChanged) OnEnabledChanged(this);
}

void TDBVivIzizEzuButton::Publish(TClassBuilder<TDBVivIzizEzuButton>& P) {
  using C = TDBVivIzizEzuButton;
  P.Object("Appearance", &C::Appearance, &C::SetAppearance)
      .Enum("GlyphPosition", GlyphPositionNames(), &C::GlyphPosition, &C::SetGlyphPosition, gpLeft)
      .Bool("AutoSize", &C::AutoSize, &C::SetAutoSize, true)
      .Object("DrawPosition", &C::DrawPosition, &C::SetDrawPosition)
      .Object("Glyph", &C::Glyph, &C::SetGlyph)
      .Object("GlyphHot", &C::GlyphHot, &C::SetGlyphHot)
      .Object("GlyphDown", &C::GlyphDown, &C::SetGlyphDown)
      .Object("GlyphDisabled", &C::GlyphDisabled, &C::SetGlyphDisabled)
      .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
      .Object("Picture", &C::Picture, &C::SetPicture)
      .Object("PictureDisabled", &C::PictureDisabled, &C::SetPictureDisabled)
      .Bool("ParentStyler", &C::ParentStyler, &C::SetParentStyler, true)
      .Enum("Position", DBButtonDockAlignNames(), &C::Position, &C::SetPosition, daTop)
      .Bool("Shaded", &C::Shaded, &C::SetShaded, true)
      .Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption, false)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false)
      .Bool("AutoDisable", &C::AutoDisable, &C::SetAutoDisable)
      .Bool("ConfirmAction", &C::ConfirmAction, &C::SetConfirmAction, false)
      .Str("ConfirmActionString", &C::ConfirmActionString, &C::SetConfirmActionString)
      .Component("DataSource", &C::DataSource, &C::SetDataSource)
      .Enum("DBButtonType", DBButtonTypeInfo(), &C::DBButtonType, &C::SetDBButtonType, dbtCustom)
      .Set("DisableControl", DisableControlInfo(), &C::DisableControl, &C::SetDisableControl, TDBBDisableControls{})
      .Event("OnBeforeAction", &C::OnBeforeAction)
      .Event("OnAfterAction", &C::OnAfterAction)
      .Event("OnGetConfirm", &C::OnGetConfirm)
      .Event("OnGetEnabled", &C::OnGetEnabled)
      .Event("OnEnabledChanged", &C::OnEnabledChanged);
}

}  // namespace VivIzizEzu
