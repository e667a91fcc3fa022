#!/usr/bin/python3
"""Writes two tiny OpenType fonts with CFF outlines beside this script, of our own making (so that
they carry no one else's licence), made with Debian's python3-fonttools; run it again and the same
bytes come out (the head table's dates are fixed):
  tiny-cid-keyed.otf   a CID-keyed CFF (Adobe-Identity-0) whose charset is not the identity:
                       glyph 1 is CID 17, glyph 2 CID 3, glyphs 3 to 5 CIDs 200 to 202
  tiny-name-keyed.otf  a name-keyed CFF (no ROS) with the same glyphs under glyph names
Each glyph is a rectangle of its own size and advance, so that a reader's drawing and fontTools'
bounds tell the glyphs apart. 1000 units to the em; "A" to "E" map to glyphs 1 to 5."""
import os

from fontTools.cffLib import FDArrayIndex, FDSelect, FontDict
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

FIXED_DATE = 3029529600  # 2000-01-01 00:00:00 UTC in the head table's seconds since 1904
CIDS = [0, 17, 3, 200, 201, 202]
# (advance, width of the rectangle, height of the rectangle) of glyphs 0 to 5
SHAPES = [(500, 300, 600), (600, 400, 700), (700, 500, 300), (800, 600, 500), (550, 150, 650),
          (900, 700, 200)]


def rectangle(advance, width, height):
    pen = T2CharStringPen(advance, None)
    pen.moveTo((50, 0))
    pen.lineTo((50 + width, 0))
    pen.lineTo((50 + width, height))
    pen.lineTo((50, height))
    pen.closePath()
    return pen.getCharString()


def build(names, family, ps_name):
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord("A") + i: names[i + 1] for i in range(len(names) - 1)})
    builder.setupCFF(ps_name, {"FullName": family},
                     {name: rectangle(*SHAPES[i]) for i, name in enumerate(names)}, {})
    builder.setupHorizontalMetrics({name: (SHAPES[i][0], 50) for i, name in enumerate(names)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular", "psName": ps_name})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                     sCapHeight=700)
    builder.setupPost()
    builder.updateHead(created=FIXED_DATE, modified=FIXED_DATE)
    builder.font.recalcTimestamp = False
    return builder.font


def make_cid_keyed(font):
    """Turns the name-keyed CFF of glyphs named cidNNNNN into a CID-keyed one of those CIDs."""
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    fd = FontDict()
    fd.setCFF2(False)
    fd.FontName = cff.fontNames[0]
    fd.Private = top.Private
    fd.Private.parent = fd
    fd_array = FDArrayIndex()
    fd_array.append(fd)
    top.FDArray = fd_array
    top.FDSelect = FDSelect()
    top.FDSelect.format = 3
    top.FDSelect.gidArray = [0] * len(top.charset)
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = max(CIDS) + 1
    del top.Private
    for name in top.charset:
        char_string = top.CharStrings[name]
        char_string.private = fd.Private


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    cid_names = [".notdef"] + ["cid%05d" % cid for cid in CIDS[1:]]
    cid_font = build(cid_names, "Covreport Tiny CID", "CovreportTinyCID-Regular")
    make_cid_keyed(cid_font)
    cid_font.save(os.path.join(folder, "tiny-cid-keyed.otf"))
    name_font = build([".notdef", "A", "B", "C", "D", "E"], "Covreport Tiny Names",
                      "CovreportTinyNames-Regular")
    name_font.save(os.path.join(folder, "tiny-name-keyed.otf"))


if __name__ == "__main__":
    main()
