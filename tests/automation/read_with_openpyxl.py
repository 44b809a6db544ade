"""Prints what openpyxl reads from a workbook or template, as JSON.

Every sheet: its title, merged ranges, column widths, row heights, page orientation, header and
footer, and every cell that holds a value or a format: [kind, value, number format, bold], kind
"n" for a number, "s" for a text (a formula reads as its text), "e" for an empty cell.
"""
import json
import sys

import openpyxl


def cell_entry(cell):
    value = cell.value
    if value is None:
        kind = "e"
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        kind, value = "n", float(value)
    else:
        kind, value = "s", str(value)
    return [kind, value, cell.number_format, bool(cell.font.b)]


def sheet_entry(sheet):
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None or cell.has_style:
                cells[cell.coordinate] = cell_entry(cell)
    return {
        "title": sheet.title,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "widths": {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth},
        "heights": {str(k): d.height for k, d in sheet.row_dimensions.items() if d.customHeight},
        "orientation": sheet.page_setup.orientation,
        "header": sheet.oddHeader.center.text,
        "footer": sheet.oddFooter.center.text,
        "cells": cells,
    }


def main():
    workbook = openpyxl.load_workbook(sys.argv[1])
    print(json.dumps({
        "definedNames": sorted(f"{n.name}={n.attr_text}" for n in workbook.defined_names.definedName),
        "sheets": [sheet_entry(s) for s in workbook.worksheets],
    }, ensure_ascii=False))


main()
