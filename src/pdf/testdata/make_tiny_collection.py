#!/usr/bin/python3
"""Writes tiny-collection.ttc beside this script: a TrueType collection of two faces of our own
making (so that it carries no one else's licence), made with Debian's python3-fonttools; run it
again and the same bytes come out (the head tables' dates are fixed). Face 0 may be subset;
face 1's OS/2 fsType says its licence allows embedding but not subsetting (0x0100), so it is
embedded whole. Each has .notdef, a space and rectangles for "A" and "B", 1000 units to the em."""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection

FS_TYPE_NO_SUBSETTING = 0x0100
FIXED_DATE = 3029529600  # 2000-01-01 00:00:00 UTC in the head table's seconds since 1904


def rectangle(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, height))
    pen.lineTo((100 + width, height))
    pen.lineTo((100 + width, 0))
    pen.closePath()
    return pen.glyph()


def face(style, fs_type, a_height):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "A", "B"])
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B"})
    builder.setupGlyf({".notdef": rectangle(400, 500), "space": TTGlyphPen(None).glyph(),
                       "A": rectangle(500, a_height), "B": rectangle(300, 400)})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "space": (250, 0), "A": (700, 100),
                                    "B": (550, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Covreport Tiny Pair", "styleName": style,
                            "psName": "CovreportTinyPair-" + style})
    builder.setupOS2(fsType=fs_type, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                     usWinDescent=200, sCapHeight=700)
    builder.setupPost()
    builder.updateHead(created=FIXED_DATE, modified=FIXED_DATE)
    builder.font.recalcTimestamp = False
    return builder.font


def main():
    collection = TTCollection()
    collection.fonts = [face("Regular", 0, 700), face("Whole", FS_TYPE_NO_SUBSETTING, 600)]
    collection.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiny-collection.ttc"))


if __name__ == "__main__":
    main()
