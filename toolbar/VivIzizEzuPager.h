#pragma once
// VivIzizEzuPager: the ribbon. A pager stacks a caption bar, a row of tabs (optionally in
// coloured tab groups) and the area of the active page; each page (TDizPage) holds tool
// bars side by side and fits them to its width by size variants, compact mode and, last,
// scroll buttons. Painting follows the styler in force (Office 2007 Luna by default, or
// the Windows 7 look).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/DizHintInfo.h"
#include "menus/DovAvarOrodez.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "toolbar/VivIzizEzuBar.h"

namespace VivIzizEzu {

class TVivIzizEzuPager;
class TDizPage;
class TDizCustomQuickAccessToolBar;

class TDizPageCaption : public TPersistent {
  LORM_PUBLISHED(TDizPageCaption, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { Set(FCaption, V); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { Set(FVisible, V); }
  int Height() const { return FHeight; }
  void SetHeight(int V) { Set(FHeight, V); }
  int Indent() const { return FIndent; }
  void SetIndent(int V) { Set(FIndent, V); }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int V) { Set(FMinWidth, V); }
  const std::u16string& WideCaption() const { return FWideCaption; }
  void SetWideCaption(const std::u16string& V) { Set(FWideCaption, V); }
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int V) { FRightIndent = V; }
  TNotifyEvent OnChange;

private:
  template <class T>
  void Set(T& F, const T& V) {
    if (F == V) return;
    F = V;
    if (OnChange) OnChange(this);
  }
  // The caption's sizes are distances, kept within the coordinate range.
  void Set(int& F, int V) { Set<int>(F, ClampCoordinate(V)); }
  std::string FCaption;
  bool FVisible = true;
  int FHeight = 27, FIndent = 100, FMinWidth = 100, FRightIndent = 0;
  std::u16string FWideCaption;
};

class TVIETabSettings : public TPersistent {
  LORM_PUBLISHED(TVIETabSettings, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  int LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int V) { Set(FLeftMargin, V); }
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int V) { Set(FRightMargin, V); }
  int Height() const { return FHeight; }
  void SetHeight(int V) { Set(FHeight, V); }
  int StartMargin() const { return FStartMargin; }
  void SetStartMargin(int V) { Set(FStartMargin, V); }
  int EndMargin() const { return FEndMargin; }
  void SetEndMargin(int V) { Set(FEndMargin, V); }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int V) { Set(FSpacing, V); }
  int MinSpacing() const { return 3; }
  int MinMargin() const { return 3; }
  TNotifyEvent OnChange;

private:
  // Every setting is a distance, kept within the coordinate range.
  void Set(int& F, int V) {
    V = ClampCoordinate(V);
    if (F == V) return;
    F = V;
    if (OnChange) OnChange(this);
  }
  int FLeftMargin = 4, FRightMargin = 4, FHeight = 26, FStartMargin = 60, FEndMargin = 0, FSpacing = 4;
};

struct TVIETabScroller {
  int Min = 0, Max = 0, Position = 0;
  bool Visible = false;
  void SetMin(int V) { if (V <= Max) Min = V; }
  void SetMax(int V) { if (V >= Min) Max = V; }
  bool CanGoBack() const { return Min < Position; }
  bool CanGoForward() const { return Position < Max; }
};

class TTabGroupItem : public TCollectionItem {
  LORM_PUBLISHED(TTabGroupItem, TCollectionItem)
public:
  explicit TTabGroupItem(TCollection* Collection);
  ~TTabGroupItem() override;
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { Set(FCaption, V); }
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment V) { Set(FCaptionAlignment, V); }
  bool DefaultAppearance() const { return FDefaultAppearance; }
  void SetDefaultAppearance(bool V) { Set(FDefaultAppearance, V); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V) { Set(FImageIndex, V); }
  int TabIndexStart() const { return FTabIndexStart; }
  void SetTabIndexStart(int V) { Set(FTabIndexStart, V); }
  int TabIndexEnd() const { return FTabIndexEnd; }
  void SetTabIndexEnd(int V) { Set(FTabIndexEnd, V); }
  TGroupAppearance* GroupAppearance() const { return FGroupAppearance.get(); }
  void SetGroupAppearance(TGroupAppearance* V) { FGroupAppearance->Assign(V); }
  // Gives the group its own colour: border, lower mirror end and tab borders.
  void SetCustomColor(TColor Color);

private:
  template <class T>
  void Set(T& F, const T& V) {
    if (F == V) return;
    F = V;
    Changed(false);
  }
  std::string FCaption;
  TAlignment FCaptionAlignment = taLeftJustify;
  bool FDefaultAppearance = true;
  int FImageIndex = -1, FTabIndexStart = -1, FTabIndexEnd = -1;
  std::unique_ptr<TGroupAppearance> FGroupAppearance;
};

class TTabGroups : public TOwnedCollection {
  LORM_CLASS(TTabGroups, TOwnedCollection)
public:
  explicit TTabGroups(TVivIzizEzuPager* Owner);
  TTabGroupItem* Add() { return static_cast<TTabGroupItem*>(TCollection::Add()); }
  TTabGroupItem* Insert(int I) { return static_cast<TTabGroupItem*>(TCollection::Insert(I)); }
  TTabGroupItem* Items(int I) const { return static_cast<TTabGroupItem*>(TCollection::Items(I)); }
  TVivIzizEzuPager* Pager() const { return FPager; }
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }

private:
  TVivIzizEzuPager* FPager;
};

enum TScrollArrow { saLeft, saTop, saRight, saBottom, saNone };

// A small windowed button with a glow face and a left or right arrow.
class TDizPageScrollButton : public TCustomControl {
  LORM_CLASS(TDizPageScrollButton, TCustomControl)
public:
  explicit TDizPageScrollButton(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TGlowButtonAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TGlowButtonAppearance* V) { FAppearance->Assign(V); Invalidate(); }
  TScrollArrow ScrollArrow() const { return FScrollArrow; }
  void SetScrollArrow(TScrollArrow V) { FScrollArrow = V; Invalidate(); }
  TButtonPosition ButtonPosition() const { return FButtonPosition; }
  void SetButtonPosition(TButtonPosition V) { FButtonPosition = V; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V) { FTransparent = V; }
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  // The frame colour of the current state.
  TColor FrameColor() const;
  TNotifyEvent OnMouseEnter, OnMouseLeave;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::unique_ptr<TGlowButtonAppearance> FAppearance;
  TScrollArrow FScrollArrow = saLeft;
  TButtonPosition FButtonPosition = bpStandalone;
  bool FTransparent = false, FHot = false, FPressed = false;
  bool FPaintingParent = false;
  // The parent's pixels under the button (the parent paints into a bitmap whose origin is moved
  // to the button's position); false when there is nothing to paint from.
  bool ParentPixels(TBitmap& Bitmap);
};

// ---- the page ---------------------------------------------------------------------------
class TDizPage : public TCustomControl, public IToolBarPage {
  LORM_PUBLISHED(TDizPage, TCustomControl)
public:
  explicit TDizPage(TComponent* AOwner);
  ~TDizPage() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;

  // IToolBarPage
  TCustomVivIzizEzuStyler* PagerStylerInForce() const override;
  bool OnPager() const override { return FPager != nullptr; }
  bool PagePixel(int X, int Y, TColor& Color) const override;
  void FitToolBars() override { UpdateAllToolBars(); }

  TVivIzizEzuPager* VivIzizEzuPager() const { return FPager; }
  void SetVivIzizEzuPager(TVivIzizEzuPager* Pager);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool TabEnabled() const { return FTabEnabled; }
  void SetTabEnabled(bool Value);
  bool AutoPosition() const { return FAutoPosition; }
  void SetAutoPosition(bool Value);
  std::string TabHint, ShortCutHint;
  TShortCutHintPos ShortCutHintPos = shpBottom;
  // The office hint of the page's tab: owned, set by value.
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }
  int GetPageIndex() const;
  void SetPageIndex(int Index);

  // Tool bars.
  TVivIzizEzu* CreateVivIzizEzu();
  int AddVivIzizEzu(TDizCustomToolBar* ToolBar);
  void RemoveVivIzizEzu(TDizCustomToolBar* ToolBar);
  void InsertVivIzizEzu(int Index, TDizCustomToolBar* ToolBar);
  void MoveVivIzizEzu(int CurIndex, int NewIndex);
  int GetVivIzizEzuCount() const { return FToolBars->Count(); }
  TDizCustomToolBar* GetVivIzizEzus(int Index) const;
  int IndexOfVivIzizEzu(TDizCustomToolBar* ToolBar) const { return FToolBars->IndexOf(ToolBar); }
  int VisibleToolBarCount() const;
  void GetSequencialToolBarList(TList* List);
  bool ALLVIESmallestVariant();
  void UpdateVivIzizEzusPosition();
  void DecreaseToolBarSize();
  void IncreaseToolBarSize();
  void UpdateAllToolBars();
  void InvalidateAllVivIzizEzus();

  // Tab geometry (kept by the pager).
  int TabLeft() const { return FTabLeft; }
  void SetTabLeft(int X) { FTabLeft = X; }
  int GetTabWidth() const;
  bool IsGroupTab() const;
  int ContentWidth() const { return FContentWidth; }
  int NaturalContentWidth() const { return FNaturalWidth; }

  // Key tips of the page's tool bars.
  void ShowShortCutHintOfAllToolBars();
  void HideShortCutHintOfAllToolBars();
  bool HasShortCut(const std::string& Text);
  bool KeyTipMode() const { return FKeyTipMode; }
  // Text typed at the tool bars' key tips from a glow button or the compact window;
  // TypeToolBarKeyTip appends and answers whether a button matched it whole.
  void AppendToolBarKeyTip(char C);
  bool TypeToolBarKeyTip(char C);
  const std::string& TypedToolBarKeyTip() const { return FTypedText; }

  // Tool bar scrolling.
  void InitializeScroller();
  void UpdateScroller();
  int ScrollToolBars(int Delta);
  void ChangeLeftVIEIndexTo(int Index);
  int ScrollPageVIEVisibleCount(int Index, bool Forward);
  const TVIETabScroller& Scroller() const { return FScroller; }
  TDizPageScrollButton* ScrollLeftButton() const { return FScrollLeft; }
  TDizPageScrollButton* ScrollRightButton() const { return FScrollRight; }

  // Tab glow animation.
  enum TGlowMode { gmIdle, gmHover, gmClick };
  void StartGlow(TGlowMode Mode, int Step);
  void TimerProc(TObject* Sender);
  TGlowMode GlowMode() const { return FGlowMode; }
  int HoverAmount() const { return FHover; }
  int ClickAmount() const { return FClick; }

  // The copy shown by the floating ribbon (VivIzizEzuPagerFloating.cpp): it takes the
  // page's tool bars while it exists and gives them back when destroyed.
  TDizPage* CreateClone(TWinControl* AParent);
  void DestroyClone();
  TDizPage* Clone() const { return FClone; }
  TDizPage* CloneOf() const { return FCloneOf; }

protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend class TVivIzizEzuPager;
  void PopulateClone();
  void UnPopulateClone();
  TDizPage* FClone = nullptr;
  TDizPage* FCloneOf = nullptr;
  bool FSavedAutoPosition = true;
  int FreeSpace(TList& L);
  TVivIzizEzuPager* FPager = nullptr;
  std::unique_ptr<TDbgList> FToolBars;
  std::string FCaption;
  int FImageIndex = -1;
  bool FTabVisible = true, FTabEnabled = true, FAutoPosition = true;
  bool FLayoutGuard = false, FTransferGuard = false, FParentGuard = false;
  int FTabLeft = 0, FContentWidth = 0, FNaturalWidth = 0;
  bool FKeyTipMode = false;
  bool FGroupTab = false;  // the tab lies in a tab group (kept by the pager)
  std::string FTypedText;
  TVIETabScroller FScroller;
  int FFirstIndex = 0;
  TDizPageScrollButton* FScrollLeft = nullptr;
  TDizPageScrollButton* FScrollRight = nullptr;
  int FPrevWidth = 0;
  TTimer* FGlowTimer = nullptr;
  TGlowMode FGlowMode = gmIdle;
  std::unique_ptr<TDizHintInfo> FOfficeHint = std::make_unique<TDizHintInfo>();
  int FStep = 20, FHover = 0, FClick = 0;
  // Fitting (VivIzizEzuPageFit.cpp): while a run defers the layout, the layout only
  // notes that it is due and the run lays the page out once when it ends.
  friend class TPageFit;
  bool FDeferLayout = false, FLayoutDue = false;
};

// ---- the pager --------------------------------------------------------------------------
enum TCaptionButton { cbClose, cbMinimize, cbMaximize };
using TCaptionButtons = TSet<TCaptionButton>;
using TTabChangingEvent = std::function<void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;

class TVivIzizEzuPager : public TCustomControl, public IVivIzizEzuStylerClient {
  LORM_PUBLISHED(TVivIzizEzuPager, TCustomControl)
public:
  explicit TVivIzizEzuPager(TComponent* AOwner);
  ~TVivIzizEzuPager() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetParent(TWinControl* AParent) override;
  void WndProc(TMessage& Message) override;
  // Stored forms list the pages first, in tab order, then the other children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // Styler client.
  TStylerClientKind StylerClientKind() const override { return sckPager; }
  void UpdateMe(int Kind) override;
  TCustomVivIzizEzuStyler* ToolBarStyler() const override { return FToolBarStyler; }
  void SetToolBarStyler(TCustomVivIzizEzuStyler* Value) override;
  TCustomVivIzizEzuStyler* StylerInForce() const { return FStylerInForce; }
  // The side the ribbon docks to: stored, and the control aligned to that side.
  TDockAlign GetAlign() const { return FDockAlign; }
  using TCustomControl::SetAlign;
  void SetAlign(TDockAlign Value) {
    FDockAlign = Value;
    static const TAlign sides[] = {alLeft, alTop, alRight, alBottom};
    TCustomControl::SetAlign(sides[Value]);
  }
  // The pager's office hint: owned, set by value.
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }

  // Pages.
  int AddDizPage(TDizPage* Page);
  int AddDizPage(const std::string& Caption);
  void RemoveDizPage(TDizPage* Page);
  void MoveDizPage(int CurIndex, int NewIndex);
  int GetVivIzizEzuPageCount() const { return FPages->Count(); }
  TDizPage* GetDizPages(int Index) const { return static_cast<TDizPage*>(FPages->GetItemsEx(Index)); }
  int IndexOfPage(TDizPage* Page) const { return FPages->IndexOf(Page); }
  bool CanShowTab(int Index) const;
  TDizPage* GetActivePage() const;
  int GetActivePageIndex() const { return FActivePageIndex; }
  void SetActivePage(TDizPage* Page);
  void SetActivePageIndex(int Index);
  void ChangeActivePage(int Index);
  void SelectNextPage(bool GoForward);
  void PrevActivePage();
  void NextActivePage();

  // Layout.
  TRect GetCaptionRect() const;
  TRect GetDizPageRect() const;
  void SetPagePosition(TDizPage* Page);
  void SetAllPagesPosition();
  TDizPageCaption* Caption() const { return FCaption.get(); }
  TVIETabSettings* TabSettings() const { return FTabSettings.get(); }
  TTabGroups* TabGroups() const { return FTabGroups.get(); }
  int PageLeftMargin() const { return FPageLeftMargin; }
  void SetPageLeftMargin(int V);
  int PageRightMargin() const { return FPageRightMargin; }
  void SetPageRightMargin(int V);
  TAntiAlias AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias V) { FAntiAlias = V; Invalidate(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* V) { FImages = V; Invalidate(); }
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* V) { FDisabledImages = V; Invalidate(); }
  // The list for a tab or group image: Images when enabled; when not, DisabledImages, else
  // Images drawn greyed (EnabledLook false).
  TCustomImageList* ImagesFor(bool EnabledItem, bool& EnabledLook) const;
  bool ShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
  void SetShowNonSelectedTabs(bool V) { FShowNonSelectedTabs = V; Invalidate(); }
  bool EnableWheel = true;
  bool CanMove = true;
  static std::string GetVersion() { return "3.5.3.0"; }
  std::string Version() const { return GetVersion(); }
  void SetVersion(const std::string&) {}
  TGDIPPicture* OptionPicture() const { return FOptionPicture.get(); }
  TGDIPPicture* OptionDisabledPicture() const { return FOptionDisabledPicture.get(); }
  bool Win7ScenicRibbon() const;
  void SetWin7ScenicRibbon(bool Value);

  // Tabs.
  TRect GetTabsArea() const;
  TRect GetTabsRect() const;
  TRect GetTabRect(int Index) const;
  TRect GetTabVisibleRect(int Index) const;
  int GetRealTabWidth(int Index, int& ContentWidth);
  TRect GetTabGroupRect(int Group, bool& LeftShown, bool& RightShown) const;
  int PTOnTab(int X, int Y) const;
  int PtOntTabGroup(int X, int Y) const;
  int GroupOfTab(int Index) const;
  // The caption text's rectangle and alignment; (-1, -1, -1, -1) while the caption is hidden.
  TRect GetCaptionTextRect(TAlignment& Alignment);
  // True when the active page lies inside a valid group Group.
  bool IsTabGroupVisible(int Group) const;
  // A valid page index whose tab is visible.
  bool TabInDisplayRange(int Index) const;
  int GetFirstVisibleTabIndex() const;
  int GetLastVisibleTabIndex() const;
  // The page after (Forward) or before Current, wrapping round, skipping hidden tabs when asked;
  // from no page (or one not listed), the first or the last page.
  TDizPage* FindNextPage(TDizPage* Current, bool Forward, bool TabVisibleOnly) const;
  // Invalidates the three rows where the active page joins its tab.
  void InvalidateActivePageAttachement();
  // The interval of every hover and click glow timer of the library, in ms.
  void SetGlowSpeed(int Value) { GlowSpeed = Value; }
  // Hooks called when the mouse enters and leaves a tab; they do nothing here.
  virtual void OnEnterTab(int) {}
  virtual void OnExitTab(int) {}
  int GetTabsWidth(int From, int To) const;
  int GetTotalTabsWidth() const { return GetTabsWidth(0, GetVivIzizEzuPageCount() - 1); }
  int VisibleTabCount() const;
  bool ShouldDrawSeparator(int Index) const;
  void InitializeTabWidth(int Index);
  // While the pager is read: measures the tab of Page alone (the others are measured when it
  // has loaded).
  void InitializeLoadingTabWidth(TDizPage* Page);
  void InitializeTabsSize();
  void UpdateTabSizes();
  void ResetTabsPosition();
  void UpdateTabPosition();
  void InitializeScroller();
  void UpdateTabScroller();
  int TabCountOnVisibleArea(int Start, bool Forward, int& Last) const;
  void ChangeLeftTabIndexTo(int Index);
  int ScrollTabsPage(int Delta);
  void InvalidateTab(int Index);
  int TabSpacing() const { return FSpacing; }
  int TabLeftMargin() const { return FLeftMargin; }
  int TabRightMargin() const { return FRightMargin; }
  int GroupLeftMargin() const { return FGroupLeftMargin; }
  int GroupRightMargin() const { return FGroupRightMargin; }
  int FirstTabIndex() const { return FFirstTab; }
  const TVIETabScroller& TabScroller() const { return FScroller; }
  TDizPageScrollButton* TabScrollLeft() const { return FScrollLeft; }
  TDizPageScrollButton* TabScrollRight() const { return FScrollRight; }
  int HotTab = -1, PressedTab = -1;

  // Caption and help buttons.
  TCaptionButtons CaptionButtons() const { return FCaptionButtons; }
  void SetCaptionButtons(TCaptionButtons Value);
  void UpdateCaptionButtons(bool RebuildGlyphs);
  TRect GetCaptionButtonsRect() const;
  TDovAvarOrodez* CaptionButton(TCaptionButton Which) const { return FCaptionBtn[Which]; }
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool Value);
  void UpdateHelpButton();
  TRect GetHelpBtnRect() const;
  TDovAvarOrodez* HelpButton() const { return FHelpButton; }
  bool AutoMDIButtons() const { return FAutoMDIButtons; }
  bool MinimizeApplication = true;

  TNotifyEvent OnChange, OnCloseButtonClick, OnMinButtonClick, OnMaxButtonClick, OnHelpClick;
  TTabChangingEvent OnChanging;
  std::function<void(TObject*, int)> OnTabClick;

  // ---- quick-access tool bar, minimizing, mouse, keyboard and key tips
  // (VivIzizEzuPagerInput.cpp) ----
  TRect MaxQATRect() const;
  TDizCustomQuickAccessToolBar* QuickAccessToolBar() const;
  int GetQATHeight() const { return FCaption->Height() - 2; }
  bool GetShowQATBelow() const;
  void SetShowQATBelow(bool Value);
  void UpdateQATVisibility();
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Collaps() { SetExpanded(false); }
  void Expand() { SetExpanded(true); }
  void OnDblClickTimer(TObject* Sender);
  int ClickCount() const { return FClickCount; }
  TTimer* DblClickTimer() const { return FDblClickTimer; }
  bool HidePagesOnDblClick = true;
  bool ShowTabHint = false;
  int HintTab = -1;
  TNotifyEvent OnExpand, OnCollaps, OnMouseLeave;
  std::function<void(TObject*, int)> OnTabDblClick, OnTabGroupClick;
  static constexpr int SHORTCUT_DELAY = 700;
  // Ctrl+F1 from the thread's message hook (only messages taken from the queue).
  void HandleKey(WORD Key);
  void ShowShortCutHintOfAllPages();
  void HideShortCutHintOfAllPages(bool AlsoToolBars);
  void ShowShortCutHint() { ShowShortCutHintOfAllPages(); }
  void HideShortCutHint() { HideShortCutHintOfAllPages(true); }
  void OnShortCutTime(TObject* Sender);
  TShortCutHintWindow* CreateShortCutHintWin();
  void DestroyShortCutHintWin(TShortCutHintWindow* Window);
  bool IsMyChild(HWND Handle) const;
  void ReturnFocus();
  bool KeyTipMode() const { return FKeyTipMode; }
  const std::string& TypedTipText() const { return FTypedTip; }
  TShortCutHintWindow* TabTipWindow(int Index) const;
  TTimer* ShortCutTimer() const { return FShortCutTimer; }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool InputMessage(TMessage& Message);
  void InstallKeyHook();
  void ReleaseKeyHook();
  void UpdateQATLayout();
  void FadeOutHotTab();
  void EnterKeyTips();
  void TypeKeyTip(WORD Key);
  void MoveFormByCaption(int X, int Y);
  void ShowTabTip(int Index);
  void RestartDblClickTimer();
  bool FExpanded = true;
  int FExpandedHeight = 0;
  TDizCustomQuickAccessToolBar* FQuickAccess = nullptr;  // the one most recently inserted
  bool FCaptionPressPending = false;  // a caption press that has not yet moved the form
  TPoint FCaptionPressAt;
  int FClickCount = 0;
  bool FPageChangedByPress = false;
  TTimer* FDblClickTimer = nullptr;
  bool FKeyTipMode = false, FAltPending = false, FAltDown = false;
  std::string FTypedTip;
  TTimer* FShortCutTimer = nullptr;
  int FAltElapsed = 0;
  HWND FRememberedFocus = nullptr;
  std::vector<TShortCutHintWindow*> FHintWindows;
  std::unordered_map<TDizPage*, TShortCutHintWindow*> FTabTips;  // each page's tab tip
  bool FOwnsHook = false;

public:
  // ---- end of the input block ----

  // Painting.
  void DrawCaption(TCanvas* C);
  void DrawAllTabs(TCanvas* C);
  void DrawTab(TCanvas* C, int Index);
  void DrawTabGroups(TCanvas* C);
  void DrawActivePageShadow(TCanvas* C);

  // ---- ribbon form, hide state, MDI buttons, saved state and floating ribbon ----------
  // (VivIzizEzuPagerForm.cpp, VivIzizEzuPagerFloating.cpp)
  // Hide state: only the caption bar shows (a narrow ribbon form).
  bool HideState() const { return FHideState; }
  void SetHideState(bool Value);
  // The pager's border is transparent to hit testing, so the form's sizing border under it
  // takes the mouse.
  void WMNCHitTest(TMessage& Message);
  void UpdateShapeButton();
  // MDI buttons of the parent form's maximized active MDI child, right of the tabs.
  void SetAutoMDIButtons(bool Value);
  bool MDIButtonsVisible() const { return FMDIButtonsShown; }
  void SetMDIButtonsVisible(bool Value);
  TRect GetMDIButtonsRectRect() const;
  void UpdateMDIButtonsShowing();
  void UpdateMDIButtons(bool RebuildGlyphs);
  TDovAvarOrodez* MDIButton(TCaptionButton Which) const { return FMDIBtn[Which]; }
  void OnMDICloseBtnClick(TObject* Sender);
  void OnMDIMaxBtnClick(TObject* Sender);
  void OnMDIMinBtnClick(TObject* Sender);
  // Where "Minimized" and "ShowQATBelow" are kept.
  TPersistence* Persistence() const { return FPersistence.get(); }
  void SetPersistence(TPersistence* Value) { FPersistence->Assign(Value); }
  // Persistence's change notification: nothing is saved or loaded then.
  void OnPersistenceChanged(TObject* Sender);
  // "Minimized" and "ShowQATBelow" in Persistence's store (run by the destructor and after
  // loading); loading never expands the ribbon nor moves the tool bar back above it.
  void SaveState();
  void LoadState();
  // The floating ribbon: the active page shown in a pop-up under the tabs.
  void CreateFloatingRibbon();
  void ShowFloatingRibbon();
  void HideFloatingRibbon();
  void DestroyFloatingRibbon();
  bool IsFloatingRibbonShowing() const;
  class TMinimizedRibbonWindow* FloatingRibbon() const { return FFloatingRibbon; }
  // The pager height of the expanded ribbon, without a quick-access tool bar below it
  // (also while minimized or in hide state): the floating ribbon's page is laid out for it.
  int ExpandedPagerHeight() const;
  // The parent form's message procedure, chained while the pager has a window: the wheel
  // over an expanded ribbon (the focus elsewhere) steps through the pages without
  // wrapping; moving, sizing, clicking, maximizing or minimizing the form hides the key
  // tips. SubclassProc answers true for a message it took.
  bool SubclassProc(TMessage& Message);
  void AfterFormMessage(TMessage& Message);
  bool IsFocusInsidePager() const;
  TCustomForm* HookedForm() const { return FHookedForm; }
  // ---- end of the ribbon form block ----------------------------------------------------

protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  friend class TDizPage;
  friend class TMinimizedRibbonWindow;
  // Ribbon form block: fields.
  void CreateWnd() override;
  void HookParentForm();
  void UnhookParentForm();
  void CreateDefaultPages();
  TCustomForm* FHookedForm = nullptr;
  std::shared_ptr<struct TPagerFormHook> FFormHook;
  bool FFreshlyDropped = false;
  bool FHideState = false;
  int FHeightBeforeHide = 0;
  bool FQATVisibleBeforeHide = false, FShapeVisibleBeforeHide = false;
  bool FAutoMDIButtons = false, FMDIButtonsShown = false;
  TDovAvarOrodez* FMDIBtn[3] = {nullptr, nullptr, nullptr};
  TCustomImageList* FMDIGlyphs = nullptr;
  std::unique_ptr<TPersistence> FPersistence;
  class TMinimizedRibbonWindow* FFloatingRibbon = nullptr;
  void Resized();
  // Marks each page whose tab lies in a tab group; done when asked after page or group
  // changes (a group being made already tells its collection of the change).
  void RefreshGroupTabs() const;
  mutable bool FGroupTabsStale = true;
  bool Loaded_() const { return FLoadedFlag; }
  TCustomTabAppearance* TabAppearanceOf(int Index) const;
  std::unique_ptr<TDbgList> FPages;
  int FActivePageIndex = -1;
  TCustomVivIzizEzuStyler* FInternalStyler = nullptr;
  TCustomVivIzizEzuStyler* FOfficeStyler = nullptr;
  TCustomVivIzizEzuStyler* FToolBarStyler = nullptr;
  TCustomVivIzizEzuStyler* FStylerInForce = nullptr;
  TDockAlign FDockAlign = daTop;
  std::unique_ptr<TDizHintInfo> FOfficeHint = std::make_unique<TDizHintInfo>();
  std::unique_ptr<TDizPageCaption> FCaption;
  std::unique_ptr<TVIETabSettings> FTabSettings;
  std::unique_ptr<TTabGroups> FTabGroups;
  std::unique_ptr<TGDIPPicture> FOptionPicture, FOptionDisabledPicture;
  int FPageLeftMargin = 0, FPageRightMargin = 0;
  TAntiAlias FAntiAlias = aaClearType;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  bool FShowNonSelectedTabs = false;
  bool FLoadedFlag = false;
  int FSpacing = 4, FLeftMargin = 4, FRightMargin = 4, FGroupLeftMargin = 4, FGroupRightMargin = 4;
  int FFirstTab = 0;
  TVIETabScroller FScroller;
  TDizPageScrollButton* FScrollLeft = nullptr;
  TDizPageScrollButton* FScrollRight = nullptr;
  TCaptionButtons FCaptionButtons{cbClose, cbMinimize, cbMaximize};
  TDovAvarOrodez* FCaptionBtn[3] = {nullptr, nullptr, nullptr};
  int FSavedRightIndent = 0;
  bool FShowHelpButton = true;
  TDovAvarOrodez* FHelpButton = nullptr;
};

}  // namespace VivIzizEzu

using VivIzizEzu::TDizPage;
using VivIzizEzu::TDizPageCaption;
using VivIzizEzu::TDizPageScrollButton;
using VivIzizEzu::TTabGroupItem;
using VivIzizEzu::TTabGroups;
using VivIzizEzu::TVIETabSettings;
using VivIzizEzu::TVivIzizEzuPager;
