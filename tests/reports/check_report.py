# Reads a stored report workbook as its reader would see it and prints one line for each fault found;
# nothing when the workbook is sound.
#   check_report.py WORKBOOK KEYWORDS [SHEET!CELL=TEXT ...]
# The identification and long-term values on the first sheet must fit their cells.
# KEYWORDS: a file of words that belong to the template sources only (style names, instruction words);
# SHEET!CELL=TEXT: a code that must be stored as exactly that text (its leading zeros kept); SHEET counts
# from 1.
import sys

import openpyxl
from openpyxl.utils import get_column_letter

LONG_SHEET_ROWS = 60  # a sheet longer than this prints on several pages and needs its header rows on each
SMALLEST_SCALE = 70   # 10 pt text printed at no less than 7 pt
DEFAULT_COLUMN_WIDTH = 8.43

book = openpyxl.load_workbook(sys.argv[1])
keywords = set(open(sys.argv[2], encoding="utf-8").read().split())


def columns_width(sheet, first, last):
    """The width in characters of columns first to last (1-based), as the sheet sets them."""
    total = 0
    for column in range(first, last + 1):
        dimension = sheet.column_dimensions.get(get_column_letter(column))
        total += dimension.width if dimension is not None and dimension.width else DEFAULT_COLUMN_WIDTH
    return total


def text_fits(sheet, cell):
    """Whether a text on the first sheet has room in its cell (or the cells merged with it)."""
    first = last = cell.column
    for merged in sheet.merged_cells.ranges:
        if cell.coordinate in merged:
            first, last = merged.min_col, merged.max_col
    return len(cell.value) <= columns_width(sheet, first, last)


for number, sheet in enumerate(book.worksheets, 1):
    for row in sheet.iter_rows():
        for cell in row:
            value = cell.value
            where = f"{sheet.title}!{cell.coordinate}"
            if isinstance(value, str) and value in keywords:
                print(f"{where}: template word {value!r}")
            if isinstance(value, float) and value != int(value) and cell.number_format == "General":
                print(f"{where}: {value!r} shown in General")
            if number == 1 and isinstance(value, str) and cell.alignment.wrap_text is not True and not text_fits(sheet, cell):
                print(f"{where}: {value!r} is wider than its cell")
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
