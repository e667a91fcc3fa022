#!/usr/bin/python3
"""Prints what fontTools reads of glyphs of a font file, for the tests to compare a subset with
its original by a reader other than the code under test:
    read_font.py FILE FACE GLYPH...
FILE is a font file (FACE its face) or the bare data of a 'CFF ' table, as a PDF embeds it
(FACE then 0). Prints "glyphs N" (the glyph count), "modified SECONDS" (head's date; a font file
only), then for each GLYPH asked for:
  "G ADVANCE outline|empty"            for a glyph id G
  "bounds:G ADVANCE XMIN,YMIN,XMAX,YMAX|empty"  the same with the outline's bounds
  "cid:C ADVANCE XMIN,YMIN,XMAX,YMAX|empty" the glyph that a CID-keyed CFF's charset gives CID C,
                                       or "cid:C none" where it gives no glyph that CID
and for CFF outlines "cff cid-keyed|name-keyed" and "charset identity" where every glyph id's
CID (its name cidNNNNN) is the glyph id itself, else "charset differs at GLYPH". The advance of
a bare CFF's glyph is its charstring's width."""
import io
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.misc.psCharStrings import T2WidthExtractor
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


class FontFile:
    def __init__(self, path, face):
        self.font = TTFont(path, fontNumber=face, lazy=True)
        self.order = self.font.getGlyphOrder()
        self.glyphs = self.font.getGlyphSet()
        self.cff = self.font["CFF "].cff if "CFF " in self.font else None

    def advance(self, name):
        return self.font["hmtx"][name][0]

    def bounds(self, name):
        pen = BoundsPen(self.glyphs)
        self.glyphs[name].draw(pen)
        return pen.bounds


class BareCff:
    def __init__(self, data):
        self.font = None
        self.cff = CFFFontSet()
        self.cff.decompile(io.BytesIO(data), None)
        top = self.cff.topDictIndex[0]
        self.order = top.charset
        self.char_strings = top.CharStrings

    def advance(self, name):
        char_string = self.char_strings[name]
        private = char_string.private
        extractor = T2WidthExtractor(getattr(private, "Subrs", []), char_string.globalSubrs,
                                     private.nominalWidthX, private.defaultWidthX)
        extractor.execute(char_string)
        return int(extractor.width)

    def bounds(self, name):
        pen = BoundsPen(None)
        self.char_strings[name].draw(pen)
        return pen.bounds


def bounds_text(bounds):
    return "empty" if bounds is None else ",".join("%g" % b for b in bounds)


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        data = f.read()
    font = BareCff(data) if data[:1] == b"\x01" else FontFile(path, face)
    print("glyphs", len(font.order))
    if font.font is not None:
        print("modified", font.font["head"].modified)
    for arg in sys.argv[3:]:
        if arg.startswith("cid:"):
            cid = int(arg[4:])
            name = ".notdef" if cid == 0 else "cid%05d" % cid
            if name not in font.order:
                print(arg, "none")
                continue
            print(arg, font.advance(name), bounds_text(font.bounds(name)))
        elif arg.startswith("bounds:"):
            name = font.order[int(arg[7:])]
            print(arg, font.advance(name), bounds_text(font.bounds(name)))
        else:
            name = font.order[int(arg)]
            print(arg, font.advance(name), "empty" if font.bounds(name) is None else "outline")
    if font.cff is not None:
        top = font.cff.topDictIndex[0]
        print("cff", "cid-keyed" if hasattr(top, "ROS") else "name-keyed")
        if hasattr(top, "ROS"):
            differs = [g for g, name in enumerate(top.charset)
                       if name != (".notdef" if g == 0 else "cid%05d" % g)]
            print("charset identity" if not differs else "charset differs at %d" % differs[0])


if __name__ == "__main__":
    main()
