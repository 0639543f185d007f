object FamilyToolBars: TFamilyToolBarsForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 200
  Caption = 'Панели инструментов'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  object Dock: TDizDockPanel
    Left = 0
    Top = 0
    Width = 520
    Height = 30
    object Bar: TVivIzizEzu
      Left = 2
      Top = 2
      Width = 300
      Height = 26
      Caption = 'Инструменты'
      object Button1: TVivIzizEzuButton
        Left = 4
        Top = 2
        Width = 60
        Height = 22
        Caption = 'Открыть'
      end
      object Button2: TVivIzizEzuButton
        Left = 66
        Top = 2
        Width = 60
        Height = 22
        Caption = 'Сохранить'
      end
    end
  end
  object BarStyler: TVivIzizEzuOfficeStyler
  end
end
