#!/usr/bin/python3
"""Prints what fontTools reads of glyphs of a font file, for the tests to compare a subset with
its original by a reader other than the code under test:
    read_font.py FILE FACE GLYPH...
prints "glyphs N" (the face's glyph count), "modified SECONDS" (head's date), then a line "GLYPH ADVANCE outline|empty" for each
glyph id asked for, and for CFF outlines "cff cid-keyed|name-keyed" and "charset identity"
where every glyph id's CID (its name cidNNNNN) is the glyph id itself, else
"charset differs at GLYPH"."""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    font = TTFont(path, fontNumber=face, lazy=True)
    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    print("glyphs", len(order))
    print("modified", font["head"].modified)
    for glyph in map(int, sys.argv[3:]):
        name = order[glyph]
        pen = BoundsPen(glyphs)
        glyphs[name].draw(pen)
        print(glyph, font["hmtx"][name][0], "empty" if pen.bounds is None else "outline")
    if "CFF " in font:
        top = font["CFF "].cff.topDictIndex[0]
        print("cff", "cid-keyed" if hasattr(top, "ROS") else "name-keyed")
        if hasattr(top, "ROS"):
            differs = [g for g, name in enumerate(top.charset)
                       if name != (".notdef" if g == 0 else "cid%05d" % g)]
            print("charset identity" if not differs else "charset differs at %d" % differs[0])


if __name__ == "__main__":
    main()
