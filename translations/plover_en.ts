<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AboutTab</name>
    <message>
        <source>Разработчик: команда Plover</source>
        <translation>Developer: the Plover team</translation>
    </message>
    <message>
        <source>Сайт:</source>
        <translation>Site:</translation>
    </message>
    <message>
        <source>Лицензия: GNU GPL версии 3 или любой более поздней (GPL-3.0-or-later), без каких-либо гарантий. Полный текст: файл LICENSE.</source>
        <translation>License: GNU GPL version 3 or any later version (GPL-3.0-or-later), without any warranty. Full text: the file LICENSE.</translation>
    </message>
</context>
<context>
    <name>BigMapView</name>
    <message>
        <source>Новое сообщение трекера: точка за краем карты, Home — перейти к ней.</source>
        <translation>New tracker message: the point is off the map; press Home to go to it.</translation>
    </message>
</context>
<context>
    <name>BigMapWindow</name>
    <message>
        <source>Большая карта</source>
        <translation>Big map</translation>
    </message>
</context>
<context>
    <name>DesktopOpen</name>
    <message>
        <source>Не удалось открыть файл: на рабочем столе нет программы для него.</source>
        <translation>Could not open the file: the desktop has no program for it.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл: его нет на диске.</source>
        <translation>Could not open the file: it is not on the disk.</translation>
    </message>
    <message>
        <source>Файл: %1</source>
        <translation>File: %1</translation>
    </message>
</context>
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
    <name>Hemisphere</name>
    <message>
        <source>С</source>
        <extracomment>The letter of the northern hemisphere in the latitude&apos;s one-letter field.</extracomment>
        <translation>N</translation>
    </message>
    <message>
        <source>Ю</source>
        <extracomment>The letter of the southern hemisphere in the latitude&apos;s one-letter field.</extracomment>
        <translation>S</translation>
    </message>
    <message>
        <source>В</source>
        <extracomment>The letter of the eastern hemisphere in the longitude&apos;s one-letter field.</extracomment>
        <translation>E</translation>
    </message>
    <message>
        <source>З</source>
        <extracomment>The letter of the western hemisphere in the longitude&apos;s one-letter field.</extracomment>
        <translation>W</translation>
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
    <name>MapNoticeLabel</name>
    <message>
        <source>Щёлкните, чтобы открыть журнал сообщений</source>
        <translation>Click to open the message journal</translation>
    </message>
</context>
<context>
    <name>MapTab</name>
    <message>
        <source>Масштаб:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Широта</source>
        <translation>Lat.</translation>
    </message>
    <message>
        <source>Полушарие широты</source>
        <translation>Latitude hemisphere</translation>
    </message>
    <message>
        <source>Долгота</source>
        <translation>Lon.</translation>
    </message>
    <message>
        <source>Полушарие долготы</source>
        <translation>Longitude hemisphere</translation>
    </message>
    <message>
        <source>Показать карту</source>
        <translation>Show map</translation>
    </message>
    <message>
        <source>Готовые плитки</source>
        <translation>Tiles ready</translation>
    </message>
    <message>
        <source>Загрузка плитки</source>
        <translation>Tile download</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Подключиться к телефону</source>
        <translation>Connect to phone</translation>
    </message>
    <message>
        <source>Спутник</source>
        <translation>Satellite</translation>
    </message>
    <message>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Текст СМС:</source>
        <translation>SMS text:</translation>
    </message>
    <message>
        <source>Отправить на трекер</source>
        <translation>Send to tracker</translation>
    </message>
    <message>
        <source>Просмотр СМС</source>
        <translation>View SMS</translation>
    </message>
    <message>
        <source>Ист.</source>
        <translation>Hist.</translation>
    </message>
    <message>
        <source>Трекер</source>
        <translation>Tracker</translation>
    </message>
    <message>
        <source>Трекер, которому уходит «Текст СМС:»</source>
        <translation>The tracker that “SMS text:” goes to</translation>
    </message>
    <message>
        <source>Закрепить карту на трекере</source>
        <translation>Pin the map to the tracker</translation>
    </message>
    <message>
        <source>Закрепить карту на трекере, выбранном рядом с «Текст СМС:»: отчёты других трекеров рисуются на карте, но не сдвигают её</source>
        <translation>Pin the map to the tracker chosen beside “SMS text:”: reports of other trackers are drawn on the map but do not move it</translation>
    </message>
    <message>
        <source>Ячейка карты %1</source>
        <translation>Map cell %1</translation>
    </message>
    <message>
        <source>Маркер и указатель карты</source>
        <translation>Map marker and pointer</translation>
    </message>
    <message>
        <source>Широта</source>
        <comment>the field&apos;s name read out</comment>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Долгота</source>
        <comment>the field&apos;s name read out</comment>
        <translation>Longitude</translation>
    </message>
</context>
<context>
    <name>MaskEdit</name>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Служба адресов</source>
        <translation>Address service</translation>
    </message>
    <message>
        <source>Откуда брать адрес показанной точки (при отмеченном «Показывать адрес» на вкладке «Настройки»).</source>
        <translation>Where the address of the point shown comes from (when “Show address” is ticked on the “Settings” tab).</translation>
    </message>
    <message>
        <source>Не спрашивать адрес</source>
        <translation>Do not ask for an address</translation>
    </message>
    <message>
        <source>Служба в исходной форме (получает номер трекера и пароль)</source>
        <translation>The original service (receives the tracker&apos;s number and password)</translation>
    </message>
    <message>
        <source>Nominatim (получает только координаты)</source>
        <translation>Nominatim (receives only the coordinates)</translation>
    </message>
    <message>
        <source>Публичный Nominatim принимает не больше одного запроса в секунду; программа так и спрашивает.</source>
        <translation>The public Nominatim takes at most one request a second; the program asks no faster.</translation>
    </message>
    <message>
        <source>Контакт для серверов:</source>
        <translation>Contact for servers:</translation>
    </message>
    <message>
        <source>Адрес почты (mailto:…) или сайта, по которому владельцы серверов карт и адресов могут связаться с вами; уходит в заголовке User-Agent каждого запроса. Пусто — адрес проекта.</source>
        <translation>An e-mail address (mailto:…) or a website where the owners of map and address servers can reach you; it goes in the User-Agent header of every request. Empty: the project&apos;s address.</translation>
    </message>
    <message>
        <source> мин</source>
        <translation> min</translation>
    </message>
    <message>
        <source>выключен</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Сигнал тишины:</source>
        <translation>Silence alert:</translation>
    </message>
    <message>
        <source>Уведомление на рабочем столе, когда от трекера столько минут нет ни одного отчёта. 0 — не напоминать.</source>
        <translation>A desktop notification when a tracker has sent no report for this many minutes. 0: no reminder.</translation>
    </message>
    <message>
        <source>Как на рабочем столе</source>
        <translation>As on the desktop</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Язык надписей и сообщений программы. «Как на рабочем столе» — русский, если рабочий стол говорит по-русски, иначе английский. Новый язык действует со следующего запуска программы.</source>
        <translation>The language of the program&apos;s captions and messages. “As on the desktop”: Russian if the desktop speaks Russian, otherwise English. A new language takes effect the next time the program starts.</translation>
    </message>
    <message>
        <source>Параметры не сохранены. %1: %2. Они действуют до закрытия программы.</source>
        <translation>The options were not saved. %1: %2. They apply until the program closes.</translation>
    </message>
</context>
<context>
    <name>PinDialog</name>
    <message>
        <source>PIN-код SIM-карты</source>
        <translation>SIM card PIN</translation>
    </message>
    <message>
        <source>SIM-карта телефона ждёт PIN-код. Введите его (от 4 до 8 цифр).
Программа передаёт его телефону и нигде не сохраняет.</source>
        <translation>The phone&apos;s SIM card is waiting for its PIN. Enter it (4 to 8 digits).
The program passes it to the phone and stores it nowhere.</translation>
    </message>
    <message>
        <source>PIN-код</source>
        <translation>PIN</translation>
    </message>
</context>
<context>
    <name>SerialDeviceBox</name>
    <message>
        <source>Устройство, которое открывает COM-порт с этим номером. Выберите модем из списка подключённых устройств.</source>
        <translation>The device that the COM port with this number opens. Choose the modem from the list of connected devices.</translation>
    </message>
    <message>
        <source>%1 (сейчас)</source>
        <translation>%1 (current)</translation>
    </message>
</context>
<context>
    <name>SettingsTab</name>
    <message>
        <source> Прокси </source>
        <translation> Proxy </translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source> Пользователь </source>
        <translation> User </translation>
    </message>
    <message>
        <source>Тел-н трекера:</source>
        <translation>Tracker no.:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Показывать адрес</source>
        <translation>Show address</translation>
    </message>
    <message>
        <source>Список трекеров…</source>
        <translation>Tracker list…</translation>
    </message>
    <message>
        <source>Несколько трекеров: имена, номера, цвета и команды</source>
        <translation>Several trackers: names, numbers, colours and commands</translation>
    </message>
    <message>
        <source> GSM-модем (мобильный телефон) </source>
        <translation> GSM modem (mobile phone) </translation>
    </message>
    <message>
        <source>COM-порт:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Период опроса SMS-памяти (сек.):</source>
        <translation>SMS memory poll period (s):</translation>
    </message>
    <message>
        <source>Кол-во просматриваемых ячеек SMS-памяти:</source>
        <translation>Number of SMS memory cells to read:</translation>
    </message>
    <message>
        <source>Скорость обмена с портом (бод):</source>
        <translation>Port speed (baud):</translation>
    </message>
    <message>
        <source>Читать SMS</source>
        <translation>Read SMS</translation>
    </message>
    <message>
        <source>из памяти SIM-карты</source>
        <translation>from the SIM card memory</translation>
    </message>
    <message>
        <source>из памяти телефона</source>
        <translation>from the phone memory</translation>
    </message>
    <message>
        <source>Сервер спутн. снимков:</source>
        <translation>Satellite server:</translation>
    </message>
    <message>
        <source>Версия спутн. снимков:</source>
        <translation>Satellite version:</translation>
    </message>
    <message>
        <source>Сервер карт:</source>
        <translation>Map server:</translation>
    </message>
    <message>
        <source>Версия карт:</source>
        <translation>Map version:</translation>
    </message>
    <message>
        <source>Загружать из кэша компьютера</source>
        <translation>Load from the computer&apos;s cache</translation>
    </message>
    <message>
        <source> Разное </source>
        <translation> Other </translation>
    </message>
    <message>
        <source>Показывать координаты мышки</source>
        <translation>Show mouse coordinates</translation>
    </message>
    <message>
        <source>Показывать сайт разработчика</source>
        <translation>Show developer&apos;s website</translation>
    </message>
    <message>
        <source> Формат ввода координат </source>
        <translation> Coordinate input format </translation>
    </message>
    <message>
        <source>Градусы (Например: 52.276246 104.281969)</source>
        <translation>Degrees (for example: 52.276246 104.281969)</translation>
    </message>
    <message>
        <source>Градусы минуты (Например: 52 16.5748 104 16.9181)</source>
        <translation>Degrees minutes (for example: 52 16.5748 104 16.9181)</translation>
    </message>
    <message>
        <source>Градусы минуты секунды (Например: 52 16 34.49 104 16 55.09)</source>
        <translation>Degrees minutes seconds (for example: 52 16 34.49 104 16 55.09)</translation>
    </message>
    <message>
        <source>Устройство COM-порта</source>
        <translation>COM port device</translation>
    </message>
    <message>
        <source>Список…</source>
        <translation>List…</translation>
    </message>
    <message>
        <source>Источники спутниковых снимков</source>
        <translation>Satellite image sources</translation>
    </message>
    <message>
        <source>Добавить, изменить или проверить источники спутниковых снимков</source>
        <translation>Add, change or test the sources of satellite images</translation>
    </message>
    <message>
        <source>Источники карт</source>
        <translation>Map sources</translation>
    </message>
    <message>
        <source>Добавить, изменить или проверить источники карт</source>
        <translation>Add, change or test the map sources</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Options…</translation>
    </message>
    <message>
        <source>Служба адресов, контакт для серверов, сигнал тишины, язык</source>
        <translation>Address service, contact for servers, silence alert, language</translation>
    </message>
    <message>
        <source> Пересылка отчётов </source>
        <translation> Report forwarding </translation>
    </message>
    <message>
        <source>Файл %1 записан в UTF-8, а не в кодировке Windows-1251: программа прочла его в UTF-8. Сохранённый из окна «Список…», он будет записан в Windows-1251.</source>
        <translation>The file %1 is written in UTF-8, not in the Windows-1251 code page: the program read it as UTF-8. Saved from the “List…” window, it will be written in Windows-1251.</translation>
    </message>
    <message>
        <source>Файлы %1 записаны в UTF-8, а не в кодировке Windows-1251: программа прочла их в UTF-8. Сохранённые из окна «Список…», они будут записаны в Windows-1251.</source>
        <translation>The files %1 are written in UTF-8, not in the Windows-1251 code page: the program read them as UTF-8. Saved from the “List…” window, they will be written in Windows-1251.</translation>
    </message>
</context>
<context>
    <name>SourceEditDialog</name>
    <message>
        <source>Адрес снимка со строками {z} (масштаб), {x} и {y} (номер снимка; {-y} — считая с юга) или {q} (ключ квадрата), например https://tile.openstreetmap.org/{z}/{x}/{y}.png. Подпись — авторство, которое сервис просит показывать на карте.</source>
        <translation>A tile address with {z} (zoom), {x} and {y} (tile number; {-y} counting from the south) or {q} (quadkey), for example https://tile.openstreetmap.org/{z}/{x}/{y}.png. The caption is the credit the service asks to be shown on the map.</translation>
    </message>
    <message>
        <source>Файл карты MBTiles на этом компьютере: снимки читаются из него без сети.</source>
        <translation>An MBTiles map file on this computer: tiles are read from it without the network.</translation>
    </message>
    <message>
        <source>Начало адреса в исходной форме: программа дописывает к нему kh?v=… (спутник) или mt?v=w… (карта). Строка такого вида — только адрес, без названия и подписи.</source>
        <translation>The start of an address in the original form: the program appends kh?v=… (satellite) or mt?v=w… (map) to it. Such a line is only an address, without a name or caption.</translation>
    </message>
    <message>
        <source>Новый источник снимков</source>
        <translation>New tile source</translation>
    </message>
    <message>
        <source>Источник снимков</source>
        <translation>Tile source</translation>
    </message>
    <message>
        <source>Файл MBTiles</source>
        <translation>MBTiles file</translation>
    </message>
    <message>
        <source>Файлы MBTiles (*.mbtiles);;Все файлы (*)</source>
        <translation>MBTiles files (*.mbtiles);;All files (*)</translation>
    </message>
    <message>
        <source>Шаблон адреса (URL)</source>
        <translation>Address template (URL)</translation>
    </message>
    <message>
        <source>Префикс в исходной форме</source>
        <translation>Prefix in the original form</translation>
    </message>
    <message>
        <source>Вид адреса:</source>
        <translation>Address kind:</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Файл…</source>
        <translation>File…</translation>
    </message>
    <message>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Подпись на карте:</source>
        <translation>Caption on the map:</translation>
    </message>
    <message>
        <source>Только масштабы источника от</source>
        <translation>Only the source&apos;s zoom levels from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Масштабы — в числах источника ({z}): масштаб L программы — это {z} = L − 1.</source>
        <translation>Zoom levels are in the source&apos;s numbers ({z}): the program&apos;s zoom L is {z} = L − 1.</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Запросить один снимок в центре карты через этот источник</source>
        <translation>Request one tile at the centre of the map from this source</translation>
    </message>
    <message>
        <source>Знак «%1» нельзя записать в файл списка: список хранится в кодировке Windows-1251, в которой этого знака нет. Уберите его или замените.</source>
        <translation>The character “%1” cannot be written to the list file: the list is kept in the Windows-1251 code page, which lacks this character. Remove or replace it.</translation>
    </message>
    <message>
        <source>Укажите адрес источника.</source>
        <translation>Enter the source&apos;s address.</translation>
    </message>
    <message>
        <source>Проверку не удалось запустить: системе не хватает потоков. Попробуйте ещё раз.</source>
        <translation>The test could not start: the system is short of threads. Try again.</translation>
    </message>
    <message>
        <source>Запрос снимка…</source>
        <translation>Requesting a tile…</translation>
    </message>
</context>
<context>
    <name>SourceListDialog</name>
    <message>
        <source>(пустая строка)</source>
        <translation>(empty line)</translation>
    </message>
    <message>
        <source>%1  — выбран</source>
        <extracomment>A row of the list: the source&apos;s name, then whether it is the one chosen.</extracomment>
        <translation>%1  — chosen</translation>
    </message>
    <message>
        <source>%1  — не годится: %2</source>
        <extracomment>A row of the list: the source&apos;s name, then why the line cannot be used.</extracomment>
        <translation>%1  — unusable: %2</translation>
    </message>
    <message>
        <source>Источники: %1</source>
        <translation>Sources: %1</translation>
    </message>
    <message>
        <source>Файл %1 записан не в кодировке Windows-1251, а в UTF-8: программа прочла его в UTF-8. При сохранении он будет записан в Windows-1251, в которой программа хранит списки.</source>
        <translation>The file %1 is written not in the Windows-1251 code page but in UTF-8: the program read it as UTF-8. When saved, it will be written in Windows-1251, the code page the program keeps lists in.</translation>
    </message>
    <message>
        <source>Добавить…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>Изменить…</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Новые источники добавляются в конец списка. Выбранный на вкладке «Настройки» источник остаётся выбранным, куда бы его ни передвинули.</source>
        <translation>New sources are added at the end of the list. The source chosen on the “Settings” tab stays chosen wherever it is moved.</translation>
    </message>
    <message>
        <source>Список источников не сохранён. %1: %2. Исправьте причину и сохраните снова или нажмите «Отмена».</source>
        <translation>The list of sources was not saved. %1: %2. Fix the cause and save again, or press “Cancel”.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Журнал сообщений…</source>
        <translation>Message journal…</translation>
    </message>
    <message>
        <source>Настройки не сохранены. Закрыть программу без сохранения? Изменения настроек и координат, сделанные в этом сеансе, будут потеряны.</source>
        <translation>The settings were not saved. Close the program without saving? The changes to settings and coordinates made in this session will be lost.</translation>
    </message>
    <message>
        <source>Хранить в options.dat</source>
        <translation>Keep in options.dat</translation>
    </message>
    <message>
        <source>Только до закрытия</source>
        <translation>Only until closing</translation>
    </message>
    <message>
        <source>Подождите пару секунд.</source>
        <translation>Wait a couple of seconds.</translation>
    </message>
    <message>
        <source>Большая карта</source>
        <translation>Big map</translation>
    </message>
    <message>
        <source>Карта в отдельном окне любого размера (F11)</source>
        <translation>The map in a separate window of any size (F11)</translation>
    </message>
    <message>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Трафик:</source>
        <translation>Traffic:</translation>
    </message>
    <message>
        <source>При запуске: %1</source>
        <translation>At start: %1</translation>
    </message>
    <message>
        <source>Отправка СМС…</source>
        <translation>Sending SMS…</translation>
    </message>
    <message>
        <source>СМС не отправлено.</source>
        <translation>SMS not sent.</translation>
    </message>
    <message>
        <source>спутниковые снимки</source>
        <translation>satellite images</translation>
    </message>
    <message>
        <source>карты</source>
        <translation>maps</translation>
    </message>
    <message>
        <source>Параметры сохранены в plover.ini и действуют сразу; язык сменится при следующем запуске программы.</source>
        <translation>The options are saved in plover.ini and apply at once; the language changes the next time the program starts.</translation>
    </message>
    <message>
        <source>Параметры сохранены в plover.ini и действуют сразу.</source>
        <translation>The options are saved in plover.ini and apply at once.</translation>
    </message>
    <message>
        <source>Параметры действуют до закрытия программы; язык сменится при следующем запуске программы.</source>
        <translation>The options apply until the program closes; the language changes the next time the program starts.</translation>
    </message>
    <message>
        <source>Параметры действуют до закрытия программы.</source>
        <translation>The options apply until the program closes.</translation>
    </message>
    <message>
        <source>Не удалось прочитать список команд трекера «%1». %2</source>
        <translation>Could not read the command list of the tracker “%1”. %2</translation>
    </message>
    <message>
        <source>Хранилище паролей недоступно, и пароль службы адресов, прочитанный из старого файла options.dat, некуда сохранить надёжно.</source>
        <translation>The password store is not available, and the address service&apos;s password read from the old options.dat file has nowhere safe to be kept.</translation>
    </message>
    <message>
        <source>Хранилище паролей не приняло пароль службы адресов, и его некуда сохранить надёжно.</source>
        <translation>The password store refused the address service&apos;s password, and it has nowhere safe to be kept.</translation>
    </message>
    <message>
        <source>«Хранить в options.dat» — пароль останется в этом файле открытым текстом, как раньше: его прочтёт любой, кто откроет файл.
«Только до закрытия» — пароль в файл не пишется и после закрытия программы будет забыт.</source>
        <extracomment>The two choices are the captions of the box&apos;s buttons «Хранить в options.dat» and «Только до закрытия».</extracomment>
        <translation>“Keep in options.dat”: the password stays in that file in plain text, as before; anyone who opens the file can read it.
“Only until closing”: the password is not written to the file and is forgotten when the program closes.</translation>
    </message>
    <message>
        <source>Не удалось прочитать пароль из хранилища паролей.</source>
        <translation>Could not read the password from the password store.</translation>
    </message>
    <message>
        <source>Не удалось сохранить пароль: хранилище паролей недоступно. Пароль действует до закрытия программы.</source>
        <translation>Could not save the password: the password store is not available. The password applies until the program closes.</translation>
    </message>
    <message>
        <source>Пароль сохраняется в хранилище паролей…</source>
        <translation>Saving the password in the password store…</translation>
    </message>
    <message>
        <source>Сеанс не запомнен. %1: %2. При следующем запуске карта последнего вида не будет показана сама, а телефон не будет подключён сам.</source>
        <extracomment>%1 is why the file could not be written, %2 the file&apos;s full path.</extracomment>
        <translation>The session was not remembered. %1: %2. At the next start the last map view will not be shown by itself, and the phone will not be connected by itself.</translation>
    </message>
    <message>
        <source>help/help.htm</source>
        <extracomment>The help page in the interface&apos;s language, relative to the working folder.</extracomment>
        <translation>help/help_en.htm</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>История полученных координат</source>
        <translation>History of received coordinates</translation>
    </message>
    <message>
        <source>Трекер</source>
        <translation>Tracker</translation>
    </message>
    <message>
        <source>Чья история показана</source>
        <translation>Whose history is shown</translation>
    </message>
    <message>
        <source>Загрузка истории</source>
        <translation>Loading the history</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Сохранить историю получения координат</source>
        <translation>Save the history of received coordinates</translation>
    </message>
    <message>
        <source>Загрузить историю получения координат</source>
        <translation>Load a history of received coordinates</translation>
    </message>
    <message>
        <source>Открыть в другой программе</source>
        <translation>Open in another program</translation>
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
<context>
    <name>TrackerListDialog</name>
    <message>
        <source>номер не введён</source>
        <translation>no number entered</translation>
    </message>
    <message>
        <source>Трекеры</source>
        <translation>Trackers</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Цвет…</source>
        <translation>Colour…</translation>
    </message>
    <message>
        <source>Свой список команд…</source>
        <translation>Own command list…</translation>
    </message>
    <message>
        <source>Общий список команд</source>
        <translation>Shared command list</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Номер:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Команды:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>Цвет трекера</source>
        <translation>Tracker colour</translation>
    </message>
    <message>
        <source>Список команд трекера</source>
        <translation>Tracker&apos;s command list</translation>
    </message>
    <message>
        <source>общий список (toTracker.txt)</source>
        <translation>shared list (toTracker.txt)</translation>
    </message>
    <message>
        <source>Удалить трекер «%1» из списка? Его история и трек останутся на диске; отчёты с его номера станут обычными СМС.</source>
        <translation>Remove the tracker “%1” from the list? Its history and track stay on the disk; reports from its number become ordinary SMS.</translation>
    </message>
</context>
</TS>
