#!/usr/bin/python3
"""Prints what an XML parser (Python's xml.etree, on expat) reads of an XMP packet, for the
tests to check a report's metadata by a reader other than the code that wrote it:
    read_xmp.py FILE
Fails (status 1, the parser's message) where the packet is not well-formed XML or not UTF-8.
Prints, one a line, tab-separated:
    packet-header ATTRIBUTES          the xpacket begin instruction's attributes, as written
    namespace PREFIX URI              each namespace declared
    property URI NAME VALUE           each property of each rdf:Description: its text, or for
                                      an rdf:Alt its x-default item, for rdf:Seq and rdf:Bag
                                      "seq:" or "bag:" and the items' texts joined by "|",
                                      "resource" for a structure
    schema URI PREFIX NAME            each schema of pdfaExtension:schemas
    described URI NAME VALUETYPE CATEGORY DESCRIPTION
                                      each of its pdfaSchema:property items
    field URI LOCALNAME               each field of a described property or a schema, with its
                                      own namespace, for the clause on their prefixes"""
import io
import re
import sys
import xml.etree.ElementTree as ET

RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
X = "adobe:ns:meta/"
EXTENSION = "http://www.aiim.org/pdfa/ns/extension/"
SCHEMA = "http://www.aiim.org/pdfa/ns/schema#"
PROPERTY = "http://www.aiim.org/pdfa/ns/property#"


def split(tag):
    uri, _, name = tag[1:].partition("}")
    return uri, name


def value_of(element):
    children = list(element)
    if not children:
        return element.text or ""
    if element.get("{%s}parseType" % RDF) == "Resource":
        return "resource"
    container = children[0]
    items = container.findall("{%s}li" % RDF)
    kind = split(container.tag)[1]
    if kind == "Alt":
        for item in items:
            if item.get("{http://www.w3.org/XML/1998/namespace}lang") == "x-default":
                return item.text or ""
        return ""
    return kind.lower() + ":" + "|".join(item.text or "" for item in items)


def text_of(item, uri, name):
    found = item.find("{%s}%s" % (uri, name))
    return "" if found is None or found.text is None else found.text


def main():
    data = open(sys.argv[1], "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        print("not UTF-8:", error, file=sys.stderr)
        return 1
    header = re.match(r"<\?xpacket ([^?]*)\?>", text)
    print("packet-header\t" + (header.group(1) if header else ""))
    lines = []
    try:
        for event, item in ET.iterparse(io.BytesIO(data), events=("start-ns",)):
            lines.append("namespace\t%s\t%s" % item)
        root = ET.fromstring(data)
    except ET.ParseError as error:
        print("not well-formed:", error, file=sys.stderr)
        return 1
    print("\n".join(lines))
    for description in root.iter("{%s}Description" % RDF):
        for element in description:
            uri, name = split(element.tag)
            print("property\t%s\t%s\t%s" % (uri, name, value_of(element).replace("\n", "\\n")))
    for schemas in root.iter("{%s}schemas" % EXTENSION):
        for schema in schemas.iter("{%s}li" % RDF):
            if schema.find("{%s}namespaceURI" % SCHEMA) is None:
                continue
            uri = text_of(schema, SCHEMA, "namespaceURI")
            print("schema\t%s\t%s\t%s" % (uri, text_of(schema, SCHEMA, "prefix"),
                                          text_of(schema, SCHEMA, "schema")))
            for field in schema:
                print("field\t%s\t%s" % split(field.tag))
            for described in schema.iter("{%s}li" % RDF):
                if described.find("{%s}name" % PROPERTY) is None:
                    continue
                print("described\t%s\t%s" % (uri, "\t".join(
                    text_of(described, PROPERTY, key)
                    for key in ("name", "valueType", "category", "description"))))
                for field in described:
                    print("field\t%s\t%s" % split(field.tag))
    return 0


if __name__ == "__main__":
    sys.exit(main())
