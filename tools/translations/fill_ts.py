#!/usr/bin/env python3
"""Puts English translations into a Qt .ts file from a table of
"source<TAB>translation" lines (UTF-8, "\\n" for a new line inside a text).
A message whose source is in the table gets that translation and loses its
"unfinished" mark; the others are left as they are. Prints the sources that
are still unfinished, so a translator sees what is left."""
import sys
import xml.etree.ElementTree as ET


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            source, translation = line.split("\t", 1)
            table[source.replace("\\n", "\n")] = translation.replace("\\n", "\n")
    return table


def main():
    ts_path, table_path = sys.argv[1], sys.argv[2]
    table = read_table(table_path)
    tree = ET.parse(ts_path)
    left = []
    for message in tree.getroot().iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        if source in table:
            numerus = message.get("numerus") == "yes"
            for child in list(translation):
                translation.remove(child)
            if numerus:
                translation.text = None
                for form in table[source].split("|"):
                    ET.SubElement(translation, "numerusform").text = form
            else:
                translation.text = table[source]
            translation.attrib.pop("type", None)
        elif translation.get("type") == "unfinished":
            left.append(source)
    with open(ts_path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    for source in left:
        print(source.replace("\n", "\\n"))


if __name__ == "__main__":
    main()
