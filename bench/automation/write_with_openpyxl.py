"""Writes the cells listed in a file into a new workbook with openpyxl (write-only mode) and
prints the seconds that took, reading the list not included.

Each line of the list: sheet number, row, column (from 0), "n" or "s", the value; TAB-separated.
"""
import sys
import time

import openpyxl


def main():
    cells_path, out_path = sys.argv[1], sys.argv[2]
    sheets = {}
    with open(cells_path, encoding="utf-8") as cells:
        for line in cells:
            sheet, row, column, kind, value = line.rstrip("\n").split("\t", 4)
            rows = sheets.setdefault(int(sheet), {})
            rows.setdefault(int(row), {})[int(column)] = float(value) if kind == "n" else value
    start = time.perf_counter()
    workbook = openpyxl.Workbook(write_only=True)
    for number in range(1, max(sheets) + 1):
        sheet = workbook.create_sheet(f"Sheet{number}")
        rows = sheets.get(number, {})
        for row in range(max(rows, default=-1) + 1):
            cells = rows.get(row, {})
            sheet.append([cells.get(c) for c in range(max(cells, default=-1) + 1)])
    workbook.save(out_path)
    print(time.perf_counter() - start)


main()
