#!/usr/bin/env python3
"""Rewrites the ratio column of the figures table in docs/speed.md from one benchmark run.

Usage: python3 bench/table.py run.json [--print] [--doc docs/speed.md]

Each row of the table is known here by the start of its first cell, with the figures its
third cell shows and the text around them. A figure is the median of its values over the
repetitions with their range, "median (lowest–highest)"; ratios are taken in each repetition
as bench/ratios.py takes them. The cell is rewritten in place (or the new file printed with
--print); the other columns stay as they are. Listed on stderr: rows this table does not know,
rows whose benchmarks or counters the run lacks (their cell kept), and rows whose figures
break the "≤ X" of their aim column, whose verdict is to be set by hand; then the machine's
load over the run (the one-minute load average each measured run ended at, `load_avg_1m`).
"""
import os
import re
import statistics
import sys

# Importing ratios.py must leave no byte code beside it in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ratios import against_smallest, read_run  # noqa: E402


class Missing(Exception):
    pass


# Figures. Each gives the values of one figure over the repetitions, and how it is written.
def R(name, base, **fmt):
    """The benchmark's time against its baseline's: as BM_InTurns took them in turns where the run
    has it, else repetition by repetition."""
    return ("ratio", (name, base), fmt)


def P(name, **fmt):
    """A size of a series against the smallest size: per item, or per run where no items count;
    as BM_InTurns took them in turns where the run has it."""
    return ("per_item", (name,), fmt)


def C(name, counter, **fmt):
    """A counter of the benchmark."""
    return ("counter", (name, counter), fmt)


def CQ(name, counter, base, **fmt):
    """One counter of the benchmark against another, repetition by repetition."""
    return ("counter_ratio", (name, counter, base), fmt)


def T(name, **fmt):
    """The benchmark's time (scaled by fmt's scale from ns)."""
    return ("time", (name,), fmt)


def SLOPE(small, large, items, **fmt):
    """The time one more item costs between two sizes (scaled by fmt's scale from ns)."""
    return ("slope", (small, large, items), fmt)


MS = dict(scale=1e-6, digits=1, spread=False)
US = dict(scale=1e-3, digits=1, spread=False)


def row(fmt, *figures, limits=None):
    """A row's cell: fmt with a {} for each figure. limits (one for each figure, None for a
    figure the aim does not bound) stands for the aim column's bound where the aim gives more
    than one bound or bounds only some figures."""
    return fmt, list(figures), limits


def both(name, counter_a, counter_b):
    return [C(name, counter_a), C(name, counter_b)]


def per_items(*names):
    return [P(n) for n in names]


TABLE = {
    "BitBlt 256²": row("{}", R("BM_BitBlt256", "BM_BitBlt256_Baseline")),
    "StretchBlt 256²": row("{} / {}", R("BM_StretchBltUp", "BM_StretchBltUp_Baseline"),
                           R("BM_StretchBltDown", "BM_StretchBltDown_Baseline")),
    "Rectangle 100²": row("{}", R("BM_Rectangle100", "BM_Rectangle100_Baseline")),
    "LineTo horizontal": row("{}", R("BM_LineToHorizontal800", "BM_LineToHorizontal800_Baseline")),
    "FillRect 100²": row("{}, {} vs {} ns", C("BM_FillRect100_InTurns/real_time", "time_ratio"),
                         C("BM_FillRect100_InTurns/real_time", "fill_rect_ns", digits=0, spread=False),
                         C("BM_FillRect100_InTurns/real_time", "pixman_fill_ns", digits=0, spread=False),
                         limits=[1.2, None, None]),
    "BMP 512²": row("{} / {} / {} / {}", R("BM_PictureBmp", "BM_PictureBmp_Baseline"),
                    R("BM_PictureBmpFullHd", "BM_PictureBmpFullHd_Baseline"),
                    C("BM_PicturePngInTurns", "time_ratio"), R("BM_PictureGif", "BM_PictureGif_Baseline"),
                    limits=[1.3, 1.3, 1.1, 1.2]),
    "`TextOut`, same short text": row("{}", C("BM_TextOutVsPango", "ratio")),
    "`DrawText` with end ellipsis": row("{}", C("BM_DrawTextEndEllipsisVsPango", "ratio")),
    "`GetTextExtentPoint32`": row("{}, {} vs {}; `MeasureShortText` {}",
                                  C("BM_TextExtentSameTextVsPango", "ratio"),
                                  C("BM_TextExtentSameTextVsPango", "ns", digits=0, unit=" ns", spread=False),
                                  C("BM_TextExtentSameTextVsPango", "baseline_ns", digits=0, unit=" ns", spread=False),
                                  T("BM_MeasureShortText", digits=0, unit=" ns"), limits=[1.5, None, None, None]),
    "a text drawn after a list measured all its texts": row(
        "{}; {}, {} vs {} µs a text", C("BM_TextRevisit", "measured_first_draw_ratio_to_new_text_draw"),
        C("BM_TextRevisit", "measured_first_draw_ratio_to_mask_draw"),
        C("BM_TextRevisit", "measured_first_draw_ns", **US), C("BM_TextRevisit", "mask_draw_ns", **US),
        limits=[1.2, None, None, None]),
    "framework grid: set / get 1,000,000 cells": row(
        "set {} ({}) / get {} ({})", *both("BM_GridSetCells1M", "time_ratio_large_pages", "time_ratio"),
        *both("BM_GridGetCells1M", "time_ratio_in_place", "time_ratio_copy"), limits=[2, None, 3, None]),
    "framework grid: memory per short cell": row("{} B", C("BM_GridSetCells1M", "bytes_per_cell", digits=1,
                                                           spread=False)),
    "framework grid: insert + remove a row at row 1": row(
        "{}", R("BM_GridInsertRemoveRowAtTop", "BM_GridInsertRemoveRowAtTop_Baseline")),
    "framework grid: append a row on screen": row(
        "{} / {}", *[C("BM_GridAppendRowOnScreen/" + n, "per_item_ratio_to_1000") for n in ("10000", "100000")]),
    "framework grid: page with every cell changed": row("{}", C("BM_GridRefreshPageInTurns", "per_cell_ratio")),
    "framework grid page repaint": row(
        "{} / {} / {} / {}; slowest page against fastest {}",
        *[C("BM_GridRepaintPagesInTurns", p + "_to_cairo") for p in ("1kTop", "1kBottom", "1MTop", "1MBottom")],
        C("BM_GridRepaintPagesInTurns", "slowest_to_fastest"),
        limits=[1.3, 1.3, 1.3, 1.3, None]),
    "string grid: `InsertRows(1, 1)`": row("{}", C("BM_GridInsertRemoveRowAgainstVector", "time_ratio")),
    "string grid: `HideRowList`": row("{} / {}", *both("BM_GridHideRowListPerRow", "ratio_100k_to_10k",
                                                       "ratio_1M_to_10k")),
    "string grid: `UnHideRows`": row("{} / {}", *both("BM_GridUnHideRowsPartPerRow", "ratio_100k_to_10k",
                                                      "ratio_1M_to_10k")),
    "string grid: `SetRowCountEx` below a contracted node": row("{} / {}", *both("BM_GridCutContractedNodePerRow",
                                                                              "ratio_100k_to_10k", "ratio_1M_to_10k")),
    "string grid: set then read 1,000,000 cells": row(
        "{}; the framework store alone {}", C("BM_GridMillionCellsAgainstVector", "time_ratio"),
        CQ("BM_GridMillionCellsAgainstVector", "store_ms", "vector_ms")),
    "string grid: bytes per filled short cell": row("{} B", C("BM_GridMillionCellsAgainstVector",
                                                              "bytes_beyond_text", digits=0, spread=False)),
    "string grid: one random cell read": row(
        "{}, {} vs {} ns; in place {}, {} vs {} ns; the same 100 cells {}; at random against the 10 × 10 grid {}",
        C("BM_GridCellReadSmallAgainstLarge", "large_to_vector"),
        C("BM_GridCellReadSmallAgainstLarge", "large_ns_per_read", digits=1, spread=False),
        C("BM_GridCellReadSmallAgainstLarge", "vector_ns_per_read", digits=1, spread=False),
        C("BM_GridCellReadSmallAgainstLarge", "in_place_to_vector"),
        C("BM_GridCellReadSmallAgainstLarge", "in_place_ns_per_read", digits=1, spread=False),
        C("BM_GridCellReadSmallAgainstLarge", "vector_in_place_ns_per_read", digits=1, spread=False),
        C("BM_GridCellReadSmallAgainstLarge", "corner_to_small"),
        C("BM_GridCellReadSmallAgainstLarge", "large_to_small"), limits=[3, None, None, 3, None, None, 1.1, None]),
    "program in process: start to first paint and close, 100 / 10,000": row(
        "{} / {} ms, {} µs a record", T("BM_LormStartToFirstPaintAndClose/100", scale=1e-6, digits=1),
        T("BM_LormStartToFirstPaintAndClose/10000", scale=1e-6, digits=1),
        SLOPE("BM_LormStartToFirstPaintAndClose/100", "BM_LormStartToFirstPaintAndClose/10000", 9900,
              scale=1e-3, spread=False)),
    "program as a process under Xvfb": row(
        "{} / {} / {} / {} ms; per record from 100,000 to 1,000,000 {}",
        *[T("BM_LormProcessStartAndClose/%s/real_time" % n, scale=1e-6, digits=0, spread=False)
          for n in ("100", "10000", "100000", "1000000")],
        C("BM_LormProcessStartPerRecord/15/real_time", "ratio_per_record"), limits=[None] * 4 + [1.5]),
    "program in process, 1,000,000 records": row(
        "{}, {} vs {} ms", C("BM_LormMillionStartAndClose", "time_ratio"),
        C("BM_LormMillionStartAndClose", "program_ms", digits=0, spread=False),
        C("BM_LormMillionStartAndClose", "plain_ms", digits=0, spread=False), limits=[2, None, None]),
    "program: start to first painted window": row(
        "{}, {} vs {} ms",
        R("BM_LormStartToFirstPaintAndClose/100", "BM_LormStartToFirstPaintAndClose_Baseline"),
        T("BM_LormStartToFirstPaintAndClose/100", **MS),
        T("BM_LormStartToFirstPaintAndClose_Baseline", scale=1e-6, digits=2, spread=False)),
    "program: 10,000-record `.cnv` load": row(
        "{}, {} vs {} ms", R("BM_LormLoadRefreshSave10000", "BM_LormLoadRefreshSave10000_Baseline"),
        T("BM_LormLoadRefreshSave10000", **MS), T("BM_LormLoadRefreshSave10000_Baseline", **MS)),
    "linear paths 1 / 2": row(
        "{} / {}, {} / {}, {} / {}, {} / {}, {} / {}",
        *per_items("BM_GridFillOnScreen/10000", "BM_GridFillOnScreen/100000", "BM_GridExtendSelection/100000",
                "BM_GridExtendSelection/1000000", "BM_GridExtendRowSelection/10000",
                "BM_GridExtendRowSelection/100000", "BM_GridDeleteInsertRow/100000",
                "BM_GridDeleteInsertRow/1000000", "BM_GridRowHeightChange/100000",
                "BM_GridRowHeightChange/1000000")),
    "paint pump after invalidating": row("{} / {}", C("BM_PumpPaintsPerWindow/1000", "per_item_ratio_to_100"),
                                         C("BM_PumpPaintsPerWindow/10000", "per_item_ratio_to_100")),
    "many windows: repaint / create / destroy": row(
        "{} / {} / {} ({} / {} / {})",
        *per_items("BM_FormRepaintPerControl/1600", "BM_FormCreatePerControl/1600"),
        C("BM_FormDestroyPerControl/1600", "per_item_ratio_to_100"),
        *[P(n, spread=False) for n in ("BM_FormRepaintPerControl/400", "BM_FormCreatePerControl/400")],
        C("BM_FormDestroyPerControl/400", "per_item_ratio_to_100", spread=False)),
    "many overlapping windows: destroy per control": row(
        "{} / {}; {} µs a control at 6,400", C("BM_FormDestroyOverlappingPerControl/1600", "per_item_ratio_to_100"),
        C("BM_FormDestroyOverlappingPerControl/6400", "per_item_ratio_to_100"),
        T("BM_FormDestroyOverlappingPerControl/6400", scale=1e-3 / 6400), limits=[1.5, 1.5, None]),
    "stored forms, per item, each size's cost": row(
        "{} / {}; {} / {}; {} / {}; {} / {}; {} / {}",
        *per_items("BM_StoredToolBarReadPerButton/400", "BM_StoredToolBarReadPerButton/1600",
                "BM_StoredRibbonReadPerPage/400", "BM_StoredRibbonReadPerPage/1600",
                "BM_StoredRibbonFreePerPage/400", "BM_StoredRibbonFreePerPage/1600",
                "BM_StoredPopupMenuFreePerItem/1600", "BM_StoredPopupMenuFreePerItem/6400",
                "BM_StoredMenuBarPaintPerItem/100", "BM_StoredMenuBarPaintPerItem/400")),
    "stored forms, per item, the same slopes": row(
        "{} / {}, {} / {}, {} / {}, {} / {}",
        *per_items("BM_StoredPagerReadPerPage/400", "BM_StoredPagerReadPerPage/1600",
                "BM_StoredPanelGroupReadPerPanel/1600", "BM_StoredPanelGroupReadPerPanel/6400",
                "BM_StoredRadioGroupFreePerButton/400", "BM_StoredRadioGroupFreePerButton/1600",
                "BM_StoredPanelGroupFreePerPanel/400", "BM_StoredPanelGroupFreePerPanel/1600")),
    "100-control form repaint": row("{}", R("BM_RepaintFormWith100Controls",
                                            "BM_RepaintFormWith100Controls_Baseline")),
    "timers per operation": row("{} / {}", C("BM_TimerSetAndFetch/1000", "op_ratio_to_100"),
                                C("BM_TimerSetAndFetch/10000", "op_ratio_to_100")),
    "`TStringList` sort 1M": row("{} / {}", R("BM_StringListSort1M", "BM_StringListSort1M_Baseline"),
                                 R("BM_StringListIndexOf", "BM_StringListIndexOf_Baseline")),
    "mark-up header caption": row("{}", C("BM_MarkupHeaderRatio", "ratio")),
    "office pager: add / activate / repaint": row(
        "{} / {} / {}", *per_items("BM_PagerAddPages/1000", "BM_PagerActivatePages/1000", "BM_PagerRepaint/1000")),
    "status bar: load from a stored form": row("{} / {}", P("BM_StatusBarLoadPanels/1000"),
                                               P("BM_StatusBarLoadPanels/10000")),
    "status bar 780 px": row("{} / {}", P("BM_StatusBarRepaint/200"), P("BM_StatusBarRepaint/2000")),
    "styled drop-down menu": row("{} / {}", P("BM_MenuDropDown/100"), P("BM_MenuDropDown/1000")),
    "dock panel with tool bars": row("{}", P("BM_DockPanelToolBars/100")),
    "tool bar build, layout and paint": row("{}", C("BM_ToolBarButtons/1000", "per_item_ratio_to_100")),
    "tool bar narrowed to nothing": row("{} / {}", C("BM_ToolBarOverflow/100", "per_item_ratio_to_10"),
                                        C("BM_ToolBarOverflow/1000", "per_item_ratio_to_10")),
    "menu bar walk per button": row("{}; {}; {}", C("BM_MenuBarSetAndWalk/1000", "per_item_ratio_to_10"),
                                    C("BM_ToolBarKeyTipTyping/1000", "per_item_ratio_to_10"),
                                    C("BM_KeyTipTyping/1000", "per_item_ratio_to_10")),
    "ribbon: tabs squeezed and restored": row(
        "{} / {}; {} / {}", P("BM_RibbonTabsSqueezeRestore/100"), P("BM_RibbonTabsSqueezeRestore/1000"),
        C("BM_RibbonPageFitToCompact/100", "per_item_ratio_to_10"),
        C("BM_RibbonPageFitToCompact/1000", "per_item_ratio_to_10")),
    "floating ribbon shown and hidden": row("{}", P("BM_FloatingRibbonShowHide/1000")),
    "quick-access bar narrowed and widened": row(
        "{} / {}; {} / {}", P("BM_QuickAccessToolBarOverflow/100"), P("BM_QuickAccessToolBarOverflow/1000"),
        C("BM_KeyTipTyping/100", "per_item_ratio_to_10"), C("BM_KeyTipTyping/1000", "per_item_ratio_to_10")),
    "customizer dialog": row(
        "{} / {}; {} / {}", *[C("BM_CustomizerDialogPerItem/" + n, k + "_ratio_vs_100")
                              for k in ("prepare", "bar") for n in ("1000", "10000")]),
    "string grid repaint, 800×600, 1,000 / 100,000": row(
        "{} / {} / {} ms; {} / {}",
        *[T("BM_GridRepaintByRows/" + n, scale=1e-6, digits=2, spread=False) for n in ("1000", "100000", "1000000")],
        C("BM_GridRepaintByRows/100000", "repaint_ratio_to_1000"),
        C("BM_GridRepaintByRows/1000000", "repaint_ratio_to_1000")),
    "string grid full repaint": row("{}", C("BM_GridRepaintAgainstRawCairo", "ratio")),
    "string grid: `ColumnSum`": row("{}", C("BM_GridColumnSumAgainstLoop", "ratio_to_loop")),
    "string grid: `AutoSizeColumns`": row(
        "{} / {}; {} / {} / {} µs", *both("BM_GridAutoSizeColumnsPerCell", "ratio_100k_to_10k", "ratio_1M_to_10k"),
        *[C("BM_GridAutoSizeColumnsPerCell", "ns_per_cell_" + n, scale=1e-3, spread=False)
          for n in ("10k", "100k", "1M")]),
    "string grid: undo `RegisterChange`": row("{} / {}", *both("BM_UndoRegisterChangeAtLimit", "ratio_10k_to_1k",
                                                               "ratio_100k_to_1k")),
    "string grid typing": row("{}", C("BM_GridTypingLargeAgainstSmall", "time_ratio")),
    "string grid sort, 100,000 rows": row("{} / {}", C("BM_GridSortTextAgainstStableSort/100000", "time_ratio"),
                                          C("BM_GridSortNumbersAgainstStableSort/100000", "time_ratio")),
    "one-column sort of 1,000,000 rows": row(
        "{} / {}", C("BM_GridSortTextAgainstStableSort/1000000", "time_ratio"),
        C("BM_GridSortNumbersAgainstStableSort/1000000", "time_ratio")),
    "header click sorting": row(
        "{}; first click {} ms", C("BM_GridHeaderClickSortAgainstStableSort/1000000", "time_ratio"),
        C("BM_GridHeaderClickSortAgainstStableSort/1000000", "first_click_ms", digits=0, spread=False),
        limits=[1.5, None]),
    '`ApplyFilter` "*ab*" / `Find`': row("{} / {}", C("BM_GridApplyFilterAgainstLoop", "time_ratio"),
                                         C("BM_GridFindAgainstLoop", "time_ratio")),
    '`ApplyFilter` "*ab*" over': row(
        "{}; {} / {}", C("BM_GridApplyFilterAgainstLoop", "ratio_to_find"),
        *both("BM_GridApplyFilterPerRow", "ratio_100k_to_10k", "ratio_1M_to_10k"), limits=[10, 1.5, 1.5]),
    "header filter list per item": row("{} / {}", *both("BM_GridFilterListPerItem", "ratio_1k_to_100",
                                                        "ratio_10k_to_100")),
    "`ContractAll` + `ExpandAll` per row": row(
        "{} / {}; {} / {} ns a row at 10k / 1M",
        *both("BM_GridContractExpandAllPerRow", "ratio_100k_to_10k", "ratio_1M_to_10k"),
        *both("BM_GridContractExpandAllPerRow", "ns_per_row_10k", "ns_per_row_1M"), limits=[1.3, 1.3, None, None]),
    "grouped on a column of 100 values": row(
        "{} / {}, {} / {}, {} / {}, {} / {}",
        *[C("BM_GridGroupPerRow", k + "_ratio_" + n + "_to_10k")
          for k in ("group", "ungroup", "contract", "expand") for n in ("100k", "1M")]),
    "the same on first use": row(
        "at 1,000,000: {}, {}, {}, {}, {}, {}",
        *[C("BM_GridFirstUse", k + "_ratio_1M_to_10k")
          for k in ("group", "contract", "expand", "ungroup", "group_contract_expand", "nodes_contract_expand")]),
    "first use against the second": row(
        "at 1,000,000: group {}, contract {}, expand {}, ungroup {}, node grid's contract + expand {}",
        *[C("BM_GridFirstUse", k + "_ratio_first_to_second_1M")
          for k in ("group", "contract", "expand", "ungroup", "nodes_contract_expand")]),
    "grid exchange of 1,000,000 cells": row(
        "{} / {}, {} / {}, {} / {}, {} / {}", *[C("BM_GridExchange/work:%d" % w, "time_ratio") for w in range(8)]),
    "the same saves against the same bytes written safely": row(
        "{} / {} / {}", *[C("BM_GridExchange/work:%d" % w, "time_ratio_to_safe_write") for w in (0, 2, 4)]),
    "CSV load into a new grid": row("{} / {}", *both("BM_GridExchangeCSVLoadNew", "time_ratio",
                                                     "time_ratio_large_pages")),
    "office files of 1,000,000 cells": row("{} / {}", C("BM_GridSaveXLSX", "time_ratio"),
                                           C("BM_GridLoadXLSX", "time_ratio")),
    "XML save of 1,000,000 cells": row("{}; {}", *both("BM_GridXML", "save_ratio_to_safe_write", "save_ratio"),
                                       limits=[2, None]),
    "XML load over a filled grid": row(
        "{} / {} ({} against the tree); {} / {}", *both("BM_GridXML", "load_ratio", "load_new_grid_ratio"),
        C("BM_GridXML", "load_ratio_to_tree"),
        *both("BM_GridXMLLoadOwnProcess", "load_ratio_first_use", "load_new_grid_ratio_first_use"),
        limits=[2, 2, None, 2, 2]),
    "print counting pass per row": row(
        "{} / {}; {}", P("BM_GridPrintCountPerRow/10000"), P("BM_GridPrintCountPerRow/100000"),
        R("BM_GridPrintDrawOnePage", "BM_GridPrintDrawOnePage_Baseline"), limits=[1.5, 1.5, 1.2]),
    "grid printed to PDF": row(
        "distinct {} / {} / {}, repeated {} / {} / {}; per row 1,000 → 10,000 {} / {}",
        *[C("BM_GridPrintPdf/distinct:" + d, "time_ratio_" + n) for d in ("1", "0") for n in ("1k", "2k", "10k")],
        C("BM_GridPrintPdf/distinct:1", "per_row_10k_to_1k"), C("BM_GridPrintPdf/distinct:0", "per_row_10k_to_1k"),
        limits=[None, None, 1.5, None, None, 1.5, None, None]),
    "mouse move over 1,000,000 rows": row("{}", C("BM_GridMouseMove1MRowsVs10", "ratio_1M_to_10")),
    "grid combo editor": row(
        "{} / {}; {} / {}; {} / {}; {} / {}",
        *[C("BM_GridComboPerItem/" + n, k + "_ratio_vs_100")
          for k in ("size", "first_size", "first_complete", "complete") for n in ("1000", "10000")]),
    "drag and drop": row(
        "{}; {}; {} / {}", R("BM_DragOverStep_1000000Rows", "BM_DragOverStep_1000000Rows_Baseline"),
        R("BM_DropInsertRowAtTop", "BM_DropInsertRowAtTop_Baseline"),
        R("BM_DropMillionCells", "BM_DropMillionCells_Baseline"),
        C("BM_DropMillionCellsIntoNewGrid", "time_ratio_large_pages"), limits=[1.5, 2, 2, 2]),
    "`TWideStrings` `Add` / `IndexOf`": row(
        "{} / {}, {} / {}; {}", *[C("BM_WideStringsAdd/" + n, "per_item_ratio_to_1000") for n in ("10000", "100000")],
        *per_items("BM_WideStringsIndexOf/10000", "BM_WideStringsIndexOf/100000"),
        R("BM_RichCellPaint", "BM_RichCellPaint_PangoBaseline"), limits=[1.5, 1.5, 1.5, 1.5, 2]),
    "analogue clock": row("{}", C("BM_WatchRepaintTimeVsFullPaint", "ratio")),
    "item selector: layout per item": row(
        "{} / {}; {} / {}, {} / {}; {} / {}; {} / {} / {} µs",
        *per_items("BM_SelectorLayout/1000", "BM_SelectorLayout/10000", "BM_SelectorLookupLast/1000",
                "BM_SelectorLookupLast/10000", "BM_SelectorLookupKey/1000", "BM_SelectorLookupKey/10000"),
        *[C("BM_SelectorLookupAfterRename/" + n, "per_item_ratio_to_100") for n in ("1000", "10000")],
        *[T("BM_SelectorRepaint/" + n, scale=1e-3, digits=0, spread=False) for n in ("100", "1000", "10000")],
        limits=[1.5] * 8 + [None, None, None]),
    "item selector repaint": row("{} / {}", P("BM_SelectorRepaint/1000"), P("BM_SelectorRepaint/10000")),
    "detail and multi-column drop-downs": row(
        "{} / {}; {} / {}, {} / {}; {} / {}, {} / {}",
        *per_items(*[n + "/" + s for n in ("BM_MultiEndUpdate", "BM_MultiCompletingKeystroke",
                                        "BM_DetailCompletingKeystroke", "BM_MultiPopupInitialize",
                                        "BM_DetailPopupPreparation") for s in ("10000", "100000")])),
    "Page Down with its paint, multi-column": row(
        "{} / {} / {} / {}", *[C("BM_MultiPageDown/%s/0" % n, "key_ratio_to_1000_items")
                               for n in ("10000", "50000", "90000", "100000")], limits=[1.2] * 4),
    "Page Down with its paint, detail": row(
        "{} / {}", *[C("BM_DetailPageDown/" + n, "key_ratio_to_1000_items") for n in ("10000", "100000")],
        limits=[1.2] * 2),
    "`NPos` / `SubStr` / `IsWild` / `ReplaceString`": row(
        "scan {} / {} / {} / {}; floor: `SubStr` {}, `IsWild` {}, `ReplaceString` {}",
        *[R("BM_Vx" + n, "BM_Vx" + n + "_Baseline") for n in ("NPos", "SubStr", "IsWild", "ReplaceString")],
        *[R("BM_Vx" + n, "BM_Vx" + n + "_Floor") for n in ("SubStr", "IsWild", "ReplaceString")],
        limits=[None] * 4 + [2] * 3),
    "`FileEquMasks` over 1,000,000 names": row(
        "{}; {} / {}", *[R("BM_Vx" + n, "BM_Vx" + n + "_Baseline") for n in ("FileEquMasks", "RleCompress",
                                                                            "RleDecompress")]),
}

def in_turns(args, counters):
    """The ratios of a benchmark against its baseline (args[1]) or against the smallest size of
    its series (no args[1]) as BM_InTurns took them, each side in processes of its own in
    turns, one value a repetition; None when the run did not take them."""
    prefix = "BM_InTurns/%s/against/" % args[0]
    for (name, counter), values in counters.items():
        if counter == "time_ratio" and name.startswith(prefix) and (len(args) < 2 or name == prefix + args[1]):
            return values
    return None


def values(kind, args, run):
    times, per_item, counters = run

    def get(table, key):
        if key not in table or not table[key]:
            raise Missing((key if isinstance(key, str) else "%s counter %s" % key) + " not in the run")
        return table[key]

    if kind in ("ratio", "per_item"):
        turns = in_turns(args, counters)
        if turns:
            return turns
    if kind == "ratio":
        return [a / b for a, b in zip(get(times, args[0]), get(times, args[1])) if b > 0]
    if kind == "per_item":
        get(times, args[0])
        return against_smallest(args[0], times, per_item)[1]
    if kind == "counter":
        return get(counters, args)
    if kind == "counter_ratio":
        return [a / b for a, b in zip(get(counters, args[:2]), get(counters, (args[0], args[2]))) if b > 0]
    if kind == "time":
        return get(times, args[0])
    if kind == "slope":
        return [(b - a) / args[2] for a, b in zip(get(times, args[0]), get(times, args[1]))]
    raise ValueError(kind)


def number(value, digits):
    text = f"{value:,.{digits}f}"
    return text.replace("-", "−")


def figure(fig, run):
    """The figure's median (as a number, for the aim) and its text."""
    kind, args, fmt = fig
    scale = fmt.get("scale", 1.0)
    vals = [v * scale for v in values(kind, args, run)]
    if not vals:
        raise Missing("no values of " + " / ".join(map(str, args)))
    digits, unit = fmt.get("digits", 2), fmt.get("unit", "")
    med = statistics.median(vals)
    text = number(med, digits) + unit
    if fmt.get("spread", True):
        text += f" ({number(min(vals), digits)}–{number(max(vals), digits)})"
    return med, text


def bounds(aim, count, limits):
    """The bound of each figure: the row's own, else the aim's single "≤ X" for every figure."""
    if limits is not None:
        return limits
    found = re.findall(r"≤ ([0-9][0-9,]*(?:\.[0-9]+)?)", aim)
    if len(found) != 1:
        return [None] * count
    return [float(found[0].replace(",", ""))] * count


def regenerate(lines, run):
    """The new lines, and the lists: rows not known, rows missing figures, rows over their aim."""
    unknown, missing, over = [], [], []
    out = []
    in_table = False
    for line in lines:
        if line.startswith("## "):
            in_table = line.strip() == "## Figures"
        cells = line.rstrip("\n").split(" | ")
        if not in_table or not line.startswith("| ") or len(cells) != 4 or cells[0] in ("| benchmark", "|---|---|---|---|"):
            out.append(line)
            continue
        first = cells[0][2:]
        keys = [k for k in TABLE if first.startswith(k)]
        if len(keys) != 1:
            unknown.append(first[:70] + ("…" if len(first) > 70 else ""))
            out.append(line)
            continue
        fmt, figures, limits = TABLE[keys[0]]
        try:
            done = [figure(f, run) for f in figures]
        except Missing as e:
            missing.append(f"{keys[0]}: {e.args[0]}")
            out.append(line)
            continue
        cells[2] = fmt.format(*[text for _, text in done])
        aim = cells[3].rstrip(" |")
        broken = [f"{text} (median {med:.4g}) > {bound:g}" for (med, text), bound in zip(done, bounds(aim, len(done), limits))
                  if bound is not None and med > bound]
        if broken:
            over.append(f"{keys[0]}: {'; '.join(broken)} (aim: {aim})")
        out.append(" | ".join(cells) + "\n")
    return out, unknown, missing, over


def main():
    args = sys.argv[1:]
    doc = "docs/speed.md"
    if "--doc" in args:
        i = args.index("--doc")
        doc = args[i + 1]
        del args[i:i + 2]
    show = "--print" in args
    args = [a for a in args if a != "--print"]
    if len(args) != 1:
        sys.exit(__doc__.strip().splitlines()[2])
    run = read_run(args[0])
    with open(doc, encoding="utf-8") as f:
        lines = f.readlines()
    out, unknown, missing, over = regenerate(lines, run)
    if show:
        sys.stdout.write("".join(out))
    else:
        with open(doc, "w", encoding="utf-8") as f:
            f.write("".join(out))
    loads = [v for (name, key), values in run[2].items() if key == "load_avg_1m" for v in values]
    if loads:
        print(f"load average over the run: {min(loads):.2f} to {max(loads):.2f}, median {statistics.median(loads):.2f}",
              file=sys.stderr)
    for title, rows in (("rows this script does not know, cell kept", unknown), ("rows missing from the run, cell kept", missing),
                        ("rows over their aim, verdict to check", over)):
        if rows:
            print(f"{title}:", file=sys.stderr)
            for r in rows:
                print("  " + r, file=sys.stderr)


if __name__ == "__main__":
    main()
