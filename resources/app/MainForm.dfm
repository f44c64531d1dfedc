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
  object Manager: TnbBarManager
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    PopupMenuLinks = <>
    UseSystemFont = True
    Left = 336
    Top = 48
    DockControlHeights = (
      0
      0
      23
      0)
    object ManagerBar1: TnbBar
      AllowClose = False
      AllowCustomizing = False
      AllowQuickCustomizing = False
      Caption = 'Main Menu'
      CaptionButtons = <>
      DockedDockingStyle = dsTop
      DockedLeft = 0
      DockedTop = 0
      DockingStyle = dsTop
      FloatLeft = 618
      FloatTop = 8
      FloatClientWidth = 0
      FloatClientHeight = 0
      IsMainMenu = True
      ItemLinks = <
        item
          Visible = True
          ItemName = 'nbBarSubItem1'
        end
        item
          Visible = True
          ItemName = 'nbBarSubItem2'
        end>
      MultiLine = True
      NotDocking = [dsNone]
      OneOnRow = True
      Row = 0
      SizeGrip = False
      UseOwnFont = False
      Visible = True
      WholeRow = True
    end
    object nbBarSubItem1: TnbBarSubItem
      Caption = '&Sistem Ayarlar'#305
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'nbBarButton2'
        end>
    end
    object nbBarSubItem2: TnbBarSubItem
      Caption = '&Yard'#305'm'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'nbBarButton1'
        end>
    end
    object nbBarButton1: TnbBarButton
      Caption = 'Program Hakk'#305'nda..'
      Category = 0
      Hint = 'Program Hakk'#305'nda..'
      Visible = ivAlways
    end
    object nbBarButton2: TnbBarButton
      Caption = 'Seri Port Se'#231'..'
      Category = 0
      Hint = 'Seri Port Se'#231'..'
      Visible = ivAlways
      OnClick = nbBarButton2Click
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 23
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
    Top = 144
    Width = 607
    Height = 247
    Align = alClient
    object twGrid: TvlGridDBTableView
      DataController.DataSource = aSource
      DataController.KeyFieldNames = 'Index'
      OptionsBehavior.CellHints = True
      OptionsBehavior.GoToNextCellOnEnter = True
      OptionsBehavior.IncSearch = True
      OptionsBehavior.NavigatorHints = True
      OptionsData.Deleting = False
      OptionsData.DeletingConfirmation = False
      OptionsData.Editing = False
      OptionsData.Inserting = False
      OptionsSelection.CellMultiSelect = True
      OptionsView.CellEndEllipsis = True
      OptionsView.CellAutoHeight = True
      OptionsView.FooterAutoHeight = True
      OptionsView.HeaderAutoHeight = True
      OptionsView.Footer = True
      OptionsView.FooterMultiSummaries = True
      OptionsView.GroupFooterMultiSummaries = True
      OptionsView.GroupFooters = gfVisibleWhenExpanded
      OptionsView.Indicator = True
      OptionsView.IndicatorWidth = 24
      OptionsView.Navigator = True
      Styles.StyleSheet = GridTableViewStyleSheetNimbosoft
      object twGridIndex: TvlGridDBColumn
        Caption = 'S'#305'ra'
        DataBinding.FieldName = 'Index'
        Width = 29
      end
      object twGridKontor: TvlGridDBColumn
        Caption = 'Y'#252'klenen Kont'#246'r'
        DataBinding.FieldName = 'Kontor'
        Width = 100
      end
      object twGridSeriNo: TvlGridDBColumn
        Caption = 'Seri No'
        DataBinding.FieldName = 'SeriNo'
        Width = 54
      end
      object twGridFaturaNo: TvlGridDBColumn
        Caption = 'Fatura No'
        DataBinding.FieldName = 'FaturaNo'
        Width = 62
      end
      object twGridT1: TvlGridDBColumn
        Caption = 'T1 Tarifesi'
        DataBinding.FieldName = 'T1'
        Width = 67
      end
      object twGridT2: TvlGridDBColumn
        Caption = 'T2 Tarifesi'
        DataBinding.FieldName = 'T2'
        Width = 67
      end
      object twGridT3: TvlGridDBColumn
        Caption = 'T3 Tarifesi'
        DataBinding.FieldName = 'T3'
        Width = 67
      end
      object twGridT4: TvlGridDBColumn
        Caption = 'T4 Tarifesi'
        DataBinding.FieldName = 'T4'
        Width = 67
      end
      object twGridT0: TvlGridDBColumn
        Caption = 'T0 Tarifesi'
        DataBinding.FieldName = 'T0'
        Width = 67
      end
      object twGridTarifeYapisi: TvlGridDBColumn
        Caption = 'Tarife Yap'#305's'#305
        DataBinding.FieldName = 'TarifeYapisi'
        Width = 77
      end
      object twGridCokluTarife: TvlGridDBColumn
        Caption = #199'oklu Tarife'
        DataBinding.FieldName = 'CokluTarife'
        Width = 75
      end
      object twGridDusukAlarm: TvlGridDBColumn
        Caption = 'D'#252#351#252'k Alarm Seviyesi'
        DataBinding.FieldName = 'DusukAlarm'
        Width = 128
      end
      object twGridTahsilatYeri: TvlGridDBColumn
        Caption = 'Tahsilat Yeri'
        DataBinding.FieldName = 'TahsilatYeri'
        Width = 77
      end
      object twGridYuklemeTS: TvlGridDBColumn
        Caption = 'Y'#252'kleme Tarihi'
        DataBinding.FieldName = 'YuklemeTS'
        Width = 109
      end
      object twGridKartSeriNo: TvlGridDBColumn
        Caption = 'Kart Seri Numaras'#305
        DataBinding.FieldName = 'KartSeriNo'
        Width = 111
      end
      object twGridCihazID: TvlGridDBColumn
        Caption = 'Cihaz ID'
        DataBinding.FieldName = 'CihazID'
        Width = 54
      end
    end
    object lvGrid: TvlGridLevel
      GridView = twGrid
    end
  end
  object nbStatusBar1: TnbStatusBar
    Left = 0
    Top = 391
    Width = 607
    Height = 20
    Panels = <>
    PaintStyle = stpsStandard
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
  end
  object vlStyleRepository1: TvlStyleRepository
    object vlStyle1: TvlStyle
      AssignedValues = [svColor]
      Color = 15451300
    end
    object vlStyle2: TvlStyle
      AssignedValues = [svColor, svFont, svTextColor]
      Color = 16247513
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      TextColor = clBlack
    end
    object vlStyle3: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 16247513
      TextColor = clBlack
    end
    object vlStyle4: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 16247513
      TextColor = clBlack
    end
    object vlStyle5: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 14811135
      TextColor = clBlack
    end
    object vlStyle6: TvlStyle
      AssignedValues = [svColor, svFont, svTextColor]
      Color = 14811135
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      TextColor = clNavy
    end
    object vlStyle7: TvlStyle
      AssignedValues = [svColor]
      Color = 14872561
    end
    object vlStyle8: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 4707838
      TextColor = clBlack
    end
    object vlStyle9: TvlStyle
      AssignedValues = [svColor, svFont, svTextColor]
      Color = 12937777
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      TextColor = clWhite
    end
    object vlStyle10: TvlStyle
      AssignedValues = [svColor]
      Color = 15451300
    end
    object vlStyle11: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 4707838
      TextColor = clBlack
    end
    object vlStyle12: TvlStyle
      AssignedValues = [svColor]
      Color = 15451300
    end
    object vlStyle13: TvlStyle
      AssignedValues = [svColor, svFont, svTextColor]
      Color = 14811135
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      TextColor = clNavy
    end
    object vlStyle14: TvlStyle
      AssignedValues = [svColor, svTextColor]
      Color = 12937777
      TextColor = clWhite
    end
    object GridTableViewStyleSheetNimbosoft: TvlGridTableViewStyleSheet
      Caption = 'Nimbosoft'
      Styles.Background = vlStyle1
      Styles.Content = vlStyle2
      Styles.ContentEven = vlStyle3
      Styles.ContentOdd = vlStyle4
      Styles.FilterBox = vlStyle5
      Styles.Footer = vlStyle6
      Styles.Group = vlStyle7
      Styles.GroupByBox = vlStyle8
      Styles.Header = vlStyle9
      Styles.Inactive = vlStyle10
      Styles.IncSearch = vlStyle11
      Styles.Indicator = vlStyle12
      Styles.Preview = vlStyle13
      Styles.Selection = vlStyle14
    end
  end
  object GridPopupMenu: TvlGridPopupMenu
    Grid = Grid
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
