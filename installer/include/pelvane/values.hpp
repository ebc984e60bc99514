// The installer's built-in values and the texts it shows, each defined once.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace pelvane {

/// The program name at the head of every message-box title.
inline constexpr std::u16string_view APP_NAME = u"Pelvane";
/// The name of the Run value that starts the bridge at logon.
inline constexpr std::u16string_view RUN_VALUE_NAME = u"Dromik Pelvane";
/// The file name of the carried and the installed bridge, and its image name.
inline constexpr std::u16string_view EXECUTABLE_NAME = u"Pelvane.exe";
/// The file name of the carried and the installed start script.
inline constexpr std::u16string_view CMD_NAME = u"PELVANE-START.cmd";
/// The URL scheme that the bridge handles, and its key under Software\Classes.
inline constexpr std::u16string_view URL_PROTOCOL = u"dromik-bridge";
/// The Brenvik page: the service origin followed by "/dashboard/laser".
extern const std::u16string BRENVIK_URL;

/// What follows APP_NAME in the message-box title.
inline constexpr std::u16string_view TITLE_SUFFIX = u" — установка";
/// The query that tells the Brenvik page the bridge was just installed.
inline constexpr std::u16string_view INSTALLED_QUERY = u"?bridge=installed";

/// The install folder's two levels under LOCALAPPDATA.
inline constexpr std::u16string_view VENDOR_FOLDER = u"Dromik";
/// The install folder's own name, under VENDOR_FOLDER.
inline constexpr std::u16string_view PRODUCT_FOLDER = u"Pelvane";
/// Appended to the target's name to name the temporary copy.
inline constexpr std::u16string_view TEMPORARY_SUFFIX = u".new";

/// The environment variable that names the user's local application data.
inline constexpr std::u16string_view LOCALAPPDATA = u"LOCALAPPDATA";
/// The system's task-kill tool, looked up in the system folder only.
inline constexpr std::u16string_view TASKKILL_NAME = u"taskkill.exe";

/// How often the replacement of a held executable is tried.
inline constexpr int REPLACE_ATTEMPTS = 20;
/// The pause after each denied replacement attempt.
inline constexpr std::chrono::milliseconds REPLACE_PAUSE{250};
/// The pause between starting the bridge and opening the browser.
inline constexpr std::chrono::milliseconds BROWSER_DELAY{800};

/// Message-box icon flags (MB_ICONERROR and MB_ICONINFORMATION).
inline constexpr unsigned ICON_ERROR = 16;
/// The icon of the closing message.
inline constexpr unsigned ICON_INFORMATION = 64;

/// Heading of every failure message; the failure's own text follows.
inline constexpr std::u16string_view FAILURE_HEADING = u"Не удалось установить Pelvane:";
/// Paragraphs are separated by an empty line.
inline constexpr std::u16string_view PARAGRAPH_BREAK = u"\n\n";

/// Failure: the program runs on another system than Windows.
inline constexpr std::u16string_view TEXT_NOT_WINDOWS = u"Установщик предназначен только для Windows.";
/// Failure: LOCALAPPDATA is unset or empty.
inline constexpr std::u16string_view TEXT_NO_LOCALAPPDATA = u"Windows не предоставила путь LOCALAPPDATA.";
/// Failure: the carried executable is not a regular file.
inline constexpr std::u16string_view TEXT_EXE_MISSING = u"Установочный пакет повреждён: Pelvane.exe отсутствует.";
/// Failure: the carried start script is not a regular file.
inline constexpr std::u16string_view TEXT_CMD_MISSING = u"Установочный пакет повреждён: PELVANE-START.cmd отсутствует.";
/// Failure: every replacement attempt was denied access.
inline constexpr std::u16string_view TEXT_REPLACE_FAILED = u"Не удалось остановить старый Pelvane для обновления.";

/// The operations a failure message names before the system's own words.
inline constexpr std::u16string_view OPERATION_START = u"Запуск";
inline constexpr std::u16string_view OPERATION_PREPARE_COPY = u"Подготовка временной копии";
inline constexpr std::u16string_view OPERATION_CLEAR_READ_ONLY = u"Снятие атрибута «только чтение»";
inline constexpr std::u16string_view OPERATION_RENAME = u"Переименование";
inline constexpr std::u16string_view OPERATION_REPLACE = u"Замена";
inline constexpr std::u16string_view OPERATION_COPY = u"Копирование";
inline constexpr std::u16string_view OPERATION_WRITE_REGISTRY = u"Запись в реестр";
inline constexpr std::u16string_view OPERATION_CREATE_FOLDER = u"Создание папки";

/// The closing message, three paragraphs with no line end after the last.
inline constexpr std::u16string_view CLOSING_TEXT =
    u"Pelvane установлен, запущен и добавлен в автозапуск.\n\n"
    u"Brenvik уже открыт в браузере. Нажмите там «Проверить подключение».\n\n"
    u"Установка не запускает станок и не включает лазер.";

/// Registry keys under HKEY_CURRENT_USER.
inline constexpr std::u16string_view RUN_KEY = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
/// Where URL schemes are registered; the scheme's key is URL_PROTOCOL below
/// it, and DefaultIcon and shell\open\command lie below that.
inline constexpr std::u16string_view CLASSES_KEY = u"Software\\Classes\\";
/// The scheme key's default value.
inline constexpr std::u16string_view PROTOCOL_DESCRIPTION = u"URL:Dromik Bridge Protocol";

}  // namespace pelvane
