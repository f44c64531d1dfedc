object MainForm: TMainForm
  Left = 0
  Top = 0
  Caption = 'ZEVRA '#214'n '#214'demeli Saya'#231' Kart Y'#252'kleme'
  ClientHeight = 411
  ClientWidth = 607
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnClose = FormClose
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 607
    Height = 121
    Align = alTop
    TabOrder = 0
    object vlLabel1: TvlLabel
      Left = 24
      Top = 2
      Caption = 'Kont'#246'r:'
      FocusControl = e1
    end
    object vlLabel2: TvlLabel
      Left = 24
      Top = 42
      Caption = 'Seri No:'
      FocusControl = e2
    end
    object vlLabel3: TvlLabel
      Left = 103
      Top = 2
      Caption = 'Fatura No:'
      FocusControl = e3
    end
    object vlLabel4: TvlLabel
      Left = 103
      Top = 42
      Caption = 'T1:'
      FocusControl = e4
    end
    object vlLabel5: TvlLabel
      Left = 182
      Top = 2
      Caption = 'T2:'
      FocusControl = e5
    end
    object vlLabel6: TvlLabel
      Left = 182
      Top = 42
      Caption = 'T3:'
      FocusControl = e6
    end
    object vlLabel7: TvlLabel
      Left = 261
      Top = 2
      Caption = 'T4:'
      FocusControl = e7
    end
    object vlLabel8: TvlLabel
      Left = 261
      Top = 42
      Caption = 'T0:'
      FocusControl = e8
    end
    object vlLabel9: TvlLabel
      Left = 340
      Top = 2
      Caption = 'Tarife Yap'#305's'#305':'
      FocusControl = e9
    end
    object vlLabel10: TvlLabel
      Left = 419
      Top = 2
      Caption = 'D'#252#351#252'k Alarm:'
      FocusControl = e10
    end
    object vlLabel11: TvlLabel
      Left = 419
      Top = 42
      Caption = 'Tahsilat Yeri:'
      FocusControl = e11
    end
    object vlLabel12: TvlLabel
      Left = 24
      Top = 80
      Caption = 'Y'#252'kleme Tarih Saati'
      FocusControl = e12
    end
    object e1: TvlTextEdit
      Left = 24
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 5
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 0
      Width = 73
    end
    object e2: TvlTextEdit
      Left = 24
      Top = 56
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 8
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 1
      Width = 73
    end
    object e3: TvlTextEdit
      Left = 103
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 2
      Width = 73
    end
    object e4: TvlTextEdit
      Left = 103
      Top = 56
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 3
      Width = 73
    end
    object e5: TvlTextEdit
      Left = 182
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 4
      Width = 73
    end
    object e6: TvlTextEdit
      Left = 182
      Top = 56
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 5
      Width = 73
    end
    object e7: TvlTextEdit
      Left = 261
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 6
      Width = 73
    end
    object e8: TvlTextEdit
      Left = 261
      Top = 56
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 6
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 7
      Width = 73
    end
    object e9: TvlTextEdit
      Left = 340
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 3
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 8
      Width = 73
    end
    object e10: TvlTextEdit
      Left = 419
      Top = 16
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 3
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 9
      Width = 73
    end
    object e11: TvlTextEdit
      Left = 419
      Top = 56
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.MaxLength = 4
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 10
      Width = 73
    end
    object e12: TvlTextEdit
      Left = 24
      Top = 94
      Properties.Alignment.Horz = taCenter
      Properties.BeepOnError = True
      Properties.ReadOnly = True
      Style.Font.Charset = DEFAULT_CHARSET
      Style.Font.Color = clWindowText
      Style.Font.Height = -11
      Style.Font.Name = 'Tahoma'
      Style.Font.Style = [fsBold]
      TabOrder = 11
      Width = 231
    end
    object cb1: TvlCheckBox
      Left = 337
      Top = 56
      Width = 81
      Caption = #199'oklu Tarife'
      TabOrder = 12
    end
    object vlButton2: TvlButton
      Left = 520
      Top = 7
      Width = 75
      Height = 40
      Caption = '&OKU'
      TabOrder = 13
      OnClick = vlButton2Click
    end
    object vlButton1: TvlButton
      Left = 520
      Top = 53
      Width = 75
      Height = 40
      Caption = '&Y'#220'KLE'
      TabOrder = 14
      OnClick = vlButton1Click
    end
  end
  object Grid: TvlGrid
    Left = 0
    Top = 121
    Width = 607
    Height = 290
    Align = alClient
    object lvGrid: TvlGridLevel
    end
  end
  object Com: TComPort
    BaudRate = br9600
    Port = 'COM1'
    Parity.Bits = prNone
    StopBits = sbOneStopBit
    DataBits = dbEight
    FlowControl.OutCTSFlow = False
    FlowControl.OutDSRFlow = False
    FlowControl.ControlDTR = dtrDisable
    FlowControl.ControlRTS = rtsDisable
    FlowControl.XonXoffOut = False
    FlowControl.XonXoffIn = False
  end
  object aConn: TADOConnection
    LoginPrompt = False
    Mode = cmShareDenyNone
  end
  object aSet: TADODataSet
    Connection = aConn
    CursorType = ctStatic
    CommandText = 'select * from log'
  end
  object aSource: TDataSource
    DataSet = aSet
  end
  object sqlEkle: TADOStoredProc
    Connection = aConn
    ProcedureName = 'Ekle'
  end
end
