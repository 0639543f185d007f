object FamilyRibbon: TFamilyRibbonForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 240
  Caption = 'Лента'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  object Ribbon: TVivIzizEzuPager
    Left = 0
    Top = 0
    Width = 520
    Height = 140
    Align = alTop
    ActivePage = RibbonPage1
    object RibbonPage1: TDizPage
      Caption = 'Главная'
    end
    object QuickAccess: TDizQuickAccessToolBar
      Left = 8
      Top = 2
      Width = 200
      Height = 26
    end
  end
end
