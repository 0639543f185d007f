object CusBtnForm: TCusBtnForm
  Left = 400
  Top = 300
  BorderIcons = [biSystemMenu]
  BorderStyle = bsToolWindow
  Caption = 'Customize Button'
  ClientHeight = 140
  ClientWidth = 248
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox1: TGroupBox
    Left = 8
    Top = 0
    Width = 233
    Height = 102
    TabOrder = 0
    object LblBtnCaption: TLabel
      Left = 9
      Top = 17
      Width = 36
      Height = 13
      Caption = 'Caption'
    end
    object LblBtnHint: TLabel
      Left = 26
      Top = 42
      Width = 19
      Height = 13
      Caption = 'Hint'
    end
    object LblGlyph: TLabel
      Left = 23
      Top = 67
      Width = 21
      Height = 13
      Caption = 'Icon'
    end
    object EdtBtnCaption: TEdit
      Left = 50
      Top = 14
      Width = 73
      Height = 21
      TabOrder = 0
    end
    object EdtBtnHint: TEdit
      Left = 50
      Top = 38
      Width = 73
      Height = 21
      TabOrder = 1
    end
    object CmBxGlyph: TComboBox
      Left = 50
      Top = 62
      Width = 74
      Height = 19
      Style = csOwnerDrawFixed
      ItemHeight = 13
      TabOrder = 2
      OnDrawItem = CmBxGlyphDrawItem
    end
    object ChkBtnShowCap: TCheckBox
      Left = 129
      Top = 17
      Width = 100
      Height = 17
      Caption = 'Show Caption'
      TabOrder = 3
    end
    object ChkBtnVis: TCheckBox
      Left = 129
      Top = 38
      Width = 99
      Height = 17
      Caption = 'Visible'
      TabOrder = 4
    end
  end
  object BtnOk: TButton
    Left = 49
    Top = 109
    Width = 75
    Height = 25
    Caption = '&Ok'
    TabOrder = 1
    OnClick = OkBitBtnClick
  end
  object BtnCancel: TButton
    Left = 124
    Top = 109
    Width = 75
    Height = 25
    Caption = '&Cancel'
    ModalResult = 2
    TabOrder = 2
  end
end
