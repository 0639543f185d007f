object FamilyDropDowns: TFamilyDropDownsForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 260
  Caption = 'Выпадающие списки и выбор'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  object DropDown: TDizDropDown
    Left = 8
    Top = 8
    Width = 160
    Height = 21
    DropDownColor = clInfoBk
    DropDownHeight = 80
    DropDownHeader.Caption = 'Простой список'
    Text = 'Простой'
  end
  object ColorPicker: TDizColorPickerDropDown
    Left = 180
    Top = 8
    Width = 160
    Height = 21
    Colors = <
      item
        Caption = 'Black'
        Color = clBlack
      end
      item
        Caption = 'Maroon'
        Color = clMaroon
      end
      item
        Caption = 'Green'
        Color = clGreen
      end
      item
        Caption = 'Olive'
        Color = clOlive
      end
      item
        Caption = 'Navy'
        Color = clNavy
      end
      item
        Caption = 'Purple'
        Color = clPurple
      end
      item
        Caption = 'Teal'
        Color = clTeal
      end
      item
        Caption = 'Gray'
        Color = clGray
      end
      item
        Caption = 'Silver'
        Color = clSilver
      end
      item
        Caption = 'Red'
        Color = clRed
      end
      item
        Caption = 'Lime'
        Color = clLime
      end
      item
        Caption = 'Yellow'
        Color = clYellow
      end
      item
        Caption = 'Blue'
        Color = clBlue
      end
      item
        Caption = 'Fuchsia'
        Color = clFuchsia
      end
      item
        Caption = 'Aqua'
        Color = clAqua
      end
      item
        Caption = 'White'
        Color = clWhite
      end>
    ShowText = False
  end
  object TimePicker: TDizTimePickerDropDown
    Left = 352
    Top = 8
    Width = 160
    Height = 21
  end
  object TrackBar: TDizTrackBarDropDown
    Left = 8
    Top = 40
    Width = 160
    Height = 21
    Max = 20
    Position = 5
  end
  object Calculator: TDizCalculatorDropdown
    Left = 180
    Top = 40
    Width = 160
    Height = 21
  end
  object DateTime: TDizDateTimePicker
    Left = 8
    Top = 104
    Width = 230
    Height = 21
    Kind = dkDateTime
  end
  object MultiColumn: TDizMultiColumnDropDown
    Left = 8
    Top = 72
    Width = 160
    Height = 21
    LookupColumn = 1
    Items = <
      item
        Text.Strings = (
          '1'
          'Метан'
          'CH4')
      end
      item
        Text.Strings = (
          '2'
          'Пропан'
          'C3H8')
      end>
    Columns = <
      item
        Width = 30
        Header = '№'
        Alignment = taCenter
      end
      item
        Width = 90
        Header = 'Газ'
      end
      item
        Width = 60
        Header = 'Формула'
        Color = clInfoBk
      end>
    ItemIndex = 0
  end
  object Memo: TDizMemoDropDown
    Left = 180
    Top = 72
    Width = 160
    Height = 21
    MemoText.Strings = (
      'Поверка раз в четыре года'
      'Ремонт по заявке')
  end
  object Detail: TDizDetailDropDown
    Left = 352
    Top = 40
    Width = 160
    Height = 21
    Items = <
      item
        Caption = 'Поверка'
        Notes = 'раз в <b>четыре</b> года'
      end
      item
        Caption = 'Ремонт'
        Notes = 'по заявке'
      end>
    ItemIndex = 1
    ItemHeight = 36
  end
  object Selector: TDizCustomItemSelector
    Left = 8
    Top = 136
    Width = 332
    Height = 112
    Items = <
      item
        Caption = 'Красный'
        Color = clRed
      end
      item
        Caption = 'Зелёный'
        Color = clGreen
      end
      item
        Caption = 'Синий'
        Color = clBlue
      end
      item
        Caption = 'Жёлтый'
        Color = clYellow
      end>
    SelectorType = stColor
    Columns = 2
    ItemIndex = 2
  end
  object Watch: TDizWatch
    Left = 352
    Top = 72
    Width = 150
    Height = 150
    Animation = False
  end
end
