#!/usr/bin/python3
"""Changes a report the way someone altering it would, keeping it a PDF that readers open:

  tamper_report.py figure IN OUT     one digit drawn on the first page changed (its content
                                     stream inflated, edited and compressed again)
  tamper_report.py attached IN OUT   one byte of the attached export changed, the stream
                                     compressed again and its /CheckSum made to fit

Only the stream and its /Length change; the cross-reference is left as it was.
"""
import hashlib
import re
import sys
import zlib


def streams(pdf):
    """Each stream: (start of its dictionary, start of its data, its length)."""
    for match in re.finditer(rb"<<([^\n]*?)/Length (\d+) >>\nstream\n", pdf):
        yield match.start(), match.end(), int(match.group(2))


def replaced(pdf, dictionary_start, data_start, length, new_dictionary, new_data):
    return pdf[:dictionary_start] + new_dictionary + b"\nstream\n" + new_data + \
        pdf[data_start + length:]


def change_figure(pdf):
    for dictionary_start, data_start, length in streams(pdf):
        dictionary = pdf[dictionary_start:data_start - len(b"\nstream\n")]
        if b"/FlateDecode" not in dictionary or b"/Type" in dictionary:
            continue
        content = zlib.decompress(pdf[data_start:data_start + length])
        # The first digit of a number shown on the page: "<0037> Tj" draws a 7.
        shown = re.search(rb"<([0-9A-F]*?)003([0-8])([0-9A-F]*)> Tj", content)
        if shown is None:
            continue
        digit = shown.group(2)
        edited = content[:shown.start(2)] + bytes([digit[0] + 1]) + content[shown.end(2):]
        data = zlib.compress(edited, 9)
        new_dictionary = re.sub(rb"/Length \d+", b"/Length " + str(len(data)).encode(), dictionary)
        return replaced(pdf, dictionary_start, data_start, length, new_dictionary, data)
    sys.exit("tamper_report: no figure drawn in a content stream")


def change_attached(pdf):
    for dictionary_start, data_start, length in streams(pdf):
        dictionary = pdf[dictionary_start:data_start - len(b"\nstream\n")]
        if b"/Type /EmbeddedFile" not in dictionary:
            continue
        export = bytearray(zlib.decompress(pdf[data_start:data_start + length]))
        export[-3] = ord("9") if export[-3] != ord("9") else ord("8")
        data = zlib.compress(bytes(export), 9)
        checksum = hashlib.md5(bytes(export)).hexdigest().encode()
        new_dictionary = re.sub(rb"/Length \d+", b"/Length " + str(len(data)).encode(), dictionary)
        new_dictionary = re.sub(rb"/CheckSum <[0-9a-f]*>", b"/CheckSum <" + checksum + b">",
                                new_dictionary)
        return replaced(pdf, dictionary_start, data_start, length, new_dictionary, data)
    sys.exit("tamper_report: no attached export")


def main():
    kind, source, target = sys.argv[1:4]
    with open(source, "rb") as file:
        pdf = file.read()
    changed = change_figure(pdf) if kind == "figure" else change_attached(pdf)
    with open(target, "wb") as file:
        file.write(changed)


main()
