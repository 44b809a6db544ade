#!/usr/bin/env bash
# Remakes the parts of the test template from template.fods with LibreOffice Calc:
# converts it to .xlsx, unpacks it into parts/, turns the main part's content type into a
# template's and adds a calculation chain, as a spreadsheet program that saved a template would.
# The build zips parts/ into the .xltx; run this only after changing template.fods.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice --headless "-env:UserInstallation=file://$work/profile" --convert-to xlsx --outdir "$work" \
  "$here/template.fods" >/dev/null
rm -rf "$here/parts"
mkdir -p "$here/parts"
(cd "$here/parts" && unzip -q "$work/template.xlsx")
cd "$here/parts"
sed -i 's#spreadsheetml.sheet.main+xml#spreadsheetml.template.main+xml#' '[Content_Types].xml'
sed -i 's#</Types>#<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>#' '[Content_Types].xml'
sed -i 's#</Relationships>#<Relationship Id="rId99" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>#' xl/_rels/workbook.xml.rels
cat > xl/calcChain.xml <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B5" i="1"/><c r="B6"/></calcChain>
XML
