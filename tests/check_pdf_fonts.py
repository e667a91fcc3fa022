#!/usr/bin/python3
"""Checks the embedded fonts of a report against the font rules of PDF/A-3b, reading the file as
QPDF gives it (`qpdf --json=2 --json-key=qpdf --json-stream-data=inline
--decode-level=generalized REPORT.pdf`, on standard input) and each font program with
fontTools. Prints one line per broken rule, naming its clause, and ends with status 1 if any
is broken; prints "fonts: N faces, M codes drawn, every font rule met" otherwise.

  6.2.11.2    each font dictionary complete: /Type /Font, a composite /Subtype /Type0 with one
              descendant /CIDFontType0 or /CIDFontType2, and the font file's kind to match
  6.2.11.3.1  /CIDSystemInfo present (any collection may go with Identity-H)
  6.2.11.3.2  every /CIDFontType2 with a /CIDToGIDMap
  6.2.11.3.3  the encoding a predefined CMap (Identity-H)
  6.2.11.4.1  every font embedded, and every code drawn a glyph of its program
  6.2.11.4.2  no /CIDSet, or one that lists the program's CIDs (we write none)
  6.2.11.5    /W within 1 unit (1/1000 em) of the program's advance for every code drawn
  6.2.11.8    no code drawn is .notdef (CID 0)
"""
import base64
import io
import json
import re
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.pens.basePen import NullPen
from fontTools.ttLib import TTFont

problems = []


def broken(clause, what):
    problems.append(f"{clause}: {what}")


objects = json.load(sys.stdin)["qpdf"][1]


def value(reference):
    entry = objects.get("obj:" + reference)
    if entry is None:
        return None
    return entry.get("value", entry.get("stream", {}).get("dict"))


def stream_data(reference):
    return base64.b64decode(objects["obj:" + reference]["stream"]["data"])


def resolve(item):
    if isinstance(item, str) and item.endswith(" 0 R"):
        return value(item)
    return item


def widths_of(w_array):
    """The /W array as {cid: width}."""
    widths = {}
    items = [resolve(item) for item in w_array]
    i = 0
    while i < len(items):
        first = items[i]
        if isinstance(items[i + 1], list):
            for offset, width in enumerate(items[i + 1]):
                widths[first + offset] = width
            i += 2
        else:
            for cid in range(first, items[i + 1] + 1):
                widths[cid] = items[i + 2]
            i += 3
    return widths


# The fonts of the resources, by resource name, and the codes each page's content draws in them.
fonts = {}
codes_drawn = {}
for key, entry in objects.items():
    dictionary = entry.get("value") or {}
    if isinstance(dictionary, dict) and dictionary.get("/Type") == "/Page":
        resources = resolve(dictionary["/Resources"])
        for name, reference in resolve(resources["/Font"]).items():
            fonts[name] = reference
        contents = dictionary["/Contents"]
        for reference in contents if isinstance(contents, list) else [contents]:
            text = stream_data(reference).decode("latin-1")
            font = None
            for token in re.finditer(r"(/F\d+) [\d.]+ Tf|<([0-9A-Fa-f]*)> Tj", text):
                if token.group(1):
                    font = token.group(1)
                elif font is not None:
                    hex_codes = token.group(2)
                    for at in range(0, len(hex_codes), 4):
                        codes_drawn.setdefault(font, set()).add(int(hex_codes[at:at + 4], 16))

if not fonts:
    broken("6.2.11.4.1", "no font in the pages' resources")

for name, reference in sorted(fonts.items()):
    font = value(reference)
    label = f"font {name} ({font.get('/BaseFont')})"
    if font.get("/Type") != "/Font" or font.get("/Subtype") != "/Type0":
        broken("6.2.11.2", f"{label} is not a /Type /Font of /Subtype /Type0")
        continue
    if font.get("/Encoding") != "/Identity-H":
        broken("6.2.11.3.3", f"{label} has the encoding {font.get('/Encoding')}, not Identity-H")
    descendants = resolve(font.get("/DescendantFonts"))
    if not isinstance(descendants, list) or len(descendants) != 1:
        broken("6.2.11.2", f"{label} has not one descendant font")
        continue
    cid_font = resolve(descendants[0])
    subtype = cid_font.get("/Subtype")
    if cid_font.get("/Type") != "/Font" or subtype not in ("/CIDFontType0", "/CIDFontType2"):
        broken("6.2.11.2", f"{label}'s descendant is not a CIDFont")
        continue
    if cid_font.get("/BaseFont") != font.get("/BaseFont"):
        broken("6.2.11.2", f"{label}'s descendant is named {cid_font.get('/BaseFont')}")
    if not isinstance(resolve(cid_font.get("/CIDSystemInfo")), dict):
        broken("6.2.11.3.1", f"{label} has no /CIDSystemInfo")
    if subtype == "/CIDFontType2" and "/CIDToGIDMap" not in cid_font:
        broken("6.2.11.3.2", f"{label} is a Type 2 CIDFont without /CIDToGIDMap")
    descriptor = resolve(cid_font.get("/FontDescriptor"))
    if "/CIDSet" in descriptor:
        broken("6.2.11.4.2", f"{label} has a /CIDSet")
    file_key = "/FontFile2" if subtype == "/CIDFontType2" else "/FontFile3"
    if file_key not in descriptor:
        broken("6.2.11.4.1", f"{label} is not embedded ({file_key} missing)")
        continue
    program = stream_data(descriptor[file_key])
    file_subtype = value(descriptor[file_key]).get("/Subtype")
    drawn = codes_drawn.get(name, set())
    if 0 in drawn:
        broken("6.2.11.8", f"{label}: code 0 (.notdef) is drawn")
    widths = widths_of(cid_font.get("/W", []))
    # Each code drawn: its glyph in the program, and that glyph's advance in 1/1000 em.
    advances = {}
    if subtype == "/CIDFontType2":
        ttf = TTFont(io.BytesIO(program))
        order = ttf.getGlyphOrder()
        em = ttf["head"].unitsPerEm
        glyf = ttf["glyf"]
        for code in drawn:
            # A glyph left out of a subset has neither outline nor advance; a blank has an
            # advance.
            if code >= len(order) or (glyf[order[code]].numberOfContours == 0 and
                                      ttf["hmtx"][order[code]][0] == 0):
                broken("6.2.11.4.1", f"{label}: code {code} has no glyph in the program")
                continue
            advances[code] = ttf["hmtx"][order[code]][0] * 1000 / em
    else:
        if file_subtype not in ("/CIDFontType0C", "/OpenType"):
            broken("6.2.11.2", f"{label}'s font file has the /Subtype {file_subtype}")
            continue
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(program), None)
        top = cff[cff.fontNames[0]]
        charset = top.charset
        # A CID-keyed program names its glyphs by CID; a name-keyed one is read by glyph id.
        cid_keyed = hasattr(top, "ROS")
        names = {int(name[3:]) if cid_keyed and name.startswith("cid") else index: name
                 for index, name in enumerate(charset)}
        strings = top.CharStrings
        em = 1 / top.FontMatrix[0] if hasattr(top, "FontMatrix") else 1000
        for code in drawn:
            glyph = names.get(code)
            if glyph is None:
                broken("6.2.11.4.1", f"{label}: CID {code} has no glyph in the program")
                continue
            charstring, _ = strings.getItemAndSelector(glyph)
            # The advance as the program states it: the charstring's width operand, else the
            # private dictionary's default width, as drawing the charstring works it out.
            charstring.draw(NullPen())
            width = charstring.width
            advances[code] = width * 1000 / em
    for code in sorted(drawn):
        if code not in advances:
            continue
        stated = widths.get(code, resolve(cid_font.get("/DW", 1000)))
        if abs(stated - advances[code]) > 1:
            broken("6.2.11.5", f"{label}: code {code}'s /W width {stated} is not the program's "
                               f"{advances[code]:.3f}")

if problems:
    for problem in problems:
        print(problem)
    sys.exit(1)
total = sum(len(codes) for codes in codes_drawn.values())
print(f"fonts: {len(fonts)} faces, {total} codes drawn, every font rule met")
