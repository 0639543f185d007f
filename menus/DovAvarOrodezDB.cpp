// DovAvarOrodez, the data-aware button: one navigator action on a data source's data
// set, enabled from the data set's state, with an optional confirmation and a built-in
// glyph per action.
#include "menus/DovAvarOrodez.h"

namespace {
// The function-local static registers the names on the first call; later calls hand back the same
// pointer.
const TEnumInfo* DBButtonTypeNames() {
  static const TEnumInfo* info =
      RegisterEnum("TDBGlowButtonType", {"dbCustom", "dbFirst", "dbPrior", "dbNext", "dbLast", "dbInsert",
                                         "dbAppend", "dbDelete", "dbEdit", "dbPost", "dbCancel", "dbRefresh"});
  return info;
}
const TEnumInfo* DisableControlNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TDBBDisableControl", {"drBOF", "drEOF", "drReadonly", "drNotEditing", "drEditing", "drEmpty", "drEvent"});
  return info;
}

// The bitmap resources of the built-in glyphs (enabled, disabled).
struct TGlyphNames {
  // Both names are null when the action has no built-in glyph.
  const char* Enabled;
  const char* Disabled;
};
// Insert and append share one glyph. dbCustom gives a null pair, which LoadGlyph avoids by
// returning for dbCustom before it asks.
TGlyphNames GlyphNames(TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: return {"DBIMGFIRST", "DBIMGFIRSTD"};
    case dbPrior: return {"DBIMGPRIOR", "DBIMGPRIORD"};
    case dbNext: return {"DBIMGNEXT", "DBIMGNEXTD"};
    case dbLast: return {"DBIMGLAST", "DBIMGLASTD"};
    case dbInsert:
    case dbAppend: return {"DBIMGINSERT", "DBIMGINSERTD"};
    case dbDelete: return {"DBIMGDELETE", "DBIMGDELETED"};
    case dbEdit: return {"DBIMGEDIT", "DBIMGEDITD"};
    case dbPost: return {"DBIMGPOST", "DBIMGPOSTD"};
    case dbCancel: return {"DBIMGCANCEL", "DBIMGCANCELD"};
    case dbRefresh: return {"DBIMGREFRESH", "DBIMGREFRESHD"};
    case dbCustom: break;
  }
  return {nullptr, nullptr};
}

// SetDBButtonType puts this text in place for dbDelete when no question is set yet. It is asked
// only while ConfirmAction is on.
constexpr const char* kDeleteRecord = "Delete record?";
}  // namespace

// UpdateEnabled intersects this set with DBCurrentDisableReasons, and a single common member
// disables the button. The switch has no default, so a compiler can warn when an enumerator is
// added but not handled here.
TDBBDisableControls DBActionDisableReasons(TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst:
    case dbPrior: return {drBOF, drEditing, drEmpty};
    case dbNext:
    case dbLast: return {drEOF, drEditing, drEmpty};
    case dbInsert:
    // drEmpty is left out on purpose of the two inserting actions: an empty data set must still
    // accept its first record.
    case dbAppend: return {drReadonly, drEditing};
    case dbDelete:
    case dbEdit: return {drReadonly, drEditing, drEmpty};
    case dbPost:
    case dbCancel: return {drNotEditing};
    case dbRefresh: return {drEditing};
    case dbCustom: break;
  }
  return {};
}

// The answer is an empty set for an inactive link, which reads as "nothing against it". A caller
// therefore has to test Active() itself first, as UpdateEnabled does.
TDBBDisableControls DBCurrentDisableReasons(const TDataLink& Link) {
  TDBBDisableControls reasons;
  TDataSet* ds = Link.DataSet();
  if (!Link.Active() || !ds) return reasons;
  if (ds->Bof()) reasons += drBOF;
  if (ds->Eof()) reasons += drEOF;
  if (!ds->CanModify()) reasons += drReadonly;
  // A data set at its beginning and its end at once holds no records, so an empty one reports
  // drBOF, drEOF and drEmpty together.
  if (ds->Bof() && ds->Eof()) reasons += drEmpty;
  // An active link reports exactly one of drEditing and drNotEditing; Post and Cancel depend on
  // the second.
  if (Link.Editing()) reasons += drEditing;
  else reasons += drNotEditing;
  return reasons;
}

// ds is dereferenced without a test for every action but dbCustom, so the caller must have an open
// data set. Exceptions pass through to DoAction, which decides whether they are shown.
void DBRunAction(TDataSet* ds, TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: ds->First(); break;
    case dbPrior: ds->Prior(); break;
    case dbNext: ds->Next(); break;
    case dbLast: ds->Last(); break;
    case dbInsert: ds->Insert(); break;
    case dbAppend: ds->Append(); break;
    case dbDelete: ds->Delete(); break;
    case dbEdit: ds->Edit(); break;
    case dbPost: ds->Post(); break;
    case dbCancel: ds->Cancel(); break;
    case dbRefresh: ds->Refresh(); break;
    case dbCustom: break;
  }
}

// =======================================================================================
// TDBGlowButtonDataLink

void TDBGlowButtonDataLink::ActiveChanged() {
  if (OnActiveChanged) OnActiveChanged(this);
}
void TDBGlowButtonDataLink::DataSetChanged() {
  if (OnDataSetChanged) OnDataSetChanged(this);
}
void TDBGlowButtonDataLink::EditingChanged() {
  if (OnEditingChanged) OnEditingChanged(this);
}

// =======================================================================================
// TDBDovAvarOrodez

void TDBDovAvarOrodez::Publish(TClassBuilder<TDBDovAvarOrodez>& P) {
  using B = TDBDovAvarOrodez;
  // DBButtonType stands before DisableControl because its setter overwrites FDisableControl.
  // Applied in this order, a DisableControl value of its own survives.
  P.Object("Appearance", &B::Appearance, &B::SetAppearance)
      .Enum("Layout", GlowButtonLayoutInfo(), &B::Layout, &B::SetLayout, blGlyphLeft)
      .Bool("AutoDisable", &B::AutoDisable, &B::SetAutoDisable)
      .Bool("ConfirmAction", &B::ConfirmAction, &B::SetConfirmAction, false)
      .Str("ConfirmActionString", &B::ConfirmActionString, &B::SetConfirmActionString)
      .Component("DataSource", &B::DataSource, &B::SetDataSource)
      .Enum("DBButtonType", DBButtonTypeNames(), &B::DBButtonType, &B::SetDBButtonType, dbCustom)
      .Set("DisableControl", DisableControlNames(), &B::DisableControl, &B::SetDisableControl, TDBBDisableControls{})
      .Event("OnBeforeAction", &B::OnBeforeAction)
      .Event("OnAfterAction", &B::OnAfterAction)
      .Event("OnGetConfirm", &B::OnGetConfirm)
      .Event("OnGetEnabled", &B::OnGetEnabled)
      .Event("OnEnabledChanged", &B::OnEnabledChanged);
}

TDBDovAvarOrodez::TDBDovAvarOrodez(TComponent* AOwner) : TDizCustomGlowButton(AOwner) {
  FDataLink = std::make_unique<TDBGlowButtonDataLink>();
  // The three link events share one handler, since a change of any of them can alter the enabled
  // state. The lambda holds a plain pointer to the button, so the link must not outlive it.
  auto update = [this](TObject* Sender) { LinkChanged(Sender); };
  FDataLink->OnActiveChanged = update;
  FDataLink->OnDataSetChanged = update;
  FDataLink->OnEditingChanged = update;
}

TDBDovAvarOrodez::~TDBDovAvarOrodez() {
  // Sets csDestroying first, so that UpdateEnabled returns at once if letting go of the link still
  // raises an event.
  Destroying();
  // The link goes before the base destructor runs, while its callbacks still have a whole button
  // to call. Notification tests FDataLink for null because of this.
  FDataLink.reset();
}

TDataSource* TDBDovAvarOrodez::DataSource() const { return FDataLink->DataSource(); }

void TDBDovAvarOrodez::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Asks the source to report its own destruction, which arrives in Notification and detaches the
  // link. While loading, the enabled state waits for Loaded.
  if (Value) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateEnabled();
}

void TDBDovAvarOrodez::SetConfirmActionString(const std::string& Value) {
  if (FConfirmActionString != Value) FConfirmActionString = Value;
}

void TDBDovAvarOrodez::SetDBButtonType(TDBGlowButtonType Value) {
  if (FDBButtonType == Value) return;
  // A question that is already set is kept; the default fills an empty one only.
  if (Value == dbDelete && FConfirmActionString.empty()) FConfirmActionString = kDeleteRecord;
  FDBButtonType = Value;
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) LoadGlyph();
  // A built-in action replaces the whole set of reasons, also one assigned by hand before.
  // Switching to dbCustom leaves the set as it was.
  if (Value != dbCustom) FDisableControl = DBActionDisableReasons(Value);
}

void TDBDovAvarOrodez::Notification(TComponent* AComponent, TOperation Operation) {
  TDizCustomGlowButton::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBDovAvarOrodez::Loaded() {
  // The base call comes first because it clears csLoading, and LoadGlyph does nothing while that
  // flag is set.
  TDizCustomGlowButton::Loaded();
  // Needed besides UpdateEnabled, which returns before its own LoadGlyph in the designer or
  // without AutoDisable.
  LoadGlyph();
  UpdateEnabled();
}

void TDBDovAvarOrodez::WndProc(TMessage& Message) {
  if (Message.Msg == CM_ENABLEDCHANGED) {
    TDizCustomGlowButton::WndProc(Message);
    TComponentState st = ComponentState();
    // When Enabled is changed from outside, the state is computed again from the data set, so with
    // AutoDisable on the data set has the last word. FUpdating keeps the SetEnabled inside
    // UpdateEnabled from starting a nested run.
    if (!FUpdating && !st.Contains(csLoading) && !st.Contains(csDestroying)) UpdateEnabled();
    return;
  }
  TDizCustomGlowButton::WndProc(Message);
}

TDBBDisableControls TDBDovAvarOrodez::CalcDisableReasons() { return DBCurrentDisableReasons(*FDataLink); }

void TDBDovAvarOrodez::UpdateEnabled() {
  TComponentState st = ComponentState();
  if (st.Contains(csDesigning) || st.Contains(csDestroying) || !FAutoDisable) return;
  FUpdating = true;
  // Clears the flag also when an event handler throws; otherwise later changes of Enabled would be
  // ignored in WndProc.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FUpdating};
  bool was = Enabled();
  // An inactive link leaves the button disabled, without asking OnGetEnabled.
  bool enabled = false;
  if (FDataLink->Active()) {
    TDBBDisableControls reasons = CalcDisableReasons();
    TDBBDisableControls test = FDisableControl;
    // drEvent is no state of the data set; it just says that OnGetEnabled is to be asked.
    test -= drEvent;
    // For dbNext at the end of the data, reasons {drEOF, drNotEditing} and test {drEOF, drEditing,
    // drEmpty} share drEOF, so the button is disabled.
    enabled = (reasons * test).Empty();
    if (FDisableControl.Contains(drEvent) && OnGetEnabled) OnGetEnabled(this, enabled);
  }
  SetEnabled(enabled);
  // Raised for a real change only, and while FUpdating is still set, so a handler that touches
  // Enabled does not start another update.
  if (Enabled() != was && OnEnabledChanged) OnEnabledChanged(this);
  FUpdating = false;
  LoadGlyph();
}

void TDBDovAvarOrodez::LoadGlyph() {
  // An image list assigned to the button takes precedence over the built-in glyph, and so does a
  // list of disabled images while the button is disabled.
  if (ComponentState().Contains(csLoading) || Images()) return;
  if (!Enabled() && DisabledImages()) return;
  if (FDBButtonType == dbCustom) return;
  TGlyphNames names = GlyphNames(FDBButtonType);
  TCustomImageList* list = EnsureGlyphList();
  // The list holds one glyph at a time, so the new one is always at index 0.
  list->Clear();
  TBitmap bitmap;
  try {
    bitmap.LoadFromResourceName(nullptr, Enabled() ? names.Enabled : names.Disabled);
  } catch (const Exception&) {
    return;  // no glyph for a missing resource
  }
  list->DrawingStyle = dsTransparent;
  list->Masked = true;
  // The glyph bitmaps mark their transparent area with this magenta.
  list->AddMasked(&bitmap, TColor(0xFF00FF));
  SetImageIndex(0);
  Repaint();
}

void TDBDovAvarOrodez::Click() {
  // The base click comes first; an exception from it keeps the data action from running.
  TDizCustomGlowButton::Click();
  DoAction();
}

void TDBDovAvarOrodez::DoBeforeAction(bool& DoIt) {
  if (ComponentState().Contains(csDesigning) || !OnBeforeAction) return;
  OnBeforeAction(this, DoIt);
}

void TDBDovAvarOrodez::DoGetQuestion(std::string& Question, TMsgDlgButtons& Buttons, int& HelpCtx) {
  // An empty question tells DoConfirmAction to go ahead without a dialog, which is the result
  // whenever ConfirmAction is off.
  Question.clear();
  if (!FConfirmAction) return;
  Question = FConfirmActionString;
  Buttons = TMsgDlgButtons{mbOK, mbCancel};
  HelpCtx = 0;
  if (OnGetConfirm) OnGetConfirm(this, Question, Buttons, HelpCtx);
}

bool TDBDovAvarOrodez::DoConfirmAction() {
  std::string question;
  TMsgDlgButtons buttons{mbOK, mbCancel};
  int help = 0;
  DoGetQuestion(question, buttons, help);
  if (question.empty()) return true;
  int answer = MessageDlg(question, mtConfirmation, buttons, help);
  // Yes counts like OK because DoGetQuestion may return other buttons than the two defaults. Any
  // other answer drops the action before OnBeforeAction is raised.
  return answer == mrOk || answer == mrYes;
}

void TDBDovAvarOrodez::DoAction() {
  if (!DoConfirmAction()) return;
  // dbCustom starts with false, so a custom button runs no data action and raises no OnAfterAction
  // unless the before-handler turns this on.
  bool doIt = FDBButtonType != dbCustom;
  DoBeforeAction(doIt);
  TDataSource* source = DataSource();
  // This is where inactive sources are held back, as DBRunAction itself checks nothing.
  if (doIt && source && source->State() != dsInactive) {
    TDataSet* ds = source->DataSet();
    try {
      DBRunAction(ds, FDBButtonType);
    } catch (...) {
      // After a failure the handler is given true, and the exception goes on to the caller unless
      // the flag comes back false. Without a handler it always goes on.
      bool show = true;
      if (OnAfterAction) OnAfterAction(this, show);
      if (show) throw;
      return;
    }
  }
  if (doIt && OnAfterAction) {
    bool show = false;
    OnAfterAction(this, show);
  }
}
