object FamilyOffice: TFamilyOfficeForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 320
  Caption = 'Офисные элементы'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  object Pager: TZorOzirazIrezi
    Left = 0
    Top = 0
    Width = 520
    Height = 298
    Align = alClient
    ActivePage = Page1
    object Page1: TDizOfficePage
      Caption = 'Страница'
      object Panel: TRavUvure
        Left = 8
        Top = 8
        Width = 240
        Height = 120
        Styler = PanelStyler
        Text = 'Панель'
      end
      object Check: TDizOfficeCheckBox
        Left = 260
        Top = 10
        Width = 150
        Height = 20
        Caption = 'Флажок'
        Checked = True
      end
      object Radio: TDizOfficeRadioGroup
        Left = 260
        Top = 40
        Width = 200
        Height = 90
        Caption = 'Выбор'
        Items.Strings = (
          'Первый'
          'Второй')
        ItemIndex = 0
      end
      object Group: TDizGroupBox
        Left = 8
        Top = 140
        Width = 240
        Height = 100
        Caption = 'Группа'
        object Option: TDizOfficeRadioButton
          Left = 12
          Top = 24
          Width = 150
          Height = 20
          Caption = 'Переключатель'
          Checked = True
        end
      end
    end
  end
  object StatusBar: TDizOfficeStatusBar
    Left = 0
    Top = 298
    Width = 520
    Height = 22
    Styler = StatusStyler
    Panels = <
      item
        Text = 'Готово'
        Width = 200
      end
      item
        Text = 'Строка 1'
        Width = 120
      end>
  end
  object PanelStyler: TRavUvureStyler
    Style = psOffice2007Luna
  end
  object StatusStyler: TDizOfficeStatusBarOfficeStyler
    Style = psOffice2007Luna
  end
end
