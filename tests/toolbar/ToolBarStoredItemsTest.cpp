// The tool bar items, pop-up windows and ribbon parts in stored forms: what each class
// publishes, its values read from a hand-written form, its events bound by method name and
// its stored defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TypInfo.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuFloating.h"
#include "toolbar/VivIzizEzuOption.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuSizes.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace {

// The form the stored items live on; its handler is bound to their events by name.
class TStoredItemsForm : public TForm {
  LORM_PUBLISHED(TStoredItemsForm, TForm)
public:
  explicit TStoredItemsForm(TComponent* AOwner) : TForm(AOwner) {}
  void MenuDropDown(TObject* Sender) { DroppedBy.push_back(Sender); }
  std::vector<TObject*> DroppedBy;
};

}  // namespace

void TStoredItemsForm::Publish(TClassBuilder<TStoredItemsForm>& P) {
  P.Handler("MenuDropDown", &TStoredItemsForm::MenuDropDown);
}

namespace {

using namespace VivIzizEzu;

// What a class itself declares (re-declared defaults included), in stream order.
std::vector<std::string> DeclaredNames(TClass Class) {
  std::vector<std::string> names;
  for (const TPropInfo& p : GetTypeInfo(Class)->Props)
    if (!p.Withdrawn) names.push_back(p.Name);
  return names;
}

TEST(ToolBarStoredItems, EachClassPublishesExactlyItsListedNames) {
  struct Case {
    TClass Class;
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {TVivIzizEzuMenuButton::StaticClass(),
       {"Appearance", "GlyphPosition", "DropDownButton", "DropDownMenu", "DropDownSplit", "Glyph",
        "GlyphHot", "GlyphDown", "GlyphDisabled", "GlyphChecked", "ImageIndex", "Picture", "ParentStyler",
        "Position", "Shaded", "OfficeHint", "ShowCaption", "Version", "OnDropDown"}},
      {TDizGlowMenuButton::StaticClass(),
       {"Appearance", "Layout", "DropDownButton", "DropDownPosition", "DropDownSplit", "DropDownMenu",
        "OnDropDown"}},
      {TFloatingWindow::StaticClass(), {"DizCustomToolBar", "BorderWidth", "BorderColor"}},
      {TCompactWindow::StaticClass(), {"VivIzizEzu", "DropDownButton"}},
      {TOptionSelectorWindow::StaticClass(), {"VivIzizEzu", "OptionsPanel"}},
      {TOptionSelectorPanel::StaticClass(),
       {"ColorTo", "WindowBorderColor", "GradientDirection", "VivIzizEzu", "DizQuickAccessToolBar"}},
      {TVIECustomPopupPanel::StaticClass(), {"ColorTo", "WindowBorderColor", "GradientDirection"}},
      {TVIEPopupWindow::StaticClass(), {"VivIzizEzu", "PopupPanel", "OnDeActivateHide"}},
      {TDizQuickAccessToolBar::StaticClass(),
       {"DoubleBuffered", "Images", "DisabledImages", "DropDownPopupMenu", "CustomizeHint", "ShowCustomizeOption",
        "OnCustomizeClick"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredNames(c.Class), c.Names) << c.Class->Name;
  // The ribbon's pager and page publish their office hint.
  EXPECT_NE(GetPropInfo(TVivIzizEzuPager::StaticClass(), "OfficeHint"), nullptr);
  EXPECT_NE(GetPropInfo(TDizPage::StaticClass(), "OfficeHint"), nullptr);
  // A menu button publishes none of the push button's group, style and look extras, nor its
  // auto-size switch, pop-up menu and mouse button events.
  for (const char* name : {"Down", "GroupIndex", "AllowAllUp", "Style", "DrawPosition", "PictureDisabled", "AutoSize",
                           "PopupMenu", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
    EXPECT_EQ(GetPropInfo(TVivIzizEzuMenuButton::StaticClass(), name), nullptr) << name;
  // The push button publishes them.
  for (const char* name : {"AutoSize", "PopupMenu", "OnMouseDown"})
    EXPECT_NE(GetPropInfo(TVivIzizEzuButton::StaticClass(), name), nullptr) << name;
  // A separator publishes only the framework control's name, tag, bounds, cursor, hint and
  // help, and its own style and line colour.
  std::string separator;
  for (const TPropInfo* p : GetPropList(TVivIzizEzuSeparator::StaticClass())) separator += p->Name + " ";
  EXPECT_EQ(separator, "Tag Left Top Width Height Hint Cursor HelpContext SeparatorStyle LineColor ");
}

class ToolBarStoredItemsTest : public ::testing::Test {
protected:
  ToolBarStoredItemsTest() {
    Application->Restart();
    form = new TStoredItemsForm(nullptr);
    Application->InsertComponent(form);
  }
  ~ToolBarStoredItemsTest() override { Application->Restart(); }

  // The form as text, read into a new form (or through the binary form).
  std::unique_ptr<TStoredItemsForm> ReadBack(bool Binary) {
    auto copy = std::make_unique<TStoredItemsForm>(nullptr);
    if (Binary) {
      TStringStream s;
      WriteComponent(s, form);
      s.SetPosition(0);
      ReadComponent(s, copy.get());
    } else {
      ReadComponentFromText(WriteComponentToText(form), copy.get());
    }
    return copy;
  }

  THeadlessScope scope;
  TStoredItemsForm* form = nullptr;
  TRobot robot;
};

const char* const kMenuButtonsForm =
    "object F: TStoredItemsForm\n"
    "  Width = 400\n  Height = 200\n"
    "  object Pop1: TPopupMenu\n  end\n"
    "  object Bar: TVivIzizEzu\n"
    "    object FileBtn: TVivIzizEzuMenuButton\n"
    "      Caption = 'File'\n"
    "      Width = 60\n      Height = 40\n"
    "      GlyphPosition = gpTop\n"
    "      DropDownButton = True\n"
    "      DropDownSplit = False\n"
    "      Shaded = False\n"
    "      ShowCaption = True\n"
    "      OfficeHint.Title = 'File menu'\n"
    "      OnDropDown = MenuDropDown\n"
    "    end\n"
    "  end\n"
    "  object GlowMenu: TDizGlowMenuButton\n"
    "    Left = 10\n    Top = 80\n"
    "    Layout = blGlyphTop\n"
    "    DropDownButton = False\n"
    "    DropDownPosition = dpBottom\n"
    "    DropDownSplit = False\n"
    "    DropDownMenu = Pop1\n"
    "    OnDropDown = MenuDropDown\n"
    "  end\n"
    "end\n";

// A hand-written form with a menu button's glyph position, its drop-down part and its
// event bound by name, and a glow menu button without its drop-down part.
TEST_F(ToolBarStoredItemsTest, MenuButtonsReadTheirValuesAndDropTheirEventBoundByName) {
  ReadComponentFromText(kMenuButtonsForm, form);
  form->Show();
  auto* bar = dynamic_cast<TVivIzizEzu*>(form->FindComponent("Bar"));
  auto* btn = dynamic_cast<TVivIzizEzuMenuButton*>(form->FindComponent("FileBtn"));
  auto* glow = dynamic_cast<TDizGlowMenuButton*>(form->FindComponent("GlowMenu"));
  ASSERT_TRUE(bar && btn && glow);
  EXPECT_EQ(btn->VivIzizEzu(), bar);
  EXPECT_EQ(btn->GlyphPosition(), gpTop);
  EXPECT_TRUE(btn->DropDownButton());
  EXPECT_FALSE(btn->DropDownSplit());
  EXPECT_FALSE(btn->Shaded());
  EXPECT_TRUE(btn->AutoSize());  // as it is built: the size follows the caption
  EXPECT_EQ(btn->OfficeHint()->Title(), "File menu");
  EXPECT_EQ(GetStrProp(btn, "Version"), "3.5.3.0");
  EXPECT_EQ(glow->Layout(), blGlyphTop);
  EXPECT_FALSE(glow->DropDownButton());
  EXPECT_EQ(glow->DropDownPosition(), dpBottom);
  EXPECT_FALSE(glow->DropDownSplit());
  EXPECT_EQ(glow->DropDownMenu(), form->FindComponent("Pop1"));

  // A press on the menu button's drop-down part raises its event, bound to the form.
  scope.Backend().Pump();
  const int x = btn->Left() + btn->Width() - 4, y = btn->Top() + btn->Height() / 2;
  robot.MouseDown(bar->Handle(), x, y);
  robot.MouseUp(bar->Handle(), x, y);
  scope.Backend().Pump();
  ASSERT_EQ(form->DroppedBy.size(), 1u);
  EXPECT_EQ(form->DroppedBy[0], btn);
  ASSERT_TRUE(glow->OnDropDown);
  glow->OnDropDown(glow);
  EXPECT_EQ(form->DroppedBy.back(), glow);

  // Written back: the values other than how each class is built, never the version.
  const std::string text = WriteComponentToText(form);
  for (const char* line : {"GlyphPosition = gpTop", "Shaded = False", "OnDropDown = MenuDropDown",
                           "Layout = blGlyphTop", "DropDownButton = False", "DropDownPosition = dpBottom",
                           "DropDownMenu = Pop1"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("Version"), std::string::npos);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    auto copy = ReadBack(binary);
    auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(copy->FindComponent("FileBtn"));
    auto* g = dynamic_cast<TDizGlowMenuButton*>(copy->FindComponent("GlowMenu"));
    ASSERT_TRUE(b && g);
    EXPECT_EQ(b->GlyphPosition(), gpTop);
    EXPECT_TRUE(b->AutoSize());
    EXPECT_FALSE(b->Shaded());
    EXPECT_TRUE(static_cast<bool>(b->OnDropDown));
    EXPECT_FALSE(g->DropDownButton());
    EXPECT_EQ(g->DropDownPosition(), dpBottom);
    EXPECT_EQ(g->DropDownMenu(), copy->FindComponent("Pop1"));
  }
}

// Built values (an auto-sized menu button, a glow menu button with its drop-down part) are
// not written; the base class's defaults, which differ from them, are and come back.
TEST_F(ToolBarStoredItemsTest, MenuButtonsStoreWhatDiffersFromHowTheyAreBuilt) {
  auto* bar = new TVivIzizEzu(form);
  bar->SetName("Bar");
  bar->SetParent(form);
  auto* built = new TVivIzizEzuMenuButton(form);
  built->SetName("Built");
  built->SetParent(bar);
  auto* glow = new TDizGlowMenuButton(form);
  glow->SetName("Glow");
  glow->SetParent(form);
  ASSERT_TRUE(built->AutoSize());
  ASSERT_TRUE(glow->DropDownButton());
  std::string text = WriteComponentToText(form);
  EXPECT_EQ(text.find("AutoSize"), std::string::npos);
  EXPECT_EQ(text.find("DropDownButton"), std::string::npos);
  auto copy = ReadBack(false);
  EXPECT_TRUE(dynamic_cast<TVivIzizEzuMenuButton*>(copy->FindComponent("Built"))->AutoSize());
  EXPECT_TRUE(dynamic_cast<TDizGlowMenuButton*>(copy->FindComponent("Glow"))->DropDownButton());
}

// A dock panel's styler stored after the panel (forms are written controls first) reaches
// the panel's tool bars once the form is read, and again after a round trip.
TEST_F(ToolBarStoredItemsTest, ADockPanelsStylerStoredAfterItReachesItsToolBars) {
  ReadComponentFromText("object F: TStoredItemsForm\n"
                        "  object Dock: TDizDockPanel\n"
                        "    ToolBarStyler = Styler\n"
                        "    object Bar: TVivIzizEzu\n"
                        "    end\n"
                        "  end\n"
                        "  object Styler: TVivIzizEzuOfficeStyler\n"
                        "    Style = bsOffice2007Luna\n"
                        "  end\n"
                        "end\n",
                        form);
  auto* styler = dynamic_cast<TVivIzizEzuOfficeStyler*>(form->FindComponent("Styler"));
  auto* bar = dynamic_cast<TVivIzizEzu*>(form->FindComponent("Bar"));
  ASSERT_TRUE(styler && bar);
  EXPECT_EQ(bar->StylerInForce(), styler);
  EXPECT_EQ(bar->StylerInForce()->RightHandleColor(), 0xDFD2C5);
  const std::string text = WriteComponentToText(form);
  ASSERT_LT(text.find("object Bar"), text.find("object Styler"));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    auto copy = ReadBack(binary);
    EXPECT_EQ(dynamic_cast<TVivIzizEzu*>(copy->FindComponent("Bar"))->StylerInForce(), copy->FindComponent("Styler"));
  }
}

// Many tool bars stored with one styler: the styler lists them in the order read, a bar freed
// in their midst leaves exactly its own entry, the form reads back the same, and freeing the
// styler sends every bar back to its own look.
TEST_F(ToolBarStoredItemsTest, ManyToolBarsShareAStoredStylerAndLeaveIt) {
  constexpr int kBars = 60;
  std::string text = "object F: TStoredItemsForm\n";
  for (int i = 0; i < kBars; ++i)
    text += "  object Bar" + std::to_string(i) + ": TVivIzizEzu\n    ToolBarStyler = Styler\n  end\n";
  text += "  object Styler: TVivIzizEzuOfficeStyler\n    Style = bsOffice2007Luna\n  end\nend\n";
  ReadComponentFromText(text, form);
  auto* styler = dynamic_cast<TVivIzizEzuOfficeStyler*>(form->FindComponent("Styler"));
  ASSERT_NE(styler, nullptr);
  std::vector<TVivIzizEzu*> bars;
  for (int i = 0; i < kBars; ++i) {
    bars.push_back(dynamic_cast<TVivIzizEzu*>(form->FindComponent("Bar" + std::to_string(i))));
    ASSERT_NE(bars.back(), nullptr);
    EXPECT_EQ(bars.back()->StylerInForce(), styler);
  }
  auto registered = [&] {
    std::vector<TCustomControl*> v;
    for (int i = 0; i < styler->ControlCount(); ++i) v.push_back(styler->Controls(i));
    return v;
  };
  const std::vector<TCustomControl*> all = registered();
  for (TVivIzizEzu* b : bars) EXPECT_EQ(std::count(all.begin(), all.end(), b), 1);
  const std::string written = WriteComponentToText(form);
  EXPECT_EQ(WriteComponentToText(ReadBack(false).get()), written);
  // A bar freed from the middle, then the last one.
  for (const int gone : {kBars / 2, kBars - 1}) {
    std::vector<TCustomControl*> want = registered();
    want.erase(std::find(want.begin(), want.end(), bars[size_t(gone)]));
    delete bars[size_t(gone)];
    bars[size_t(gone)] = nullptr;
    EXPECT_EQ(registered(), want) << gone;
  }
  delete styler;
  for (TVivIzizEzu* b : bars) {
    if (b) {
      EXPECT_NE(b->StylerInForce(), static_cast<TCustomVivIzizEzuStyler*>(styler));
    }
  }
  EXPECT_EQ(form->FindComponent("Styler"), nullptr);
}

// The ribbon's pager and page read their office hints from a stored form.
TEST_F(ToolBarStoredItemsTest, PagerAndPageReadTheirOfficeHints) {
  ReadComponentFromText("object F: TStoredItemsForm\n"
                        "  object Ribbon: TVivIzizEzuPager\n"
                        "    OfficeHint.Title = 'Ribbon'\n"
                        "    OfficeHint.Notes.Strings = (\n      'Commands')\n"
                        "    object Page1: TDizPage\n"
                        "      Caption = 'Home'\n"
                        "      OfficeHint.Title = 'Home tab'\n"
                        "    end\n"
                        "  end\n"
                        "end\n",
                        form);
  auto* pager = dynamic_cast<TVivIzizEzuPager*>(form->FindComponent("Ribbon"));
  auto* page = dynamic_cast<TDizPage*>(form->FindComponent("Page1"));
  ASSERT_TRUE(pager && page);
  EXPECT_EQ(pager->OfficeHint()->Title(), "Ribbon");
  EXPECT_EQ(pager->OfficeHint()->Notes()->Text(), "Commands\r\n");
  EXPECT_EQ(page->OfficeHint()->Title(), "Home tab");
  auto copy = ReadBack(true);
  EXPECT_EQ(dynamic_cast<TDizPage*>(copy->FindComponent("Page1"))->OfficeHint()->Title(), "Home tab");
  EXPECT_EQ(dynamic_cast<TVivIzizEzuPager*>(copy->FindComponent("Ribbon"))->OfficeHint()->Title(), "Ribbon");
}

// The pop-up windows and panels reach their links and looks by name.
TEST_F(ToolBarStoredItemsTest, PopUpWindowsAndPanelsReachTheirPublishedValuesByName) {
  auto* bar = new TVivIzizEzu(form);
  bar->SetParent(form);
  auto floating = std::make_unique<TFloatingWindow>(nullptr);
  SetObjectProp(floating.get(), "DizCustomToolBar", bar);
  EXPECT_EQ(floating->DizCustomToolBar(), bar);
  auto compact = std::make_unique<TCompactWindow>(nullptr);
  auto* glow = new TDovAvarOrodez(form);
  SetObjectProp(compact.get(), "VivIzizEzu", bar);
  SetObjectProp(compact.get(), "DropDownButton", glow);
  EXPECT_EQ(compact->VivIzizEzu(), bar);
  EXPECT_EQ(compact->DropDownButton(), glow);
  auto window = std::make_unique<TOptionSelectorWindow>(nullptr);
  auto* panel = new TOptionSelectorPanel(window.get());
  SetObjectProp(window.get(), "OptionsPanel", panel);
  SetObjectProp(window.get(), "VivIzizEzu", bar);
  EXPECT_EQ(window->OptionsPanel(), panel);
  EXPECT_EQ(window->VivIzizEzu(), bar);
  auto* qat = new TDizQuickAccessToolBar(form);
  SetObjectProp(panel, "DizQuickAccessToolBar", qat);
  EXPECT_EQ(panel->DizQuickAccessToolBar(), qat);
  // Both panels: built without an end colour, in a grey frame, left to right.
  auto popup = std::make_unique<TVIEPopupWindow>(nullptr);
  for (TPersistent* p : {static_cast<TPersistent*>(panel), static_cast<TPersistent*>(popup->PopupPanel())}) {
    SCOPED_TRACE(p->ClassName());
    EXPECT_FALSE(IsStoredProp(p, GetPropInfo(p, "ColorTo")));
    EXPECT_FALSE(IsStoredProp(p, GetPropInfo(p, "WindowBorderColor")));
    EXPECT_EQ(GetEnumProp(p, "GradientDirection"), "gdHorizontal");
    SetEnumProp(p, "GradientDirection", "gdVertical");
    SetOrdProp(p, "ColorTo", 0x00FF00);
    SetOrdProp(p, "WindowBorderColor", 0x0000FF);
    EXPECT_EQ(GetEnumProp(p, "GradientDirection"), "gdVertical");
    EXPECT_TRUE(IsStoredProp(p, GetPropInfo(p, "ColorTo")));
    EXPECT_EQ(GetOrdProp(p, "WindowBorderColor"), 0x0000FF);
  }
  // The pop-up window keeps the panel it made; its deactivation event is bound by name.
  TVIEPopupPanel* own = popup->PopupPanel();
  SetObjectProp(popup.get(), "PopupPanel", nullptr);
  EXPECT_EQ(popup->PopupPanel(), own);
  SetObjectProp(popup.get(), "VivIzizEzu", bar);
  EXPECT_EQ(popup->VivIzizEzu(), bar);
  BindMethodProp(popup.get(), "OnDeActivateHide", form, "MenuDropDown");
  ASSERT_TRUE(static_cast<bool>(popup->OnDeActivateHide));
  popup->OnDeActivateHide(popup.get());
  EXPECT_EQ(form->DroppedBy.back(), popup.get());
}

}  // namespace
