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
    Caption.Caption = 'Лента'
    object RibbonPage1: TDizPage
      Caption = 'Главная'
      ShortCutHint = 'Г'
      object RibbonBar: TVivIzizEzu
        Left = 2
        Top = 2
        Width = 200
        Height = 85
        Caption = 'Файл'
        ShowCaption = True
        object RibbonOpen: TVivIzizEzuButton
          Left = 4
          Top = 2
          Width = 70
          Height = 22
          Caption = 'Открыть'
          ShowCaption = True
        end
        object RibbonSave: TVivIzizEzuButton
          Left = 80
          Top = 2
          Width = 80
          Height = 22
          Caption = 'Сохранить'
          ShowCaption = True
        end
      end
    end
    object QuickAccess: TDizQuickAccessToolBar
      Left = 8
      Top = 2
      Width = 200
      Height = 26
      object QuickSave: TVivIzizEzuButton
        Left = 2
        Top = 2
        Width = 40
        Height = 22
        Caption = 'Сохр.'
        ShowCaption = True
      end
    end
  end
end
