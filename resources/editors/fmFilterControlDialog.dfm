object fmFilterControlDialog: TfmFilterControlDialog
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  Caption = 'Filter builder'
  ClientHeight = 316
  ClientWidth = 552
  Color = clBtnFace
  Constraints.MinHeight = 165
  Constraints.MinWidth = 560
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Position = poDesigned
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 13
  object pnlBottom: TPanel
    Left = 0
    Top = 278
    Width = 552
    Height = 38
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 0
    object btOpen: TvlButton
      Left = 8
      Top = 8
      Width = 100
      Height = 23
      Caption = '&Open...'
      TabOrder = 0
      OnClick = acOpenExecute
    end
    object btSave: TvlButton
      Left = 116
      Top = 8
      Width = 100
      Height = 23
      Caption = '&Save As...'
      TabOrder = 1
      OnClick = acSaveExecute
    end
    object pnlBottomRight: TPanel
      Left = 234
      Top = 0
      Width = 318
      Height = 38
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 2
      object btOk: TvlButton
        Left = 6
        Top = 8
        Width = 96
        Height = 23
        Caption = 'OK'
        TabOrder = 0
        OnClick = acOkExecute
      end
      object btCancel: TvlButton
        Left = 110
        Top = 8
        Width = 96
        Height = 23
        Cancel = True
        Caption = 'Cancel'
        ModalResult = 2
        TabOrder = 1
      end
      object btApply: TvlButton
        Left = 214
        Top = 8
        Width = 96
        Height = 23
        Caption = '&Apply'
        TabOrder = 2
        OnClick = acApplyExecute
      end
    end
  end
  object OpenDialog: TOpenDialog
    DefaultExt = 'flt'
    Filter = 'Filters (*.flt)|*.flt'
    Title = 'Open an existing filter'
    Left = 8
    Top = 8
  end
  object SaveDialog: TSaveDialog
    DefaultExt = 'flt'
    Filter = 'Filters (*.flt)|*.flt'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Save the active filter to file'
    Left = 40
    Top = 8
  end
end
