object vlFilterDialog: TvlFilterDialog
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Custom Filter'
  ClientHeight = 206
  ClientWidth = 414
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  PixelsPerInch = 96
  TextHeight = 13
  object lblTitle: TLabel
    Left = 8
    Top = 8
    Width = 200
    Height = 13
    Caption = 'Show rows where:'
  end
  object lblColumnCaption: TLabel
    Left = 16
    Top = 30
    Width = 60
    Height = 13
    Caption = 'Column '
  end
  object bvlTitle: TBevel
    Left = 80
    Top = 36
    Width = 326
    Height = 2
    Shape = bsTopLine
  end
  object lblEdit1PlaceHolder: TLabel
    Left = 213
    Top = 54
    Width = 193
    Height = 21
    AutoSize = False
    Visible = False
  end
  object lblEdit2PlaceHolder: TLabel
    Left = 213
    Top = 104
    Width = 193
    Height = 21
    AutoSize = False
    Visible = False
  end
  object lblSingle: TLabel
    Left = 8
    Top = 138
    Width = 398
    Height = 13
    AutoSize = False
    Caption = 'Use _ to represent any single character'
  end
  object lblSeries: TLabel
    Left = 8
    Top = 154
    Width = 398
    Height = 13
    AutoSize = False
    Caption = 'Use % to represent any series of characters'
  end
  object cbOperator1: TvlComboBox
    Left = 16
    Top = 54
    Width = 193
    Properties.DropDownListStyle = lsFixedList
    Properties.OnChange = cbOperator1Click
    TabOrder = 0
  end
  object rbAnd: TvlRadioButton
    Left = 40
    Top = 82
    Width = 60
    Height = 17
    Caption = 'AND'
    Checked = True
    TabOrder = 1
    TabStop = True
  end
  object rbOr: TvlRadioButton
    Left = 110
    Top = 82
    Width = 60
    Height = 17
    Caption = 'OR'
    TabOrder = 2
  end
  object cbOperator2: TvlComboBox
    Left = 16
    Top = 104
    Width = 193
    Properties.DropDownListStyle = lsFixedList
    Properties.OnChange = cbOperator2PropertiesChange
    TabOrder = 3
  end
  object btnOK: TvlButton
    Left = 246
    Top = 176
    Width = 75
    Height = 23
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 4
  end
  object btnCancel: TvlButton
    Left = 331
    Top = 176
    Width = 75
    Height = 23
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 5
  end
end
