<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>HelpWindow</name>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вперёд</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>В начало</source>
        <translation>Home</translation>
    </message>
</context>
<context>
    <name>JournalWindow</name>
    <message>
        <source>Журнал сообщений</source>
        <translation>Message journal</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Скопировать показанные сообщения</source>
        <translation>Copy the messages shown</translation>
    </message>
    <message>
        <source>Источник:</source>
        <translation>Source:</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Журнал сообщений…</source>
        <translation>Message journal…</translation>
    </message>
</context>
<context>
    <name>TextLogWindow</name>
    <message>
        <source>Найти</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>Файл %1 не прочитан: не удалось начать чтение.</source>
        <translation>File %1 was not read: the read could not start.</translation>
    </message>
    <message>
        <source>Файла %1 пока нет: он появится с первым сообщением.</source>
        <translation>There is no file %1 yet: it appears with the first message.</translation>
    </message>
    <message>
        <source>Файл %1 не читается: %2</source>
        <translation>File %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>«%1» не найдено.</source>
        <translation>“%1” not found.</translation>
    </message>
</context>
</TS>
