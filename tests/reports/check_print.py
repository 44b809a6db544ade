# Reads the PDF that a spreadsheet program printed from a report template and prints one line for each
# fault found; nothing when every page reads well.
#   check_print.py PDF SOURCE
# SOURCE is the template's source: every word printed must be a whole word of its cell texts (a column too
# narrow for a header breaks a word into pieces; a note cut at the edge of the print area leaves a piece),
# and no text may be set smaller than 7 pt.
import re
import subprocess
import sys
import zlib

SMALLEST_POINTS = 7

pdf, source = sys.argv[1], sys.argv[2]
words = {"Страница", "из"}  # the page footer
for line in open(source, encoding="utf-8"):
    fields = line.rstrip("\n").split("\t")
    if fields[0] == "cell" and len(fields) > 2:
        words.update(fields[2].split())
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
