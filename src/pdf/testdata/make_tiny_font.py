#!/usr/bin/python3
"""Writes tiny-restricted.ttf beside this script: a TrueType font of our own making (so that it
carries no one else's licence) whose OS/2 fsType says its licence forbids embedding (0x0002).
It has .notdef, a space and a square for "A", 1000 units to the em. Made with Debian's
python3-fonttools; run it again and the same bytes come out (the head table's dates are
fixed)."""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FS_TYPE_RESTRICTED = 0x0002
# 2000-01-01 00:00:00 UTC in the head table's seconds since 1904-01-01.
FIXED_DATE = 3029529600


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((100 + size, size))
    pen.lineTo((100 + size, 0))
    pen.closePath()
    return pen.glyph()


def main():
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "A"])
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    builder.setupGlyf({".notdef": square(500), "space": TTGlyphPen(None).glyph(),
                       "A": square(600)})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "space": (250, 0), "A": (800, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Covreport Tiny", "styleName": "Regular",
                            "psName": "CovreportTiny-Regular"})
    builder.setupOS2(fsType=FS_TYPE_RESTRICTED, sTypoAscender=800, sTypoDescender=-200,
                     usWinAscent=800, usWinDescent=200, sCapHeight=600)
    builder.setupPost()
    builder.updateHead(created=FIXED_DATE, modified=FIXED_DATE)
    builder.font.recalcTimestamp = False
    builder.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiny-restricted.ttf"))


if __name__ == "__main__":
    main()
