# Reads the PDF that a spreadsheet program printed from a report template and prints one line for each
# fault found; nothing when every page reads well.
#   check_print.py PDF SOURCE
# SOURCE is the template's source: every word printed must be a whole word of its cell texts (a column too
# narrow for a header breaks a word into pieces; a note cut at the edge of the print area leaves a piece),
# no text may be set smaller than 7 pt, and a wrapped text in rows of a set height must print within that
# height (lines that do not fit run into the borders above and below).
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SMALLEST_POINTS = 7

pdf, source = sys.argv[1], sys.argv[2]
words = {"Страница", "из"}  # the page footer
wrapping = set()  # the styles that wrap their text
rows, merges, wrapped = {}, {}, []  # of the sheet being read: heights set, merged ranges, wrapped texts
room = {}  # a wrapped text in rows of set heights: the smallest of those heights, in points


def row_of(cell):
    return int(re.match(r"[A-Z]+(\d+)$", cell).group(1))


def end_of_sheet():
    for cell, text in wrapped:
        last = row_of(merges.get(cell, cell))
        spanned = range(row_of(cell), last + 1)
        if all(row in rows for row in spanned):
            room[text] = min(room.get(text, float("inf")), sum(rows[row] for row in spanned))
    rows.clear()
    merges.clear()
    wrapped.clear()


for line in open(source, encoding="utf-8"):
    fields = line.rstrip("\n").split("\t")
    if fields[0] == "cell" and len(fields) > 2:
        words.update(fields[2].split())
        if len(fields) > 3 and fields[3] in wrapping and fields[2]:
            wrapped.append((fields[1], " ".join(fields[2].split())))
    elif fields[0] == "style" and "wrap" in fields[3:]:
        wrapping.add(fields[1])
    elif fields[0] == "sheet":
        end_of_sheet()
    elif fields[0] == "row":
        rows[int(fields[1])] = float(fields[2])
    elif fields[0] == "merge":
        first, last = fields[1].split(":")
        merges[first] = last
end_of_sheet()
printed = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
for word in sorted(set(printed.split())):
    if word not in words and not word.isdigit():
        print(f"printed {word!r}, which is no whole word of the template")

# The sizes at which text is set, from the content streams: "/F1 8 Tf".
data = open(pdf, "rb").read()
sizes = set()
for stream in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
    try:
        content = zlib.decompress(stream.group(1))
    except zlib.error:
        continue
    sizes.update(float(size) for size in re.findall(rb"/F\d+ ([0-9.]+) Tf", content))
if not sizes:
    print("no text found")
elif min(sizes) < SMALLEST_POINTS:
    print(f"text set at {min(sizes)} pt")

# The text blocks as printed, each with its height; a block is the text of one cell.
layout = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
xhtml = "{http://www.w3.org/1999/xhtml}"
tall = {}
for block in ElementTree.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", layout)).iter(xhtml + "block"):
    text = " ".join(word.text or "" for word in block.iter(xhtml + "word"))
    if text in room:
        tall[text] = max(tall.get(text, 0.0), float(block.get("yMax")) - float(block.get("yMin")))
for text, height in sorted(tall.items()):
    if height > room[text]:
        print(f"{text!r} prints {height:.1f} pt tall in rows of {room[text]:g} pt")
