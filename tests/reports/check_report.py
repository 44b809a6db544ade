# Reads a stored report workbook as its reader would see it and prints one line for each fault found;
# nothing when the workbook is sound.
#   check_report.py WORKBOOK KEYWORDS [SHEET!CELL=TEXT ...]
# KEYWORDS: a file of words that belong to the template sources only (style names, instruction words);
# SHEET!CELL=TEXT: a code that must be stored as exactly that text (its leading zeros kept); SHEET counts
# from 1.
import sys

import openpyxl

LONG_SHEET_ROWS = 60  # a sheet longer than this prints on several pages and needs its header rows on each
SMALLEST_SCALE = 70   # 10 pt text printed at no less than 7 pt

book = openpyxl.load_workbook(sys.argv[1])
keywords = set(open(sys.argv[2], encoding="utf-8").read().split())
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            value = cell.value
            where = f"{sheet.title}!{cell.coordinate}"
            if isinstance(value, str) and value in keywords:
                print(f"{where}: template word {value!r}")
            if isinstance(value, float) and value != int(value) and cell.number_format == "General":
                print(f"{where}: {value!r} shown in General")
    setup = sheet.page_setup
    if sheet.max_row > LONG_SHEET_ROWS and not sheet.print_title_rows:
        print(f"{sheet.title}: {sheet.max_row} rows without header rows on every page")
    if setup.paperSize not in (9, "9"):
        print(f"{sheet.title}: paper {setup.paperSize}, not A4")
    fitted = sheet.sheet_properties.pageSetUpPr is not None and sheet.sheet_properties.pageSetUpPr.fitToPage
    if not fitted and setup.scale is not None and int(setup.scale) < SMALLEST_SCALE:
        print(f"{sheet.title}: printed at {setup.scale} %")
    if not sheet.oddFooter.center.text:
        print(f"{sheet.title}: no page footer")
for expected in sys.argv[3:]:
    place, text = expected.split("=", 1)
    sheet, coordinate = place.split("!")
    value = book.worksheets[int(sheet) - 1][coordinate].value
    if value != text:
        print(f"{place}: {value!r}, not the text {text!r}")
