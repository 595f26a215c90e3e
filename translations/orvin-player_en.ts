<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="bg_BG">
<context>
    <name>DefaultErrorBox</name>
    <message>
        <source>Непозната грешка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>MediaKind</name>
    <message>
        <source>Музика</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Видео</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>CD песен</source>
        <translation>CD track</translation>
    </message>
    <message>
        <source>Музика от диск</source>
        <translation>Music from a CD</translation>
    </message>
</context>
<context>
    <name>ProgramCommandLine</name>
    <message>
        <source>Orvin Player: малък мултимедиен плейър.</source>
        <translation>Orvin Player: a small media player.</translation>
    </message>
    <message>
        <source>Показва тази помощ.</source>
        <translation>Displays this help.</translation>
    </message>
    <message>
        <source>Файловете идват от работния плот (меню или файлов мениджър): поема ги плейърът, който вече работи.</source>
        <translation>The files come from the desktop (a menu entry or a file manager): a player already running takes them.</translation>
    </message>
    <message>
        <source>файлове</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Мултимедийни файлове, папки или плейлисти (.m3u, .m3u8, .pls). Един файл се зарежда в първия ред, готов за възпроизвеждане.</source>
        <translation>Media files, folders or playlists (.m3u, .m3u8, .pls). One file is loaded into the first row, ready to play.</translation>
    </message>
    <message>
        <source>[файлове...]</source>
        <translation>[files...]</translation>
    </message>
    <message>
        <source>%1: %2
За повече информация: „%1 --help“.
</source>
        <translation>%1: %2
Try &apos;%1 --help&apos; for more information.
</translation>
    </message>
    <message>
        <source>Връща последния списък, текущия и маркирания ред и мястото в текущия файл (в плейъра, който вече работи, ако има такъв). Без него плейърът започва празен.</source>
        <translation>Brings back the last list, its current and marked rows and the place in the current file (in the player already running, if there is one). Without it the player starts empty.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>&lt;празно&gt;</source>
        <translation>&lt;empty&gt;</translation>
    </message>
    <message>
        <source>В процес на отваряне</source>
        <translation>Opening in progress</translation>
    </message>
    <message>
        <source>Грешка при отварянето на файла! Моля, опитайте пак.</source>
        <translation>Error opening the file! Please try again.</translation>
    </message>
    <message>
        <source>Аудио Файлове|*.mp3;*.wav, *.ogg;*.wma;*.mp2;*.mp1;*.mp0;|Компакт диск файлове|*.cda;|Видео Файлове|*.mpg;*.avi;*.asf;*.wmv</source>
        <extracomment>Names and patterns of the Open dialog&apos;s three filters: translate the names only, keep every | ; , and pattern as it is.</extracomment>
        <translation>Audio Files|*.mp3;*.wav, *.ogg;*.wma;*.mp2;*.mp1;*.mp0;|Compact Disc Files|*.cda;|Video Files|*.mpg;*.avi;*.asf;*.wmv</translation>
    </message>
    <message>
        <source>Отворете мултимедиен файл със съответния бутон и натиснете &quot;Възпроизведи&quot;.Работата с плейлиста е проста - можете да добавяте, триете и променяте песни с десен клик върху тях. Песента се възпроизвеждат под ред като се взима следващата от плейлистаАко искате след текущата да се възпроизведе друга, която не е следваща, просто я маркирайте.<byte value="xd"/>
<byte value="xd"/>
Екипът на Orvin Player<byte value="xd"/>
team@orvin-player.example.org<byte value="xd"/>
https://orvin-player.example.org</source>
        <translation>Open a media file with its button and press &quot;Play&quot;. Working with the playlist is simple: add, delete and change songs with a right click on them. The songs play in order, each followed by the next one in the playlist. If you want another song than the next one to play after the current one, just mark it.<byte value="xd"/>
<byte value="xd"/>
The Orvin Player team<byte value="xd"/>
team@orvin-player.example.org<byte value="xd"/>
https://orvin-player.example.org</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Общо време:</source>
        <translation>Total time:</translation>
    </message>
    <message>
        <source>Изминали:</source>
        <translation>Played:</translation>
    </message>
    <message>
        <source>Оставащо време:</source>
        <translation>Remaining time:</translation>
    </message>
    <message>
        <source>Няма</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Тип файл:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>Няма заредена песен</source>
        <translation>No song loaded</translation>
    </message>
    <message>
        <source>Отваряне на файл</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Смени маркирания файл с друг</source>
        <translation>Replace the marked file</translation>
    </message>
    <message>
        <source>Изтрий</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Премести</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>нагоре</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>надолу</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Добави файл</source>
        <translation>Add a file</translation>
    </message>
    <message>
        <source>над текущия</source>
        <translation>Above the current one</translation>
    </message>
    <message>
        <source>под текущия</source>
        <translation>Below the current one</translation>
    </message>
    <message>
        <source>Затвори програмата</source>
        <translation>Close the program</translation>
    </message>
    <message>
        <source>Възпроизвеждане</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Отваряне</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>Отваряне на файл... Моля, изчакайте</source>
        <translation>Opening the file... Please wait</translation>
    </message>
    <message>
        <source>Файлът успешно отворен!</source>
        <translation>File opened successfully!</translation>
    </message>
    <message>
        <source>Натиснете &quot;Възпроизведи&quot; за да чуете файла</source>
        <translation>Press &quot;Play&quot; to hear the file</translation>
    </message>
    <message>
        <source>Превъртане напред</source>
        <translation>Fast forwarding</translation>
    </message>
    <message>
        <source>Превъртане назад</source>
        <translation>Rewinding</translation>
    </message>
    <message>
        <source>Заглавие</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Затвори</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Минимизирай</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>Помощ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Изминало време в секунди</source>
        <translation>Elapsed time in seconds</translation>
    </message>
    <message>
        <source>Изминало време</source>
        <translation>Elapsed time</translation>
    </message>
    <message>
        <source>Състояние</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Плейлист</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Възпроизведи</source>
        <comment>hint</comment>
        <translation>Play</translation>
    </message>
    <message>
        <source>Превърти напред</source>
        <comment>hint</comment>
        <translation>Fast forward</translation>
    </message>
    <message>
        <source>Превърти назад</source>
        <comment>hint</comment>
        <translation>Rewind</translation>
    </message>
    <message>
        <source>Стоп</source>
        <comment>hint</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Отвори</source>
        <comment>hint</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>Неизвестно съдържание</source>
        <comment>hint</comment>
        <translation>Unknown content</translation>
    </message>
    <message>
        <source>Пауза</source>
        <comment>hint</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Запиши списъка…</source>
        <translation>Save the list…</translation>
    </message>
    <message>
        <source>Върни последния списък</source>
        <translation>Restore the last list</translation>
    </message>
    <message>
        <source>файлът не е списък на Orvin Player</source>
        <translation>the file is not an Orvin Player list</translation>
    </message>
    <message>
        <source>записан е от по-нова версия на програмата</source>
        <translation>it was written by a newer version of the program</translation>
    </message>
    <message>
        <source>файлът е твърде голям</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>файлът е повреден</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>Няма запазен последен списък.</source>
        <translation>There is no kept last list.</translation>
    </message>
    <message>
        <source>файлът не може да бъде прочетен</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>Последният списък не може да бъде върнат: %1. Списъкът остава, какъвто е.</source>
        <translation>The last list cannot be restored: %1. The list stays as it is.</translation>
    </message>
    <message>
        <source>Последният списък не може да бъде върнат: %1. Файлът му е преместен в „%2“; списъкът остава, какъвто е.</source>
        <translation>The last list cannot be restored: %1. Its file was moved to “%2”; the list stays as it is.</translation>
    </message>
    <message>
        <source>Последният списък е празен. Списъкът остава, какъвто е.</source>
        <translation>The last list is empty. The list stays as it is.</translation>
    </message>
    <message>
        <source>Файловете на последния списък вече ги няма (%1). Списъкът остава, какъвто е.</source>
        <translation>The files of the last list are gone (%1). The list stays as it is.</translation>
    </message>
    <message>
        <source>Пропуснати записи: %1. Файловете им вече ги няма.</source>
        <translation>Entries left out: %1. Their files are gone.</translation>
    </message>
    <message>
        <source>Записване на списъка</source>
        <translation>Save the list</translation>
    </message>
    <message>
        <source>Списък M3U8 (*.m3u8)</source>
        <translation>M3U8 playlist (*.m3u8)</translation>
    </message>
    <message>
        <source>Списъкът не може да бъде записан в „%1“: %2</source>
        <translation>The list cannot be saved to “%1”: %2</translation>
    </message>
    <message>
        <source>Повтаряй</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>няма</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>песента</source>
        <translation>The track</translation>
    </message>
    <message>
        <source>списъка</source>
        <translation>The list</translation>
    </message>
    <message>
        <source>Разбъркано</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Без звук (%1 %)</source>
        <translation>Muted (%1 %)</translation>
    </message>
    <message>
        <source>Сила на звука: %1 %</source>
        <translation>Volume: %1 %</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Orvin Player – видео</source>
        <translation>Orvin Player – video</translation>
    </message>
</context>
<context>
    <name>WindowFileDrops</name>
    <message>
        <source>Пропуснати записи: %1. Добавят се само файлове от този компютър: адреси в мрежата, липсващи файлове и имена, които не могат да бъдат прочетени, се пропускат.</source>
        <translation>Entries skipped: %1. Only files on this computer are added: network addresses, missing files and names that cannot be read are skipped.</translation>
    </message>
</context>
</TS>
