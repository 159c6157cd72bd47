#!/usr/bin/python3
"""Decodes SMS PDUs with python3-gammu, an implementation independent of
Plover's own, for the tests to compare against.

Reads one PDU a line (hexadecimal, the service centre's address in front) and
prints one JSON object a line: the type, the number, the text, the
concatenation element and the time stamp's date and time."""
import json
import sys

import gammu

for line in sys.stdin:
    pdu = line.strip()
    if not pdu:
        continue
    d = gammu.DecodePDU(bytes.fromhex(pdu), SMSC=True)
    udh = d.get("UDH") or {}
    stamp = d.get("DateTime")
    text = d.get("Text")
    if isinstance(text, bytes):  # 8-bit data
        text = text.decode("latin-1")
    print(json.dumps({
        "type": d.get("Type"),
        "number": d.get("Number"),
        "text": text,
        "id8": udh.get("ID8bit", -1),
        "id16": udh.get("ID16bit", -1),
        "part": udh.get("PartNumber", -1),
        "parts": udh.get("AllParts", 0),
        "stamp": stamp.strftime("%y/%m/%d,%H:%M:%S") if stamp else "",
        "status": d.get("DeliveryStatus", -1),
    }, ensure_ascii=False), flush=True)
