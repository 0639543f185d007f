// The published properties of the ribbon pager, its pages, caption, tab settings and tab
// groups, as stored forms name them.
#include "platform/vcl/TypInfo.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

namespace {
// The function-local static registers the names on the first call and hands back the same pointer
// on later calls. Registration therefore does not depend on the order in which global objects of
// different units are initialised. The three helpers below work the same way.
const TEnumInfo* PagerAntiAliasInfo() {
  static const TEnumInfo* info = RegisterEnum("TAntiAlias", {"aaNone", "aaClearType", "aaAntiAlias"});
  return info;
}
const TEnumInfo* CaptionButtonInfo() {
  static const TEnumInfo* info = RegisterEnum("TCaptionButton", {"cbClose", "cbMinimize", "cbMaximize"});
  return info;
}
// Lists seventeen positions for the page's ShortCutHintPos, whose declared default, shpBottom, is
// the fourth name.
const TEnumInfo* PageHintPosInfo() {
  static const TEnumInfo* info = RegisterEnum(
      "TShortCutHintPos",
      {"shpLeft", "shpTop", "shpRight", "shpBottom", "shpCenter", "shpAuto", "shpTopLeft", "shpTopRight",
       "shpAboveTop", "shpAboveTopLeft", "shpAboveTopRight", "shpBottomLeft", "shpBottomRight", "shpBelowBottom",
       "shpBelowBottomLeft", "shpBelowBottomRight", "shpBelowBottomCenter"});
  return info;
}
// The order is left, right, centre, as in the VCL's TAlignment, where taCenter has the ordinal 2
// and not 1. Sorting the names by position on screen would break that match.
const TEnumInfo* GroupAlignmentInfo() {
  static const TEnumInfo* info = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return info;
}
}  // namespace

// The last argument of a numeric or Bool entry is its declared default. By VCL convention such a
// default does not initialise anything; it tells the writer which value may be left out of a form.
// The constructor has to start from the same numbers, for instance a Height of 27, or a form that
// omits the value would load differently.
void TDizPageCaption::Publish(TClassBuilder<TDizPageCaption>& P) {
  using C = TDizPageCaption;
  P.Str("Caption", &C::Caption, &C::SetCaption)
      .Bool("Visible", &C::Visible, &C::SetVisible, true)
      .Int("Height", &C::Height, &C::SetHeight, 27)
      .Int("Indent", &C::Indent, &C::SetIndent, 100)
      .Int("MinWidth", &C::MinWidth, &C::SetMinWidth, 100);
}

void TVIETabSettings::Publish(TClassBuilder<TVIETabSettings>& P) {
  using C = TVIETabSettings;
  P.Int("LeftMargin", &C::LeftMargin, &C::SetLeftMargin, 4)
      .Int("RightMargin", &C::RightMargin, &C::SetRightMargin, 4)
      .Int("Height", &C::Height, &C::SetHeight, 26)
      .Int("StartMargin", &C::StartMargin, &C::SetStartMargin, 60)
      .Int("EndMargin", &C::EndMargin, &C::SetEndMargin, 0)
      .Int("Spacing", &C::Spacing, &C::SetSpacing, 4);
}

// The three indexes default to -1, which lies outside the numbering from 0 that pages use, so a
// new group covers no tab until both ends are set.
void TTabGroupItem::Publish(TClassBuilder<TTabGroupItem>& P) {
  using C = TTabGroupItem;
  P.Str("Caption", &C::Caption, &C::SetCaption)
      .Enum("CaptionAlignment", GroupAlignmentInfo(), &C::CaptionAlignment, &C::SetCaptionAlignment, taLeftJustify)
      .Bool("DefaultAppearance", &C::DefaultAppearance, &C::SetDefaultAppearance, true)
      .Object("GroupAppearance", &C::GroupAppearance, &C::SetGroupAppearance)
      .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
      .Int("TabIndexStart", &C::TabIndexStart, &C::SetTabIndexStart, -1)
      .Int("TabIndexEnd", &C::TabIndexEnd, &C::SetTabIndexEnd, -1);
}

void TDizPage::Publish(TClassBuilder<TDizPage>& P) {
  // DoubleBuffered is inherited, so it is redeclared with a new default instead of being published
  // a second time.
  P.Redeclare("DoubleBuffered", true);
  using C = TDizPage;
  // PageIndex is marked Stored(false) because a page's place already follows from the order in
  // which GetChildren hands out the pages. Stored names no property and so refers to the entry
  // just before it; inserting another entry between the two would move the mark.
  P.Bool("AutoPosition", &C::AutoPosition, &C::SetAutoPosition, true)
      .Str("Caption", &C::Caption, &C::SetCaption)
      .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
      .Str("TabHint", &C::TabHint, &C::TabHint)
      .Bool("TabVisible", &C::TabVisible, &C::SetTabVisible, true)
      .Bool("TabEnabled", &C::TabEnabled, &C::SetTabEnabled, true)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Int("PageIndex", &C::GetPageIndex, &C::SetPageIndex)
      .Stored(false)
      .Str("ShortCutHint", &C::ShortCutHint, &C::ShortCutHint)
      .Enum("ShortCutHintPos", PageHintPosInfo(), &C::ShortCutHintPos, &C::ShortCutHintPos, shpBottom);
}

// The strings are the names found in saved forms, so they must stay as spelled, "OnCollaps"
// included, even if a member is renamed. Caption, TabGroups, TabSettings and the two option
// pictures are given without a setter: the pager's own object stays in place and is changed
// through its own properties. Version has a setter but is not stored.
void TVivIzizEzuPager::Publish(TClassBuilder<TVivIzizEzuPager>& P) {
  P.Redeclare("TabStop", true);
  P.Redeclare("DoubleBuffered", true);
  using C = TVivIzizEzuPager;
  P.Component("ActivePage", &C::GetActivePage, &C::SetActivePage)
      .Enum("AntiAlias", PagerAntiAliasInfo(), &C::AntiAlias, &C::SetAntiAlias, aaClearType)
      .Bool("AutoMDIButtons", &C::AutoMDIButtons, &C::SetAutoMDIButtons, false)
      .Bool("CanMove", &C::CanMove, &C::CanMove, true)
      .Object("Caption", &C::Caption)
      .Set("CaptionButtons", CaptionButtonInfo(), &C::CaptionButtons, &C::SetCaptionButtons,
           TCaptionButtons{cbClose, cbMinimize, cbMaximize})
      .Component("Images", &C::Images, &C::SetImages)
      .Component("DisabledImages", &C::DisabledImages, &C::SetDisabledImages)
      .Bool("HidePagesOnDblClick", &C::HidePagesOnDblClick, &C::HidePagesOnDblClick, true)
      .Bool("EnableWheel", &C::EnableWheel, &C::EnableWheel, true)
      .Object("TabGroups", &C::TabGroups)
      .Object("TabSettings", &C::TabSettings)
      .Object("Persistence", &C::Persistence, &C::SetPersistence)
      .Component("ToolBarStyler", &C::ToolBarStyler, &C::SetToolBarStyler)
      .Bool("ShowHelpButton", &C::ShowHelpButton, &C::SetShowHelpButton, true)
      .Bool("ShowNonSelectedTabs", &C::ShowNonSelectedTabs, &C::SetShowNonSelectedTabs, false)
      .Bool("ShowTabHint", &C::ShowTabHint, &C::ShowTabHint, false)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false)
      .Int("PageLeftMargin", &C::PageLeftMargin, &C::SetPageLeftMargin, 0)
      .Int("PageRightMargin", &C::PageRightMargin, &C::SetPageRightMargin, 0)
      .Object("OptionPicture", &C::OptionPicture)
      .Object("OptionDisabledPicture", &C::OptionDisabledPicture)
      .Bool("Win7ScenicRibbon", &C::Win7ScenicRibbon, &C::SetWin7ScenicRibbon, false)
      .Event("OnCloseButtonClick", &C::OnCloseButtonClick)
      .Event("OnMinButtonClick", &C::OnMinButtonClick)
      .Event("OnMaxButtonClick", &C::OnMaxButtonClick)
      .Event("OnChange", &C::OnChange)
      .Event("OnChanging", &C::OnChanging)
      .Event("OnMouseLeave", &C::OnMouseLeave)
      .Event("OnTabClick", &C::OnTabClick)
      .Event("OnTabDblClick", &C::OnTabDblClick)
      .Event("OnTabGroupClick", &C::OnTabGroupClick)
      .Event("OnExpand", &C::OnExpand)
      .Event("OnCollaps", &C::OnCollaps)
      .Event("OnHelpClick", &C::OnHelpClick);
}

// Pages are passed first, in index order and whoever owns them, so that reading the form back
// creates them in the same sequence.
void TVivIzizEzuPager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < GetVivIzizEzuPageCount(); ++i) Proc(GetDizPages(i));
  // The second pass adds the other child controls that belong to the form being written. Pages are
  // left out here, since passing one twice would store it twice. For a control that is no page the
  // cast yields null, so the test relies on IndexOfPage answering below zero for null.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root && IndexOfPage(dynamic_cast<TDizPage*>(c)) < 0) Proc(c);
  }
}

}  // namespace VivIzizEzu
