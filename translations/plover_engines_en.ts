<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AddressService</name>
    <message>
        <source>Ответ службы адресов не JSON</source>
        <translation>The address service&apos;s reply is not JSON</translation>
    </message>
    <message>
        <source>В ответе службы адресов нет адреса</source>
        <translation>The address service&apos;s reply holds no address</translation>
    </message>
    <message>
        <source>Служба адресов: %1</source>
        <extracomment>%1 is the address service&apos;s own words, in its language</extracomment>
        <translation>Address service: %1</translation>
    </message>
    <message>
        <source>Служба адресов: нет такой точки</source>
        <translation>Address service: no such place</translation>
    </message>
    <message>
        <source>Служба адресов не выбрана</source>
        <translation>No address service is chosen</translation>
    </message>
    <message>
        <source>Служба адресов: очередь к ней дольше, чем ждёт карта</source>
        <translation>Address service: its queue is longer than the map waits</translation>
    </message>
</context>
<context>
    <name>AppConfig</name>
    <message>
        <source>Значение %1=%2 в plover.ini не принято: нужно целое число от %3 до %4. Действует %5.</source>
        <extracomment>%1=%2 is the line of plover.ini; %3 to %4 the range; %5 the value used instead</extracomment>
        <translation>The value %1=%2 in plover.ini was not accepted: it must be a whole number from %3 to %4. Using %5.</translation>
    </message>
    <message>
        <source>Адрес службы адресов должен быть веб-адресом вида http://сервер:порт.</source>
        <translation>The address service&apos;s address must be a web address like http://server:port.</translation>
    </message>
    <message>
        <source>Адрес службы Nominatim должен быть веб-адресом вида https://сервер/.</source>
        <translation>The Nominatim service&apos;s address must be a web address like https://server/.</translation>
    </message>
    <message>
        <source>Контакт может состоять только из латинских букв, цифр и знаков без скобок: например, mailto:имя@example.org латиницей или адрес сайта.</source>
        <translation>The contact may hold only Latin letters, digits and signs other than brackets: for example mailto:name@example.org or a website address.</translation>
    </message>
    <message>
        <source>Число минут тишины не может быть отрицательным.</source>
        <translation>The minutes of silence cannot be negative.</translation>
    </message>
</context>
<context>
    <name>CellFailure</name>
    <message>
        <source>сервер недоступен</source>
        <translation>the server cannot be reached</translation>
    </message>
    <message>
        <source>прокси-сервер отказал</source>
        <translation>the proxy refused</translation>
    </message>
    <message>
        <source>истекло время ожидания</source>
        <translation>the wait timed out</translation>
    </message>
    <message>
        <source>защищённое соединение не установлено</source>
        <translation>no secure connection could be made</translation>
    </message>
    <message>
        <source>сервер ответил ошибкой HTTP %1</source>
        <translation>the server answered with HTTP error %1</translation>
    </message>
    <message>
        <source>сервер отсылает по другому адресу (ответ %1), туда Plover не ходит</source>
        <translation>the server redirects to another address (reply %1), which Plover does not follow</translation>
    </message>
    <message>
        <source>ответ сервера не является снимком</source>
        <translation>the server&apos;s reply is not a tile</translation>
    </message>
    <message>
        <source>снимок слишком велик</source>
        <translation>the tile is too large</translation>
    </message>
    <message>
        <source>снимок не записан в кэш</source>
        <translation>the tile was not written to the cache</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>файл не в формате MBTiles</source>
        <translation>the file is not in MBTiles format</translation>
    </message>
    <message>
        <source>файл повреждён</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>в файле нет снимков этого места</source>
        <translation>the file has no tiles of this place</translation>
    </message>
    <message>
        <source>снимок в файле повреждён</source>
        <translation>the tile in the file is damaged</translation>
    </message>
    <message>
        <source>ошибка передачи</source>
        <translation>transfer error</translation>
    </message>
    <message>
        <source>нет соединения с прокси-сервером</source>
        <translation>no connection to the proxy</translation>
    </message>
    <message>
        <source>диск переполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ошибка записи, код %1</source>
        <translation>write error, code %1</translation>
    </message>
    <message>
        <source>источник «%1»: %2</source>
        <extracomment>%1 is the tile source&apos;s name, %2 what went wrong</extracomment>
        <translation>source “%1”: %2</translation>
    </message>
    <message numerus="yes">
        <source>Карта: нет снимков в %1 из %n клетки — %2.</source>
        <extracomment>%1 cells without a tile, of %n cells in all; %2 what went wrong</extracomment>
        <translation>
            <numerusform>Map: no tiles in %1 of %n cell — %2.</numerusform>
            <numerusform>Map: no tiles in %1 of %n cells — %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Карта: нет снимков в %1 из %n клеток — %2.</source>
        <translation>
            <numerusform>Map: no tiles in %1 of %n cell — %2.</numerusform>
            <numerusform>Map: no tiles in %1 of %n cells — %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Карта: показаны снимки из кэша от %1: %2.</source>
        <extracomment>%1 is the date of the cached copy, %2 why the server gave no tile</extracomment>
        <translation>Map: showing cached tiles from %1: %2.</translation>
    </message>
    <message>
        <source>Карта: показаны снимки из кэша: %1.</source>
        <translation>Map: showing cached tiles: %1.</translation>
    </message>
</context>
<context>
    <name>CoordFieldCheck</name>
    <message>
        <source>%1 Карта не построена.</source>
        <extracomment>%1 is what is wrong with a coordinate field</extracomment>
        <translation>%1 The map was not built.</translation>
    </message>
    <message>
        <source>Полушарие широты «%1» не понятно: пишите С или Ю (N или S).</source>
        <translation>Latitude hemisphere “%1” is not understood: write N or S.</translation>
    </message>
    <message>
        <source>Полушарие долготы «%1» не понятно: пишите В или З (E или W).</source>
        <translation>Longitude hemisphere “%1” is not understood: write E or W.</translation>
    </message>
    <message>
        <source>Широта больше 90°: в поле широты допустимо от 0 до 90°.</source>
        <translation>Latitude over 90°: the latitude field takes 0 to 90°.</translation>
    </message>
    <message>
        <source>Долгота больше 180°: в поле долготы допустимо от 0 до 180°.</source>
        <translation>Longitude over 180°: the longitude field takes 0 to 180°.</translation>
    </message>
    <message>
        <source>Поле широты пусто: карта показана для широты 0.</source>
        <translation>The latitude field is empty: the map is shown for latitude 0.</translation>
    </message>
    <message>
        <source>Поле долготы пусто: карта показана для долготы 0.</source>
        <translation>The longitude field is empty: the map is shown for longitude 0.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>Файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Доступ запрещён</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>Чтение за концом файла</source>
        <translation>Read past the end of the file</translation>
    </message>
    <message>
        <source>Диск переполнен</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>Это не обычный файл (канал или устройство)</source>
        <translation>This is not a regular file (a pipe or a device)</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода %1</source>
        <translation>Input/output error %1</translation>
    </message>
</context>
<context>
    <name>ForwardConfig</name>
    <message>
        <source>Пересылка «%1»: %2</source>
        <extracomment>%1 names the forwarding target in plover.ini, %2 what is wrong with it</extracomment>
        <translation>Forwarding “%1”: %2</translation>
    </message>
    <message>
        <source>%1 должно быть true или false, а не «%2»; цель не используется.</source>
        <translation>%1 must be true or false, not “%2”; the target is not used.</translation>
    </message>
    <message>
        <source>%1 — не номер порта: «%2»; цель не используется.</source>
        <translation>%1 is not a port number: “%2”; the target is not used.</translation>
    </message>
    <message>
        <source>Url должен быть адресом http:// или https:// сервера; цель не используется.</source>
        <translation>Url must be the http:// or https:// address of a server; the target is not used.</translation>
    </message>
    <message>
        <source>в Url не должно быть имени пользователя и пароля; цель не используется.</source>
        <translation>Url must not hold a user name and password; the target is not used.</translation>
    </message>
    <message>
        <source>не задан Host брокера; цель не используется.</source>
        <translation>the broker&apos;s Host is not set; the target is not used.</translation>
    </message>
    <message>
        <source>CaFile задан при Tls=false; цель не используется, пока не ясно, нужен ли TLS.</source>
        <translation>CaFile is set with Tls=false; the target is not used until it is clear whether TLS is wanted.</translation>
    </message>
    <message>
        <source>Protocol должен быть 5 или 3.1.1; цель не используется.</source>
        <translation>Protocol must be 5 or 3.1.1; the target is not used.</translation>
    </message>
    <message>
        <source>имя цели может состоять только из латинских букв, цифр, «-» и «_»; цель не используется.</source>
        <translation>a target&apos;s name may hold only Latin letters, digits, “-” and “_”; the target is not used.</translation>
    </message>
    <message>
        <source>пароль в plover.ini не читается: он хранится в связке ключей.</source>
        <translation>a password in plover.ini is not read: it is kept in the keyring.</translation>
    </message>
    <message>
        <source>Type должен быть osmand или mqtt; цель не используется.</source>
        <translation>Type must be osmand or mqtt; the target is not used.</translation>
    </message>
    <message>
        <source>в связке ключей нет пароля для пользователя %1.</source>
        <translation>the keyring holds no password for the user %1.</translation>
    </message>
    <message>
        <source>связка ключей не ответила; пароль не получен.</source>
        <translation>the keyring did not answer; no password was received.</translation>
    </message>
    <message>
        <source>связка ключей недоступна; пароль не получен.</source>
        <translation>the keyring is not available; no password was received.</translation>
    </message>
</context>
<context>
    <name>ForwardState</name>
    <message>
        <source>ещё не подключались</source>
        <translation>not connected yet</translation>
    </message>
    <message>
        <source>подключение</source>
        <extracomment>a forwarding target&apos;s link: connecting now</extracomment>
        <translation>connecting</translation>
    </message>
    <message>
        <source>подключено</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>нет связи</source>
        <translation>no connection</translation>
    </message>
    <message>
        <source>отправка</source>
        <extracomment>a report is being sent</extracomment>
        <translation>sending</translation>
    </message>
    <message>
        <source>очередь пуста</source>
        <translation>queue empty</translation>
    </message>
    <message>
        <source>в очереди %1</source>
        <translation>%1 queued</translation>
    </message>
    <message>
        <source>ошибка: %1</source>
        <translation>error: %1</translation>
    </message>
    <message>
        <source>повтор через %1 с</source>
        <extracomment>%1 seconds</extracomment>
        <translation>retry in %1 s</translation>
    </message>
    <message>
        <source>%1: снова работает, отчёты отправляются.</source>
        <extracomment>%1 names the forwarding target</extracomment>
        <translation>%1: working again, reports are being sent.</translation>
    </message>
</context>
<context>
    <name>GpxRead</name>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>доступ запрещён</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода %1</source>
        <translation>input/output error %1</translation>
    </message>
    <message>
        <source>файл больше %1 МБ: столько точек список истории не вместит</source>
        <translation>the file is larger than %1 MB: the history list cannot hold that many points</translation>
    </message>
    <message>
        <source>файл больше %1 байт: столько точек список истории не вместит</source>
        <translation>the file is larger than %1 bytes: the history list cannot hold that many points</translation>
    </message>
    <message>
        <source>загрузка прервана</source>
        <translation>loading was stopped</translation>
    </message>
    <message>
        <source>это XML, но не GPX (первый элемент «%1»)</source>
        <translation>it is XML but not GPX (first element “%1”)</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>документ обрывается на строке %1</source>
        <translation>the document breaks off at line %1</translation>
    </message>
    <message>
        <source>это не документ XML или он повреждён (ошибка разметки в строке %1)</source>
        <translation>it is not an XML document, or it is damaged (markup error at line %1)</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>в файле больше точек, чем вмещает список истории</source>
        <translation>the file holds more points than the history list can take</translation>
    </message>
    <message>
        <source>Не удалось загрузить файл GPX %1: %2. Список истории не изменён.</source>
        <extracomment>%1 is the file, %2 the reason, which starts in lower case</extracomment>
        <translation>Could not load the GPX file %1: %2. The history list is unchanged.</translation>
    </message>
    <message>
        <source>это не документ XML</source>
        <translation>it is not an XML document</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>нет ответа от сервера %1 с</source>
        <extracomment>%1 seconds</extracomment>
        <translation>no answer from the server for %1 s</translation>
    </message>
    <message>
        <source>сервер передаёт меньше %1 байт/с уже %2 с</source>
        <extracomment>less than %1 bytes a second for %2 seconds</extracomment>
        <translation>the server has sent less than %1 bytes/s for %2 s</translation>
    </message>
    <message>
        <source>ответ сервера не пришёл целиком за %1 с</source>
        <translation>the server&apos;s reply did not arrive in full within %1 s</translation>
    </message>
    <message>
        <source>передача прервана</source>
        <translation>the transfer was broken off</translation>
    </message>
    <message>
        <source>ответ сервера больше %1 МБ</source>
        <translation>the server&apos;s reply is larger than %1 MB</translation>
    </message>
    <message>
        <source>сервер ответил кодом %1</source>
        <translation>the server answered with code %1</translation>
    </message>
    <message>
        <source>имя сервера не найдено</source>
        <translation>the server&apos;s name was not found</translation>
    </message>
    <message>
        <source>имя прокси-сервера не найдено</source>
        <translation>the proxy&apos;s name was not found</translation>
    </message>
    <message>
        <source>нет соединения с сервером</source>
        <translation>no connection to the server</translation>
    </message>
    <message>
        <source>прокси-сервер требует пароль, ответ 407</source>
        <translation>the proxy requires a password, reply 407</translation>
    </message>
    <message>
        <source>прокси-сервер не открыл соединение с сервером, ответ %1</source>
        <translation>the proxy did not open a connection to the server, reply %1</translation>
    </message>
    <message>
        <source>сертификат сервера не принят: %1</source>
        <translation>the server&apos;s certificate was not accepted: %1</translation>
    </message>
    <message>
        <source>ошибка TLS: %1</source>
        <translation>TLS error: %1</translation>
    </message>
    <message>
        <source>ответ сервера оборвался</source>
        <translation>the server&apos;s reply broke off</translation>
    </message>
    <message>
        <source>сервер закрыл соединение, ничего не ответив</source>
        <translation>the server closed the connection without answering</translation>
    </message>
    <message>
        <source>соединение с сервером оборвалось</source>
        <translation>the connection to the server broke off</translation>
    </message>
    <message>
        <source>адрес не начинается с http:// или https://</source>
        <translation>the address does not start with http:// or https://</translation>
    </message>
    <message>
        <source>ошибка передачи (код curl %1)</source>
        <translation>transfer error (curl code %1)</translation>
    </message>
</context>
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
<context>
    <name>LongMessages</name>
    <message>
        <source>нет части %1</source>
        <translation>part %1 missing</translation>
    </message>
    <message>
        <source>нет частей %1</source>
        <translation>parts %1 missing</translation>
    </message>
    <message>
        <source>ждали %1 ч</source>
        <extracomment>%1 is a number of hours</extracomment>
        <translation>waited %1 h</translation>
    </message>
    <message>
        <source>её номер занят следующим сообщением</source>
        <translation>its number was taken by the next message</translation>
    </message>
    <message>
        <source>частей в ожидании слишком много</source>
        <translation>too many parts are waiting</translation>
    </message>
    <message>
        <source>пришло не полностью: %1, %2</source>
        <translation>arrived incomplete: %1, %2</translation>
    </message>
    <message>
        <source>Получена часть %1 из %2 длинного SMS от %3.</source>
        <extracomment>&quot;Part 2 of 3 of a long SMS from +79161234567 received.&quot;</extracomment>
        <translation>Received part %1 of %2 of a long SMS from %3.</translation>
    </message>
    <message>
        <source>Часть %1 из %2 длинного SMS от %3 пришла повторно; она уже есть в сообщении.</source>
        <translation>Part %1 of %2 of a long SMS from %3 arrived again; the message already has it.</translation>
    </message>
</context>
<context>
    <name>MessageDecision</name>
    <message>
        <source>Отчет о доставке СМС - доставлено успешно.</source>
        <translation>SMS delivery report - delivered.</translation>
    </message>
    <message>
        <source>Удалено: %1</source>
        <translation>Deleted: %1</translation>
    </message>
    <message>
        <source>Координаты не распознаны: %1</source>
        <translation>Coordinates not recognised: %1</translation>
    </message>
</context>
<context>
    <name>MqttSender</name>
    <message>
        <source>защищённое соединение (TLS) с брокером не установлено: сертификат не принят или брокер не говорит по TLS на этом порту</source>
        <translation>no secure (TLS) connection to the broker: the certificate was not accepted, or the broker does not speak TLS on this port</translation>
    </message>
    <message>
        <source>имя брокера не найдено</source>
        <translation>the broker&apos;s name was not found</translation>
    </message>
    <message>
        <source>брокер недоступен: соединение отвергнуто</source>
        <translation>the broker cannot be reached: connection refused</translation>
    </message>
    <message>
        <source>брокер недоступен: нет маршрута до него</source>
        <translation>the broker cannot be reached: no route to it</translation>
    </message>
    <message>
        <source>брокер оборвал соединение</source>
        <translation>the broker broke off the connection</translation>
    </message>
    <message>
        <source>ошибка связи с брокером: %1</source>
        <translation>error talking to the broker: %1</translation>
    </message>
    <message>
        <source>брокер ответил не по протоколу MQTT</source>
        <translation>the broker did not answer in the MQTT protocol</translation>
    </message>
    <message>
        <source>брокер перестал отвечать</source>
        <translation>the broker stopped answering</translation>
    </message>
    <message>
        <source>связь с брокером потеряна</source>
        <translation>the connection to the broker was lost</translation>
    </message>
    <message>
        <source>брокер отказал в подключении: %1</source>
        <extracomment>%1 is the broker&apos;s reason</extracomment>
        <translation>the broker refused the connection: %1</translation>
    </message>
    <message>
        <source>не поддерживает MQTT 3.1.1</source>
        <translation>it does not support MQTT 3.1.1</translation>
    </message>
    <message>
        <source>не принял идентификатор клиента</source>
        <translation>it did not accept the client identifier</translation>
    </message>
    <message>
        <source>служба недоступна</source>
        <translation>the service is not available</translation>
    </message>
    <message>
        <source>неверное имя пользователя или пароль</source>
        <translation>wrong user name or password</translation>
    </message>
    <message>
        <source>неверное имя пользователя или пароль, или у них нет прав на подключение</source>
        <translation>wrong user name or password, or they have no right to connect</translation>
    </message>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>не поддерживает MQTT 5; задайте Protocol=3.1.1</source>
        <translation>it does not support MQTT 5; set Protocol=3.1.1</translation>
    </message>
    <message>
        <source>клиент заблокирован</source>
        <translation>the client is banned</translation>
    </message>
    <message>
        <source>файл сертификатов ЦС не читается: %1</source>
        <translation>the CA certificate file cannot be read: %1</translation>
    </message>
    <message>
        <source>не удалось подготовить клиент MQTT</source>
        <translation>could not set up the MQTT client</translation>
    </message>
    <message>
        <source>TLS не настраивается: %1</source>
        <translation>TLS cannot be set up: %1</translation>
    </message>
    <message>
        <source>брокер не принял сообщение для %1: %2</source>
        <extracomment>%1 is the MQTT topic, %2 the broker&apos;s reason</extracomment>
        <translation>the broker did not accept the message for %1: %2</translation>
    </message>
    <message>
        <source>брокер не ответил на подключение за %1 с</source>
        <translation>the broker did not answer the connection within %1 s</translation>
    </message>
</context>
<context>
    <name>OsmAndSender</name>
    <message>
        <source>: «%1»</source>
        <extracomment>%1 is what the server&apos;s answer said</extracomment>
        <translation>: “%1”</translation>
    </message>
    <message>
        <source>сервер ответил %1</source>
        <translation>the server answered %1</translation>
    </message>
    <message>
        <source>сервер не принял отчёт (%1)</source>
        <translation>the server did not accept the report (%1)</translation>
    </message>
    <message>
        <source>заведено ли на сервере устройство с идентификатором %1?</source>
        <translation>does the server have a device with the identifier %1?</translation>
    </message>
    <message>
        <source>сервер не ответил за %1 с</source>
        <translation>the server did not answer within %1 s</translation>
    </message>
    <message>
        <source>сервер недоступен: соединение не установлено</source>
        <translation>the server cannot be reached: no connection was made</translation>
    </message>
    <message>
        <source>имя сервера не найдено</source>
        <translation>the server&apos;s name was not found</translation>
    </message>
    <message>
        <source>сертификат сервера не прошёл проверку</source>
        <translation>the server&apos;s certificate did not pass the check</translation>
    </message>
    <message>
        <source>не удалось установить защищённое соединение с сервером</source>
        <translation>could not make a secure connection to the server</translation>
    </message>
    <message>
        <source>сервер оборвал соединение</source>
        <translation>the server broke off the connection</translation>
    </message>
    <message>
        <source>ошибка связи с сервером (%1)</source>
        <translation>error talking to the server (%1)</translation>
    </message>
    <message>
        <source>не удалось подготовить HTTP-клиент</source>
        <translation>could not set up the HTTP client</translation>
    </message>
</context>
<context>
    <name>Outbox</name>
    <message>
        <source>Пересылка отчётов выключена: %1 (%2).</source>
        <extracomment>%1 is why the queue&apos;s file did not open, %2 the file</extracomment>
        <translation>Forwarding of reports is off: %1 (%2).</translation>
    </message>
    <message>
        <source>пересылка остановлена</source>
        <translation>forwarding has stopped</translation>
    </message>
    <message>
        <source>Отчёт не записан в очередь пересылки: %1.</source>
        <translation>The report was not written to the forwarding queue: %1.</translation>
    </message>
</context>
<context>
    <name>OutboxStore</name>
    <message>
        <source>диск переполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл очереди повреждён</source>
        <translation>the queue file is damaged</translation>
    </message>
    <message>
        <source>нет права записи в файл очереди</source>
        <translation>no permission to write the queue file</translation>
    </message>
    <message>
        <source>файл очереди не открывается</source>
        <translation>the queue file does not open</translation>
    </message>
    <message>
        <source>файл очереди занят другой программой</source>
        <translation>the queue file is in use by another program</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода при работе с файлом очереди</source>
        <translation>input/output error on the queue file</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>ошибка базы данных очереди (%1)</source>
        <translation>queue database error (%1)</translation>
    </message>
    <message>
        <source>файл очереди не переводится в режим WAL</source>
        <translation>the queue file cannot be switched to WAL mode</translation>
    </message>
    <message>
        <source>файл очереди записан более новой версией программы</source>
        <translation>the queue file was written by a newer version of the program</translation>
    </message>
</context>
<context>
    <name>PassSteps</name>
    <message>
        <source>SMS в ячейке %1: ответ телефона длиннее 16 КБ, в журнал SMS.txt записано только его начало. SMS удалено из телефона.</source>
        <translation>SMS in cell %1: the phone&apos;s reply is longer than 16 KB; only its beginning was written to the SMS.txt log. The SMS was deleted from the phone.</translation>
    </message>
    <message>
        <source>Не удалось записать в журнал SMS.txt текст сообщения, собранного из частей.</source>
        <translation>Could not write the text of a message joined from parts to the SMS.txt log.</translation>
    </message>
    <message>
        <source>Соединение с портом разорвано.</source>
        <translation>The connection to the port is broken.</translation>
    </message>
    <message>
        <source>Устройство телефона отключилось, порт закрыт.</source>
        <translation>The phone&apos;s device was disconnected; the port is closed.</translation>
    </message>
    <message>
        <source>Телефон перестал отвечать, порт закрыт.</source>
        <translation>The phone stopped answering; the port is closed.</translation>
    </message>
    <message>
        <source>Чтобы подключиться снова, проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».</source>
        <translation>To connect again, check the phone and the cable and tick “Connect to phone”.</translation>
    </message>
    <message>
        <source>Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне.</source>
        <translation>Could not write the SMS to the SMS.txt log. The SMS was left in the phone.</translation>
    </message>
    <message>
        <source>Не удалось сохранить часть длинного SMS в файл %1. SMS оставлено в телефоне.</source>
        <translation>Could not save a part of a long SMS to the file %1. The SMS was left in the phone.</translation>
    </message>
    <message>
        <source>SMS удалить не удалось. Обработка этой SMS не выполнена.</source>
        <translation>Could not delete the SMS. This SMS was not processed.</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Отключились от телефона.</source>
        <translation>Disconnected from the phone.</translation>
    </message>
    <message>
        <source>PIN-код не введён. Подключение прервано.</source>
        <translation>No PIN was entered. Connecting stopped.</translation>
    </message>
    <message>
        <source>PIN-код — это от 4 до 8 цифр. Подключение прервано.</source>
        <translation>A PIN is 4 to 8 digits. Connecting stopped.</translation>
    </message>
    <message>
        <source>SIM-карта не приняла PIN-код. Подключение прервано. После трёх неверных попыток SIM-карта потребует PUK-код.</source>
        <translation>The SIM card did not accept the PIN. Connecting stopped. After three wrong tries the SIM card will ask for the PUK.</translation>
    </message>
    <message>
        <source>SIM-карта заблокирована и ждёт PUK-код. Подключение прервано: разблокируйте SIM-карту в телефоне PUK-кодом оператора.</source>
        <translation>The SIM card is locked and waits for the PUK. Connecting stopped: unlock the SIM card in the phone with the operator&apos;s PUK.</translation>
    </message>
    <message>
        <source>Невозможно установить текстовый режим SMS.</source>
        <translation>Cannot set the SMS text mode.</translation>
    </message>
    <message>
        <source>Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU.</source>
        <translation>The phone did not accept the SMS text mode: SMS are read and sent in PDU mode.</translation>
    </message>
    <message>
        <source>Невозможно установить режим PDU для SMS.</source>
        <translation>Cannot set the SMS PDU mode.</translation>
    </message>
    <message>
        <source>Невозможно сконфигурировать порт телефона.</source>
        <translation>Cannot configure the phone&apos;s port.</translation>
    </message>
    <message>
        <source>Подключились к порту телефона.</source>
        <translation>Connected to the phone&apos;s port.</translation>
    </message>
    <message>
        <source>Отклик от телефона: отсутствует.</source>
        <translation>Phone&apos;s answer: none.</translation>
    </message>
    <message>
        <source>Отклик от телефона: успешно.</source>
        <translation>Phone&apos;s answer: OK.</translation>
    </message>
    <message>
        <source>Невозможно сконфигурировать получение отчетов о доставке СМС.</source>
        <translation>Cannot set up SMS delivery reports.</translation>
    </message>
    <message>
        <source>Отклик от телефона: успешно. Подключились.</source>
        <translation>Phone&apos;s answer: OK. Connected.</translation>
    </message>
</context>
<context>
    <name>PollingPass</name>
    <message>
        <source>Невозможно определить кол-во СМС-ок.</source>
        <translation>Cannot tell how many SMS there are.</translation>
    </message>
    <message>
        <source>Непрочитанных СМС в телефоне: %1 (опрос читает ячейки с 1-й по %2-ю). Чтобы прочитать их, увеличьте кол-во просматриваемых ячеек SMS-памяти на вкладке «Настройки».</source>
        <extracomment>%1 unread messages; the pass reads cells 1 to %2</extracomment>
        <translation>Unread SMS in the phone: %1 (polling reads cells 1 to %2). To read them, raise the number of SMS memory cells read on the Settings tab.</translation>
    </message>
</context>
<context>
    <name>PortOpenFailure</name>
    <message>
        <source>нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что телефон подключён.</source>
        <translation>no such device. Check the port number on the Settings tab and that the phone is connected.</translation>
    </message>
    <message>
        <source>нет прав на доступ к нему. Добавьте себя в группу dialout и войдите в систему заново (вкладка «Помощь», раздел «Права доступа»).</source>
        <translation>no permission to use it. Add yourself to the dialout group and log in again (Help tab, section “Access rights”).</translation>
    </message>
    <message>
        <source>порт занят другой программой (например, ModemManager). Закройте её или запретите ей этот порт.</source>
        <translation>the port is in use by another program (ModemManager, for example). Close it or keep it off this port.</translation>
    </message>
    <message>
        <source>это не последовательный порт.</source>
        <translation>it is not a serial port.</translation>
    </message>
    <message>
        <source>ошибка системы %1.</source>
        <translation>system error %1.</translation>
    </message>
    <message>
        <source>Невозможно открыть порт телефона.</source>
        <translation>Cannot open the phone&apos;s port.</translation>
    </message>
    <message>
        <source>Невозможно открыть порт телефона. %1: %2</source>
        <extracomment>%1 is the device&apos;s path, %2 the reason, which starts in lower case</extracomment>
        <translation>Cannot open the phone&apos;s port. %1: %2</translation>
    </message>
</context>
<context>
    <name>ReceivedMessage</name>
    <message>
        <source>заголовок данных SMS длиннее самих данных, текст не прочитан</source>
        <translation>the SMS data header is longer than the data, the text was not read</translation>
    </message>
    <message>
        <source>кодировка SMS не поддерживается, текст не прочитан</source>
        <translation>the SMS coding is not supported, the text was not read</translation>
    </message>
    <message>
        <source>в SMS меньше данных, чем указано в нём самом, текст обрезан</source>
        <translation>the SMS holds less data than it says, the text is cut short</translation>
    </message>
    <message>
        <source>PDU не прочитан: в нём не только шестнадцатеричные цифры</source>
        <translation>PDU not read: it holds more than hexadecimal digits</translation>
    </message>
    <message>
        <source>PDU не прочитан: он обрывается посреди поля</source>
        <translation>PDU not read: it breaks off in the middle of a field</translation>
    </message>
    <message>
        <source>PDU не прочитан: номер в нём длиннее 20 цифр</source>
        <translation>PDU not read: its number is longer than 20 digits</translation>
    </message>
    <message>
        <source>Отчет о доставке СМС - доставлено успешно.</source>
        <translation>SMS delivery report - delivered.</translation>
    </message>
    <message>
        <source>Отчет о доставке СМС - пока не доставлено, сеть ещё пытается.</source>
        <translation>SMS delivery report - not delivered yet, the network is still trying.</translation>
    </message>
    <message>
        <source>Отчет о доставке СМС - не доставлено (код %1).</source>
        <translation>SMS delivery report - not delivered (code %1).</translation>
    </message>
    <message>
        <source>ответ телефона длиннее 16 КБ, записано только его начало (%1 байт)</source>
        <translation>the phone&apos;s reply is longer than 16 KB, only its beginning was written (%1 bytes)</translation>
    </message>
    <message>
        <source>PDU неизвестного типа, текст не прочитан</source>
        <translation>PDU of an unknown type, the text was not read</translation>
    </message>
    <message>
        <source>данные SMS с заголовком пришли не шестнадцатеричными цифрами, текст не прочитан</source>
        <translation>the SMS data behind a header did not come as hexadecimal digits, the text was not read</translation>
    </message>
</context>
<context>
    <name>ReportAge</name>
    <message>
        <source>%1 мин</source>
        <extracomment>minutes</extracomment>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <extracomment>hours and minutes</extracomment>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 дн %2 ч</source>
        <extracomment>days and hours</extracomment>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>%1 назад</source>
        <translation>%1 ago</translation>
    </message>
    <message>
        <source>последний отчёт %1, %2</source>
        <extracomment>%1 is the report&apos;s time, %2 its age (&quot;5 min ago&quot;)</extracomment>
        <translation>last report %1, %2</translation>
    </message>
    <message>
        <source>Время сети: %1</source>
        <extracomment>the network&apos;s time stamp of a message</extracomment>
        <translation>Network time: %1</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Получено: %1</source>
        <translation>Received: %1</translation>
    </message>
    <message>
        <source>Время сети отстаёт от часов компьютера на %1: возраст отчёта считается от получения.</source>
        <translation>The network time is %1 behind the computer&apos;s clock: the report&apos;s age counts from its arrival.</translation>
    </message>
    <message>
        <source>Время сети опережает часы компьютера на %1: возраст отчёта считается от получения.</source>
        <translation>The network time is %1 ahead of the computer&apos;s clock: the report&apos;s age counts from its arrival.</translation>
    </message>
</context>
<context>
    <name>ReportWatch</name>
    <message>
        <source>ни одного отчёта за %1 мин</source>
        <translation>no report for %1 min</translation>
    </message>
    <message>
        <source>Нет отчётов трекера</source>
        <translation>No reports from the tracker</translation>
    </message>
</context>
<context>
    <name>SerialDevices</name>
    <message>
        <source>нет прав на запись в эту папку</source>
        <translation>no permission to write to this folder</translation>
    </message>
    <message>
        <source>папка только для чтения</source>
        <translation>the folder is read-only</translation>
    </message>
    <message>
        <source>диск переполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ошибка системы %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>Номер COM-порта должен быть от 1 до 999.</source>
        <translation>The COM port number must be from 1 to 999.</translation>
    </message>
    <message>
        <source>Устройства %1 больше нет: его отключили? Подключите его и выберите снова. Порт %2 не изменён.</source>
        <translation>The device %1 is gone: was it unplugged? Plug it in and choose it again. Port %2 is unchanged.</translation>
    </message>
    <message>
        <source>В рабочей папке уже есть %1, и это не ссылка на устройство: Plover его не заменяет. Уберите его сами, чтобы выбрать устройство здесь.</source>
        <translation>The working folder already has %1, and it is not a link to a device: Plover does not replace it. Remove it yourself to choose a device here.</translation>
    </message>
    <message>
        <source>Порт %1 уже открывает %2.</source>
        <translation>Port %1 already opens %2.</translation>
    </message>
    <message>
        <source>Не удалось записать ссылку %1 в рабочей папке: %2. Порт %3 не изменён.</source>
        <translation>Could not write the link %1 in the working folder: %2. Port %3 is unchanged.</translation>
    </message>
    <message>
        <source>Порт %1 теперь открывает %2.</source>
        <translation>Port %1 now opens %2.</translation>
    </message>
</context>
<context>
    <name>ShownReport</name>
    <message>
        <source>нет GPS-фикса</source>
        <translation>no GPS fix</translation>
    </message>
</context>
<context>
    <name>SourceCheck</name>
    <message>
        <source>с сервера</source>
        <translation>from the server</translation>
    </message>
    <message>
        <source>из кэша: снимок ещё свежий, сервер не спрашивался</source>
        <translation>from the cache: the tile is still fresh, the server was not asked</translation>
    </message>
    <message>
        <source>из кэша</source>
        <translation>from the cache</translation>
    </message>
    <message>
        <source>из файла</source>
        <translation>from the file</translation>
    </message>
    <message>
        <source>Проверка невозможна: нет HTTP-клиента.</source>
        <translation>Cannot check: no HTTP client.</translation>
    </message>
    <message>
        <source>снимок не читается как JPEG или PNG до 4096 x 4096</source>
        <translation>the tile does not read as a JPEG or PNG up to 4096 x 4096</translation>
    </message>
    <message>
        <source>снимок не читается как JPEG</source>
        <translation>the tile does not read as a JPEG</translation>
    </message>
    <message>
        <source>снимок не читается как PNG</source>
        <translation>the tile does not read as a PNG</translation>
    </message>
    <message>
        <source>Снимок получен (масштаб %1, клетка %2, %3), %4.</source>
        <extracomment>zoom level %1, cell %2, %3; %4 where the tile came from</extracomment>
        <translation>Tile received (zoom %1, cell %2, %3), %4.</translation>
    </message>
</context>
<context>
    <name>TargetSender</name>
    <message>
        <source>очередь не читается: %1</source>
        <translation>the queue cannot be read: %1</translation>
    </message>
    <message>
        <source>отчёт отправлен, но не вычеркнут из очереди: %1</source>
        <translation>the report was sent but not struck off the queue: %1</translation>
    </message>
    <message>
        <source>не удалось создать средство пробуждения потока</source>
        <translation>could not create the thread&apos;s wake-up channel</translation>
    </message>
    <message>
        <source>очередь не читается</source>
        <translation>the queue cannot be read</translation>
    </message>
    <message>
        <source>очередь пересылки недоступна: %1</source>
        <translation>the forwarding queue is not available: %1</translation>
    </message>
</context>
<context>
    <name>TileSource</name>
    <message>
        <source>остановлено</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>снимок не читается</source>
        <translation>the tile cannot be read</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>нет права на чтение</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>файл MBTiles не ответил за %1 с, чтение прервано</source>
        <translation>the MBTiles file did not answer within %1 s, reading stopped</translation>
    </message>
    <message>
        <source>tiles не таблица и не представление</source>
        <translation>tiles is neither a table nor a view</translation>
    </message>
    <message>
        <source>нет снимков масштаба %1</source>
        <translation>no tiles at zoom %1</translation>
    </message>
    <message>
        <source>клетка за краем карты</source>
        <translation>the cell is beyond the edge of the map</translation>
    </message>
    <message>
        <source>больше %1 МБ</source>
        <translation>larger than %1 MB</translation>
    </message>
    <message>
        <source>масштаб %1</source>
        <translation>zoom %1</translation>
    </message>
    <message>
        <source>пустая запись</source>
        <translation>an empty record</translation>
    </message>
    <message>
        <source>не JPEG и не PNG до 4096 x 4096</source>
        <translation>not a JPEG or PNG up to 4096 x 4096</translation>
    </message>
    <message>
        <source>%1; показан снимок из кэша от %2</source>
        <extracomment>%1 is why the server gave no tile; %2 the date of the cached copy</extracomment>
        <translation>%1; showing the cached tile from %2</translation>
    </message>
    <message>
        <source>%1; показан снимок из кэша</source>
        <translation>%1; showing the cached tile</translation>
    </message>
    <message>
        <source>снимок из кэша не читается</source>
        <translation>the cached tile cannot be read</translation>
    </message>
    <message>
        <source>нет HTTP-клиента</source>
        <translation>no HTTP client</translation>
    </message>
    <message>
        <source>Источник «%1»: %2</source>
        <extracomment>%1 is the tile source&apos;s name, %2 what went wrong, in lower case</extracomment>
        <translation>Source “%1”: %2</translation>
    </message>
    <message>
        <source>нужен JPEG или PNG до 4096 x 4096</source>
        <translation>a JPEG or PNG up to 4096 x 4096 is needed</translation>
    </message>
</context>
<context>
    <name>TileSourceEdit</name>
    <message>
        <source>Строка не годится: %1.</source>
        <translation>The line is not usable: %1.</translation>
    </message>
    <message>
        <source>Укажите адрес сервера.</source>
        <translation>Enter the server&apos;s address.</translation>
    </message>
    <message>
        <source>Адрес сервера начинается или кончается пробелом: уберите его.</source>
        <translation>The server&apos;s address starts or ends with a space: remove it.</translation>
    </message>
    <message>
        <source>В адресе есть подстановка вида {z}, {x}, {y}, {-y} или {q}: такая строка читается как шаблон адреса. Выберите вид «Шаблон адреса».</source>
        <translation>The address holds a placeholder such as {z}, {x}, {y}, {-y} or {q}: such a line reads as an address template. Choose the kind “Address template (URL)”.</translation>
    </message>
    <message>
        <source>Адрес оканчивается на .mbtiles: такая строка читается как файл MBTiles. Выберите вид «Файл MBTiles».</source>
        <translation>The address ends in .mbtiles: such a line reads as an MBTiles file. Choose the kind “MBTiles file”.</translation>
    </message>
    <message>
        <source>Поля источника не могут содержать перевод строки.</source>
        <translation>A source&apos;s fields cannot hold a line break.</translation>
    </message>
    <message>
        <source>Укажите файл MBTiles.</source>
        <translation>Choose an MBTiles file.</translation>
    </message>
    <message>
        <source>Укажите шаблон адреса.</source>
        <translation>Enter an address template.</translation>
    </message>
    <message>
        <source>Знак «|» разделяет поля строки: в названии, адресе и подписи его быть не может.</source>
        <translation>The sign “|” separates the fields of the line: the name, address and credit cannot hold it.</translation>
    </message>
    <message>
        <source>Масштабы источника: первый не больше последнего, оба в пределах 0-30.</source>
        <translation>The source&apos;s zoom levels: the first no higher than the last, both within 0-30.</translation>
    </message>
    <message>
        <source>В шаблоне нет {z}, {x} и {y} (или {-y}), нет и {q}.</source>
        <translation>The template has neither {z}, {x} and {y} (or {-y}) nor {q}.</translation>
    </message>
    <message>
        <source>В полях файла MBTiles не может быть подстановок вида {z}, {x}, {y}, {-y} или {q}.</source>
        <translation>The fields of an MBTiles file cannot hold placeholders such as {z}, {x}, {y}, {-y} or {q}.</translation>
    </message>
    <message>
        <source>Имя файла MBTiles должно оканчиваться на .mbtiles.</source>
        <translation>The name of an MBTiles file must end in .mbtiles.</translation>
    </message>
    <message>
        <source>Строка читалась бы не так, как заданы поля: уберите {…} из названия и подписи.</source>
        <translation>The line would read otherwise than the fields say: remove {…} from the name and the credit.</translation>
    </message>
</context>
<context>
    <name>TileSourceLine</name>
    <message>
        <source>{r} стоит в имени сервера, а бывает только в пути адреса</source>
        <translation>{r} is in the server&apos;s name, but it belongs only in the address&apos;s path</translation>
    </message>
    <message>
        <source>имя и пароль в адресе шаблона отправляются только по https://, а этот адрес начинается с http://</source>
        <translation>a name and password in a template address are sent only over https://, and this address starts with http://</translation>
    </message>
    <message>
        <source>неизвестная подстановка %1</source>
        <translation>unknown placeholder %1</translation>
    </message>
    <message>
        <source>в шаблоне нет {z}, {x} и {y} (или {-y}), нет и {q}</source>
        <translation>the template has neither {z}, {x} and {y} (or {-y}) nor {q}</translation>
    </message>
    <message>
        <source>адрес шаблона не начинается с http:// или https://</source>
        <translation>the template&apos;s address does not start with http:// or https://</translation>
    </message>
    <message>
        <source>больше пяти полей через |</source>
        <translation>more than five fields separated by |</translation>
    </message>
    <message>
        <source>масштабы не указаны как «первый-последний» в пределах 0-30</source>
        <translation>the zoom levels are not given as “first-last” within 0-30</translation>
    </message>
    <message>
        <source>размер снимка не 256 и не 512</source>
        <translation>the tile size is neither 256 nor 512</translation>
    </message>
</context>
<context>
    <name>TileStore</name>
    <message>
        <source>Диск переполнен: снимок не сохранён в кэше.</source>
        <translation>The disk is full: the tile was not saved in the cache.</translation>
    </message>
    <message>
        <source>Снимок не сохранён в кэше: нет папки кэша.</source>
        <translation>The tile was not saved in the cache: there is no cache folder.</translation>
    </message>
    <message>
        <source>Снимок не сохранён в кэше: доступ запрещён.</source>
        <translation>The tile was not saved in the cache: access denied.</translation>
    </message>
    <message>
        <source>Снимок не сохранён в кэше: ошибка ввода-вывода %1.</source>
        <translation>The tile was not saved in the cache: input/output error %1.</translation>
    </message>
</context>
<context>
    <name>TrackerList</name>
    <message>
        <source>нужно 5 полей через табуляцию, а их %1</source>
        <translation>5 tab-separated fields are needed, but there are %1</translation>
    </message>
    <message>
        <source>код трекера «%1» недопустим</source>
        <translation>the tracker code “%1” is not allowed</translation>
    </message>
    <message>
        <source>цвет «%1» не в виде #rrggbb</source>
        <translation>the colour “%1” is not in the form #rrggbb</translation>
    </message>
    <message>
        <source>Введите имя трекера.</source>
        <translation>Enter the tracker&apos;s name.</translation>
    </message>
    <message>
        <source>Имя трекера длиннее %1 знаков.</source>
        <translation>The tracker&apos;s name is longer than %1 characters.</translation>
    </message>
    <message>
        <source>Имя трекера не может содержать табуляцию или перевод строки.</source>
        <translation>The tracker&apos;s name cannot hold a tab or a line break.</translation>
    </message>
    <message>
        <source>Номер «%1» длиннее %2 знаков: столько вмещает поле «Тел-н трекера:» на вкладке «Настройки».</source>
        <translation>The number “%1” is longer than %2 characters: that is what the “Tracker no.:” field on the Settings tab holds.</translation>
    </message>
    <message>
        <source>Номер «%1» длиннее %2 знаков.</source>
        <translation>The number “%1” is longer than %2 characters.</translation>
    </message>
    <message>
        <source>В номере «%1» допустимы только цифры, «+» в начале, пробелы, скобки и дефисы.</source>
        <translation>The number “%1” may hold only digits, a leading “+”, spaces, brackets and hyphens.</translation>
    </message>
    <message>
        <source>Номер 80000000000 означает «номер не введён»: введите номер трекера.</source>
        <translation>The number 80000000000 means “no number entered”: enter the tracker&apos;s number.</translation>
    </message>
    <message>
        <source>В номере «%1» нет ни одной цифры.</source>
        <translation>The number “%1” holds no digit.</translation>
    </message>
    <message>
        <source>Список трекеров %1 записан не в UTF-8: он прочитан как CP1251 и будет сохранён в UTF-8.</source>
        <translation>The tracker list %1 is not written in UTF-8: it was read as CP1251 and will be saved in UTF-8.</translation>
    </message>
    <message>
        <source>код %1 уже встречался</source>
        <translation>the code %1 came up already</translation>
    </message>
    <message>
        <source>имя «%1» уже встречалось</source>
        <translation>the name “%1” came up already</translation>
    </message>
    <message>
        <source>номер «%1» уже у трекера «%2»</source>
        <translation>the number “%1” already belongs to the tracker “%2”</translation>
    </message>
    <message>
        <source>Список трекеров %1: не прочитаны строки %2 (строка %3: %4). Они оставлены в файле как есть; остальные трекеры работают.</source>
        <extracomment>%1 is the file, %2 the numbers of the lines not read, %3 the first of them and %4 why it was not read</extracomment>
        <translation>Tracker list %1: lines %2 were not read (line %3: %4). They are left in the file as they are; the other trackers work.</translation>
    </message>
    <message>
        <source>Список трекеров не прочитан: %1 Работает первый трекер (номер на вкладке «Настройки»); файл оставлен как есть и не будет перезаписан.</source>
        <extracomment>%1 is why the file was not read, a whole sentence</extracomment>
        <translation>The tracker list was not read: %1 The first tracker works (its number is on the Settings tab); the file is left as it is and will not be overwritten.</translation>
    </message>
    <message>
        <source>файл %1 больше 1 МБ, это не список трекеров.</source>
        <translation>the file %1 is larger than 1 MB, it is not a tracker list.</translation>
    </message>
</context>
<context>
    <name>TrackerListModel</name>
    <message>
        <source>Список трекеров не сохранён: файл %1 не удалось прочитать при запуске, и он оставлен как есть.</source>
        <translation>The tracker list was not saved: the file %1 could not be read at start, and it is left as it is.</translation>
    </message>
    <message>
        <source>Список трекеров не сохранён. %1</source>
        <extracomment>%1 is the file&apos;s error, a whole sentence</extracomment>
        <translation>The tracker list was not saved. %1</translation>
    </message>
    <message>
        <source>Такого трекера в списке нет.</source>
        <translation>There is no such tracker in the list.</translation>
    </message>
    <message>
        <source>Номер «%1» уже у трекера «%2» (номера сравниваются по последним 10 цифрам: +7…, 8… и номер без кода — один номер).</source>
        <translation>The number “%1” already belongs to the tracker “%2” (numbers are compared by their last 10 digits: +7…, 8… and a number without a code are one number).</translation>
    </message>
    <message>
        <source>Трекер с именем «%1» уже есть в списке.</source>
        <translation>A tracker named “%1” is already in the list.</translation>
    </message>
    <message>
        <source>В имени файла команд не может быть табуляции или перевода строки.</source>
        <translation>The name of the command file cannot hold a tab or a line break.</translation>
    </message>
    <message>
        <source>Первый трекер удалить нельзя: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».</source>
        <translation>The first tracker cannot be removed: its number is in the “Tracker no.:” field on the Settings tab.</translation>
    </message>
    <message>
        <source>Первый трекер всегда стоит первым: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».</source>
        <translation>The first tracker always stands first: its number is in the “Tracker no.:” field on the Settings tab.</translation>
    </message>
    <message>
        <source>Номер первого трекера совпадает с номером трекера «%1»: пока это так, отчёты с этого номера считаются отчётами первого трекера.</source>
        <translation>The first tracker&apos;s number is the same as the number of the tracker “%1”: while it is, reports from this number count as the first tracker&apos;s.</translation>
    </message>
</context>
<context>
    <name>TrackerSend</name>
    <message>
        <source>Не удалось отправить СМС.</source>
        <translation>Could not send the SMS.</translation>
    </message>
    <message>
        <source>Не введен номер телефона трекера (см. Настройки)</source>
        <translation>The tracker&apos;s phone number is not entered (see Settings)</translation>
    </message>
    <message>
        <source>Не введен текст СМС.</source>
        <translation>The SMS text is not entered.</translation>
    </message>
    <message>
        <source>Допускаются только латинские буквы в тексте СМС.</source>
        <translation>Only Latin letters are allowed in the SMS text.</translation>
    </message>
    <message>
        <source>Не подключен телефон к порту компьютера.</source>
        <translation>No phone is connected to the computer&apos;s port.</translation>
    </message>
    <message>
        <source>Не удалось отправить СМС: телефон не ответил.</source>
        <translation>Could not send the SMS: the phone did not answer.</translation>
    </message>
    <message>
        <source>СМС успешно отправлено.</source>
        <translation>SMS sent.</translation>
    </message>
    <message>
        <source>СМС успешно отправлено. Не удалось записать его в журнал SMS.txt.</source>
        <translation>SMS sent. Could not write it to the SMS.txt log.</translation>
    </message>
</context>
<context>
    <name>TrackerState</name>
    <message>
        <source>Не удалось записать журнал трека. Файл повреждён: %1.</source>
        <translation>Could not write the track log. The file is damaged: %1.</translation>
    </message>
    <message>
        <source>Не удалось записать журнал трека. %1</source>
        <extracomment>%1 is the sentence of the file&apos;s error</extracomment>
        <translation>Could not write the track log. %1</translation>
    </message>
    <message>
        <source>%1 «%2»</source>
        <extracomment>a notification&apos;s title and the tracker&apos;s name</extracomment>
        <translation>%1 “%2”</translation>
    </message>
    <message>
        <source>Новый отчёт трекера</source>
        <translation>New tracker report</translation>
    </message>
</context>
<context>
    <name>TrackerTracks</name>
    <message>
        <source>Трек не прочитан целиком из файла %1: %2.</source>
        <translation>The track was not read in full from the file %1: %2.</translation>
    </message>
</context>
</TS>
