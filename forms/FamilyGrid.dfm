object FamilyGrid: TFamilyGridForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 300
  Caption = 'Сетка и редакторы'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  object Grid: TDavEvadurAvuz
    Left = 8
    Top = 8
    Width = 504
    Height = 180
    ColCount = 4
    RowCount = 6
    Tag = 1
  end
  object EditBtn: TZevEditBtn
    Left = 8
    Top = 200
    Width = 150
    Height = 21
    Text = 'Кнопка'
    ButtonCaption = '...'
    TabStop = False
    IsWinXP = True
  end
  object UnitEdit: TZevUnitEditBtn
    Left = 170
    Top = 200
    Width = 150
    Height = 21
    Text = '12'
    ButtonCaption = '...'
    UnitID = 'мм'
    IsWinXP = True
  end
  object UniEdit: TZevUniEdit
    Left = 332
    Top = 200
    Width = 180
    Height = 21
  end
  object Spin: TZevSpinEdit
    Left = 8
    Top = 232
    Width = 100
    Height = 22
  end
  object UniCombo: TDEAUniComboBox
    Left = 170
    Top = 232
    Width = 150
    Height = 21
  end
end
