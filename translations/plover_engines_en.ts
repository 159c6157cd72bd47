<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Journal</name>
    <message>
        <source>карта</source>
        <translation>map</translation>
    </message>
    <message>
        <source>адреса</source>
        <translation>addresses</translation>
    </message>
    <message>
        <source>телефон</source>
        <translation>phone</translation>
    </message>
    <message>
        <source>файлы</source>
        <translation>files</translation>
    </message>
    <message>
        <source>пересылка</source>
        <translation>forwarding</translation>
    </message>
</context>
</TS>
