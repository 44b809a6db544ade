"""Prints the values of chosen cells of a workbook as JSON, as openpyxl reads them.

Usage: read_cells.py WORKBOOK CELLS; CELLS is a file of lines "sheet<TAB>cell" (sheet from 1). The output
maps "sheet!cell" to [kind, value]: kind "n" for a number, "s" for a text, "e" for an empty cell.
"""
import json
import sys

import openpyxl


def main():
    wanted = {}
    with open(sys.argv[2], encoding="utf-8") as cells:
        for line in cells:
            sheet, cell = line.rstrip("\n").split("\t")
            wanted.setdefault(int(sheet), set()).add(cell)
    workbook = openpyxl.load_workbook(sys.argv[1], read_only=True)
    found = {}
    for number, names in wanted.items():
        sheet = workbook.worksheets[number - 1]
        last = max(openpyxl.utils.cell.coordinate_from_string(name)[1] for name in names)
        values = {}
        for row in sheet.iter_rows(min_row=1, max_row=last):
            for cell in row:
                if getattr(cell, "coordinate", None) in names:
                    values[cell.coordinate] = cell.value
        for name in names:
            value = values.get(name)
            if value is None:
                entry = ["e", ""]
            elif isinstance(value, (int, float)) and not isinstance(value, bool):
                entry = ["n", float(value)]
            else:
                entry = ["s", str(value)]
            found[f"{number}!{name}"] = entry
    print(json.dumps(found, ensure_ascii=False))


main()
