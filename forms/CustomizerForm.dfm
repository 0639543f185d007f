object CustomizerForm: TCustomizerForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsToolWindow
  Caption = 'Customizer'
  ClientHeight = 363
  ClientWidth = 387
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox1: TGroupBox
    Left = 9
    Top = 3
    Width = 369
    Height = 253
    TabOrder = 0
    object LblToolbarItems: TLabel
      Left = 9
      Top = 10
      Width = 71
      Height = 13
      Caption = 'ToolBar Items:'
    end
    object LblCommands: TLabel
      Left = 201
      Top = 10
      Width = 47
      Height = 13
      Caption = 'Commands'
    end
    object TopButton: TSpeedButton
      Left = 173
      Top = 26
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = TopButtonClick
    end
    object UpButton: TSpeedButton
      Left = 173
      Top = 48
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = UpButtonClick
    end
    object DownButton: TSpeedButton
      Left = 173
      Top = 70
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = DownButtonClick
    end
    object BottomButton: TSpeedButton
      Left = 173
      Top = 92
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = BottomButtonClick
    end
    object AddButton: TSpeedButton
      Left = 173
      Top = 114
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = AddButtonClick
    end
    object AddGlowButton: TSpeedButton
      Left = 173
      Top = 136
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = AddGlowButtonClick
    end
    object SeparatorButton: TSpeedButton
      Left = 173
      Top = 158
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = SeparatorButtonClick
    end
    object DeleteButton: TSpeedButton
      Left = 173
      Top = 180
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = DeleteButtonClick
    end
    object ClearButton: TSpeedButton
      Left = 173
      Top = 202
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = ClearButtonClick
    end
    object BtnEdit: TSpeedButton
      Left = 173
      Top = 224
      Width = 23
      Height = 22
      Flat = True
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      OnClick = BtnEditClick
    end
    object LstBxToolBarItems: TListBox
      Left = 7
      Top = 26
      Width = 162
      Height = 219
      Style = lbOwnerDrawFixed
      ItemHeight = 20
      TabOrder = 0
      OnClick = LstBxToolBarItemsClick
      OnDblClick = LstBxToolBarItemsDblClick
      OnDrawItem = LstBxToolBarItemsDrawItem
      OnMouseUp = LstBxToolBarItemsMouseUp
    end
    object LstBxCommand: TListBox
      Left = 199
      Top = 26
      Width = 162
      Height = 193
      ItemHeight = 13
      TabOrder = 1
      OnClick = LstBxCommandClick
    end
    object CmBxIcon: TComboBox
      Left = 199
      Top = 223
      Width = 162
      Height = 22
      Style = csOwnerDrawFixed
      ItemHeight = 16
      TabOrder = 2
      OnDrawItem = CmBxIconDrawItem
    end
  end
  object GroupBox2: TGroupBox
    Left = 9
    Top = 258
    Width = 369
    Height = 65
    TabOrder = 1
    object LblCaption: TLabel
      Left = 7
      Top = 20
      Width = 36
      Height = 13
      Caption = 'Caption'
    end
    object LblGlphPos: TLabel
      Left = 200
      Top = 21
      Width = 67
      Height = 13
      Caption = 'Glyph Position'
    end
    object EdtCaption: TEdit
      Left = 64
      Top = 16
      Width = 103
      Height = 21
      TabOrder = 0
      OnChange = EdtCaptionChange
    end
    object CmBxGlphPos: TComboBox
      Left = 301
      Top = 16
      Width = 60
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 1
      OnChange = CmBxGlphPosChange
    end
    object ChkLargeIcon: TCheckBox
      Left = 7
      Top = 43
      Width = 162
      Height = 16
      Caption = 'Large Icon'
      TabOrder = 2
      OnClick = ChkLargeIconClick
    end
  end
  object BtnOk: TButton
    Left = 122
    Top = 333
    Width = 75
    Height = 25
    Caption = '&Ok'
    Default = True
    TabOrder = 2
    OnClick = OkBitBtnClick
  end
  object BtnCancel: TButton
    Left = 197
    Top = 333
    Width = 75
    Height = 25
    Cancel = True
    Caption = '&Cancel'
    ModalResult = 2
    TabOrder = 3
  end
  object BtnReset: TButton
    Left = 303
    Top = 334
    Width = 75
    Height = 24
    Caption = '&Reset'
    ModalResult = 9
    TabOrder = 4
  end
end
