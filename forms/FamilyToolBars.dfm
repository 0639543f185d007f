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
  object FileMenu: TPopupMenu
    object MenuOpen: TMenuItem
      Caption = 'Открыть'
    end
    object MenuSave: TMenuItem
      Caption = 'Сохранить'
    end
  end
  object Dock: TDizDockPanel
    Left = 0
    Top = 0
    Width = 520
    Height = 30
    ToolBarStyler = BarStyler
    object Bar: TVivIzizEzu
      Left = 2
      Top = 2
      Width = 400
      Height = 26
      AutoOptionMenu = True
      Caption = 'Инструменты'
      TextAutoOptionMenu = 'Добавить или удалить кнопки'
      object MenuButton: TVivIzizEzuMenuButton
        Left = 4
        Top = 2
        Width = 50
        Height = 22
        Caption = 'Файл'
        DropDownMenu = FileMenu
        GlyphPosition = gpLeft
        ShowCaption = True
        OfficeHint.Title = 'Меню файла'
      end
      object Separator1: TVivIzizEzuSeparator
        Left = 54
        Top = 2
        Width = 10
        Height = 22
      end
      object Button1: TVivIzizEzuButton
        Left = 64
        Top = 2
        Width = 60
        Height = 22
        Caption = 'Открыть'
        ShowCaption = True
      end
      object Button2: TVivIzizEzuButton
        Left = 126
        Top = 2
        Width = 70
        Height = 22
        Caption = 'Сохранить'
        ShowCaption = True
        DropDownButton = True
        DropDownMenu = FileMenu
      end
    end
  end
  object GlowMenu: TDizGlowMenuButton
    Left = 8
    Top = 48
    Width = 100
    Height = 26
    Caption = 'Сервис'
    DropDownMenu = FileMenu
    Layout = blGlyphLeft
  end
  object BarStyler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
