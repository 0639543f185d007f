#pragma once
// The string grid's search footer: the settings the grid publishes as SearchFooter
// (captions, hints, which buttons show, colours, font, search options, visibility), the
// 32-pixel panel docked at the bottom of the grid that holds the search edit, the find
// buttons, the highlight button and the match-case box, and the edit that reports Enter
// and Ctrl+Enter instead of inserting a line break.
#include <memory>
#include <string>

#include "grid/RavIze.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

class TDavEvadurAvuz;

enum TSearchDirection { sdTopBottom, sdLeftRight };

class TSearchFooter : public TPersistent {
  LORM_PUBLISHED(TSearchFooter, TPersistent)
public:
  // The grid is the owner only by name: the settings do not keep it.
  explicit TSearchFooter(TDavEvadurAvuz* AGrid);
  ~TSearchFooter() override;
  // From another footer's settings: colours, captions, hints, the Show flags, the search
  // options except AutoSearch and SearchFixedCells, Visible and the font, all without
  // OnChange. Any other source is ignored.
  void Assign(TPersistent* Source) override;
  // Raises OnChange with the settings as sender.
  void Changed();
  TNotifyEvent OnChange;

  bool AutoSearch = true, SearchActiveColumnOnly = false, SearchMatchStart = false, SearchFixedCells = false,
       SearchHiddenRows = false;
  TSearchDirection SearchDirection = sdTopBottom;
  int SearchColumn = -1;
  // The text the footer searched last.
  std::string LastSearch;

  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  const std::string& FindNextCaption() const { return FFindNextCaption; }
  void SetFindNextCaption(const std::string& Value);
  const std::string& FindPrevCaption() const { return FFindPrevCaption; }
  void SetFindPrevCaption(const std::string& Value);
  const std::string& HighLightCaption() const { return FHighLightCaption; }
  void SetHighLightCaption(const std::string& Value);
  const std::string& MatchCaseCaption() const { return FMatchCaseCaption; }
  void SetMatchCaseCaption(const std::string& Value);
  const std::string& HintClose() const { return FHintClose; }
  void SetHintClose(const std::string& Value);
  const std::string& HintFindNext() const { return FHintFindNext; }
  void SetHintFindNext(const std::string& Value);
  const std::string& HintFindPrev() const { return FHintFindPrev; }
  void SetHintFindPrev(const std::string& Value);
  const std::string& HintHighlight() const { return FHintHighlight; }
  void SetHintHighlight(const std::string& Value);
  // ShowClose notifies on every write; the other Show flags and Visible only on a change.
  bool ShowClose() const { return FShowClose; }
  void SetShowClose(bool Value);
  bool ShowFindNext() const { return FShowFindNext; }
  void SetShowFindNext(bool Value);
  bool ShowFindPrev() const { return FShowFindPrev; }
  void SetShowFindPrev(bool Value);
  bool ShowHighLight() const { return FShowHighLight; }
  void SetShowHighLight(bool Value);
  bool ShowMatchCase() const { return FShowMatchCase; }
  void SetShowMatchCase(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  bool FVisible = false;
  bool FAutoThemeAdapt = false;
  TColor FColor = TColor(0xFFFFFF);
  TColor FColorTo = clBtnFace;
  std::unique_ptr<TFont> FFont;
  std::string FFindNextCaption = "Find &next", FFindPrevCaption = "Find &previous", FHighLightCaption = "Highlight",
              FMatchCaseCaption = "Match case", FHintClose = "Close", FHintFindNext = "Find next occurence",
              FHintFindPrev = "Find previous occurence", FHintHighlight = "Highlight occurences";
  bool FShowClose = true, FShowFindNext = true, FShowFindPrev = true, FShowHighLight = true, FShowMatchCase = true;
};

// The search edit: Enter raises OnReturn (Ctrl+Enter OnCtrlReturn) and inserts nothing.
class TRetEdit : public TEdit {
  LORM_CLASS(TRetEdit, TEdit)
public:
  explicit TRetEdit(TComponent* AOwner) : TEdit(AOwner) {}
  void WndProc(TMessage& Message) override;
  TNotifyEvent OnReturn, OnCtrlReturn;

protected:
  void CreateParams(TCreateParams& Params) override;
};

// The footer's strip. Its owner must be the grid; the grid copies the settings onto it.
class TSearchPanel : public TPanel {
  LORM_CLASS(TSearchPanel, TPanel)
public:
  explicit TSearchPanel(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  TRetEdit* SearchEdit() const { return FEdit; }
  TVezIdidButton* ForwardButton() const { return FForward; }
  TVezIdidButton* BackwardButton() const { return FBackward; }
  TVezIdidButton* CloseButton() const { return FClose; }
  TVezIdidButton* HighlightButton() const { return FHighlight; }
  TCheckBox* MatchCaseBox() const { return FMatchCase; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  // Places the controls and applies the texts below (CreateWnd does it too).
  void Arrange();
  // Each raised with the panel as sender.
  TNotifyEvent OnForward, OnBackward, OnEditChange, OnCloseClick, OnHighlight;
  std::string FindNextCaption, FindPrevCaption, MatchCaseCaption, HintFindPrev, HintClose, HintFindNext,
      HintHighlight, HighlightCaption;

protected:
  void CreateWnd() override;
  void Paint() override;

private:
  void EditChanged();
  TDavEvadurAvuz* FGrid;
  TRetEdit* FEdit;
  TVezIdidButton *FForward, *FBackward, *FClose, *FHighlight;
  TCheckBox* FMatchCase;
  TColor FColorTo = clNone;
};
