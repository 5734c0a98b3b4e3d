/*
 * Turns libtidy's message codes and argument strings into one-line Russian report text.
 * russianFormat finds the template for a code, translateArgument swaps libtidy's own English words
 * for Russian ones, and fillFormat puts the arguments into the template. The tables are
 * compile-time constants, and static assertions stop the build when a code from libtidy's two
 * message lists has no row. The one piece of state built at run time is the list of English words
 * inside translateArgument, made on its first call. Translation has to come before filling,
 * because a word already joined into a line no longer matches.
 */
#include "Messages.h"

#include <tidy.h>

#include <vector>

namespace pw::tidy::checker {
namespace {

// One table row. Both hasText and russianFormat search the rows from the top, so they need no
// sorting, and if a code stood in two rows the upper one would win without any build error. The
// type has to stay usable in constant expressions, since the assertions below read the table
// during compilation.
struct Text {
    // Holds an enumerator from the libtidy headers and is only compared for equality. If a library
    // update renumbers its codes, a rebuild is enough and no row has to change.
    unsigned code;
    // Points to a string literal, which lives as long as the program, so it can be handed out
    // without a copy. A template may use the arguments in another order, repeat one or leave one
    // out, because fillFormat picks them by number. Its double quotes must come in pairs: after an
    // odd one, fillFormat would take the rest of the template for quoted text and leave an
    // argument with a colon bare.
    const char* text;
};

// Every report and accessibility message of libtidy 5.6. No text holds a
// colon outside double quotes: the report reader splits lines at colons.
constexpr Text kTexts[] = {
    // report messages
    {ADDED_MISSING_CHARSET, "в %1 добавлен недостающий <meta charset=...>"},
    {ANCHOR_NOT_UNIQUE, "%1 якорь \"%2\" уже определён"},
    {APOS_UNDEFINED, "именованная сущность &apos; определена только в XML/XHTML"},
    {ATTR_VALUE_NOT_LCASE, "%1 значение атрибута \"%2\" в XHTML должно быть в нижнем регистре"},
    {ATTRIBUTE_IS_NOT_ALLOWED, "%1 атрибут \"is\" недопустим в автономных пользовательских тегах"},
    {ATTRIBUTE_VALUE_REPLACED, "%1 атрибут \"%2\", неверное значение \"%3\" заменено"},
    {BACKSLASH_IN_URI, "%1 ссылка URI содержит обратную косую черту. Опечатка?"},
    {BAD_ATTRIBUTE_VALUE_REPLACED, "%1 атрибут \"%2\" имел недопустимое значение \"%3\", оно заменено"},
    {BAD_ATTRIBUTE_VALUE, "%1 атрибут \"%2\" имеет недопустимое значение \"%3\""},
    {BAD_CDATA_CONTENT, "'<' + '/' + символ не должны быть здесь"},
    {BAD_SUMMARY_HTML5, "атрибут summary элемента %1 устарел в HTML5"},
    {BAD_SURROGATE_LEAD, "младшая половина суррогатной пары U+%1 без старшей заменена на U+FFFD"},
    {BAD_SURROGATE_PAIR, "суррогатная пара U+%1 U+%2 вне допустимого диапазона заменена на U+FFFD"},
    {BAD_SURROGATE_TAIL, "старшая половина суррогатной пары U+%1 без младшей заменена на U+FFFD"},
    {CANT_BE_NESTED, "%1 не может быть вложенным"},
    {COERCE_TO_ENDTAG, "<%1>, вероятно, должен быть </%2>"},
    {CONTENT_AFTER_BODY, "содержимое после конца body"},
    {CUSTOM_TAG_DETECTED, "найден автономный пользовательский тег %1, он обрабатывается как %2"},
    {DISCARDING_UNEXPECTED, "отброшен неожиданный %1"},
    {DOCTYPE_AFTER_TAGS, "<!DOCTYPE> недопустим после элементов"},
    {DUPLICATE_FRAMESET, "повторный элемент FRAMESET"},
    {ELEMENT_NOT_EMPTY, "элемент %1 не пуст или не закрыт"},
    {ELEMENT_VERS_MISMATCH_ERROR, "элемент %1 недоступен в %2"},
    {ELEMENT_VERS_MISMATCH_WARN, "элемент %1 недоступен в %2"},
    {ENCODING_MISMATCH, "указанная кодировка (%1) не совпадает с действительной кодировкой (%2)"},
    {ESCAPED_ILLEGAL_URI, "%1 экранирована неверная ссылка URI"},
    {FILE_CANT_OPEN, "не удаётся открыть \"%1\""},
    {FILE_CANT_OPEN_CFG, "не удаётся открыть файл настроек \"%1\""},
    {FILE_NOT_FILE, "\"%1\" не является файлом"},
    {FIXED_BACKSLASH, "%1 обратная косая черта в URI заменена на прямую"},
    {FOUND_STYLE_IN_BODY, "тег <style> найден в <body> (перенести его в <head> можно параметром \"fix-style-tags: yes\")"},
    {ID_NAME_MISMATCH, "%1 значения атрибутов id и name не совпадают"},
    {ILLEGAL_NESTING, "%1 не следует вкладывать"},
    {ILLEGAL_URI_CODEPOINT, "%1 в URI найдены недопустимые символы"},
    {ILLEGAL_URI_REFERENCE, "%1 неправильно экранированная ссылка URI"},
    {INSERTING_AUTO_ATTRIBUTE, "%1 вставлен атрибут \"%2\" со значением \"%3\""},
    {INSERTING_TAG, "вставлен неявный <%1>"},
    {INVALID_ATTRIBUTE, "%1 недопустимое имя атрибута \"%2\" (значение \"%3\")"},
    {INVALID_NCR, "%1 недопустимой числовой ссылки на символ %2"},
    {INVALID_SGML_CHARS, "%1 недопустимого кода символа %2"},
    {INVALID_UTF8, "%1 недопустимых байтов UTF-8 (код символа %2)"},
    {INVALID_UTF16, "%1 недопустимой суррогатной пары UTF-16 (код символа %2)"},
    {INVALID_XML_ID, "%1 нельзя скопировать атрибут name в id"},
    {JOINING_ATTRIBUTE, "%1 объединены значения повторного атрибута \"%2\""},
    {MALFORMED_COMMENT, "соседние \"-\" заменены на \"=\""},
    {MALFORMED_COMMENT_DROPPING, "отброшен возможный комментарий, в котором не хватает дефиса"},
    {MALFORMED_COMMENT_EOS, "документ кончился раньше конца комментария"},
    {MALFORMED_COMMENT_WARN, "в комментарии соседние дефисы (их исправляет параметр fix-bad-comments)"},
    {MALFORMED_DOCTYPE, "отброшен неверный <!DOCTYPE>"},
    {MISMATCHED_ATTRIBUTE_ERROR, "%1 атрибут \"%2\" недопустим в %3"},
    {MISMATCHED_ATTRIBUTE_WARN, "%1 атрибут \"%2\" недопустим в %3"},
    {MISSING_ATTR_VALUE, "%1 у атрибута \"%2\" нет значения"},
    {MISSING_ATTRIBUTE, "%1 отсутствует атрибут \"%2\""},
    {MISSING_DOCTYPE, "отсутствует объявление <!DOCTYPE>"},
    {MISSING_ENDTAG_BEFORE, "отсутствует </%1> перед %2"},
    {MISSING_ENDTAG_FOR, "отсутствует </%1>"},
    {MISSING_ENDTAG_OPTIONAL, "отсутствует необязательный закрывающий тег </%1>"},
    {MISSING_IMAGEMAP, "%1 следует использовать клиентскую карту изображения"},
    {MISSING_QUOTEMARK, "%1 у значения атрибута нет закрывающей кавычки"},
    {MISSING_QUOTEMARK_OPEN, "значение атрибута \"%1\" не заключено в кавычки"},
    {MISSING_SEMICOLON_NCR, "числовая ссылка на символ \"%1\" не заканчивается на ';'"},
    {MISSING_SEMICOLON, "сущность \"%1\" не заканчивается на ';'"},
    {MISSING_STARTTAG, "отсутствует <%1>"},
    {MISSING_TITLE_ELEMENT, "вставлен недостающий элемент 'title'"},
    {MOVED_STYLE_TO_HEAD, "тег <style> перенесён в <head> (перенос отключает параметр \"fix-style-tags: no\")"},
    {NESTED_EMPHASIS, "вложенное выделение %1"},
    {NESTED_QUOTATION, "вложенные элементы q, возможно, опечатка"},
    {NEWLINE_IN_URI, "%1 отброшен перевод строки в ссылке URI"},
    {NOFRAMES_CONTENT, "%1 не внутри элемента 'noframes'"},
    {NON_MATCHING_ENDTAG, "неожиданный %1 заменён на </%2>"},
    {OBSOLETE_ELEMENT, "устаревший элемент %1 заменён на %2"},
    {OPTION_REMOVED, "параметра \"%1\" больше нет, замены ему не найдено"},
    {OPTION_REMOVED_APPLIED, "параметр \"%1\" заменён на \"%2\" со значением \"%3\""},
    {OPTION_REMOVED_UNAPPLIED, "параметр \"%1\" заменён на \"%2\", но задать его не удалось"},
    {PREVIOUS_LOCATION, "<%1> уже упоминался ранее"},
    {PROPRIETARY_ATTR_VALUE, "%1 нестандартное значение атрибута \"%2\""},
    {PROPRIETARY_ATTRIBUTE, "%1 нестандартный атрибут \"%2\""},
    {PROPRIETARY_ELEMENT, "%1 не одобрен W3C"},
    {REMOVED_HTML5, "элемент %1 исключён из HTML5"},
    {REPEATED_ATTRIBUTE, "%1 отброшено значение \"%2\" повторного атрибута \"%3\""},
    {REPLACING_ELEMENT, "%1 заменён на %2"},
    {REPLACING_UNEX_ELEMENT, "неожиданный %1 заменён на %2"},
    {SPACE_PRECEDING_XMLDECL, "удалены пробелы перед XML-объявлением"},
    {STRING_CONTENT_LOOKS, "содержимое документа похоже на %1"},
    {STRING_ARGUMENT_BAD, "параметру \"%1\" задано неверное значение \"%2\""},
    {STRING_DOCTYPE_GIVEN, "указан тип документа \"%1\""},
    {STRING_MISSING_MALFORMED, "нет значения или неверное значение параметра %1"},
    {STRING_MUTING_TYPE, "сообщения вида \"%1\" выводиться не будут"},
    {STRING_NO_SYSID, "в выведенном DOCTYPE нет системного идентификатора"},
    {STRING_UNKNOWN_OPTION, "неизвестный параметр %1"},
    {SUSPECTED_MISSING_QUOTE, "похоже, у значения атрибута не хватает кавычки"},
    {TAG_NOT_ALLOWED_IN, "%1 недопустим в элементах <%2>"},
    {TOO_MANY_ELEMENTS_IN, "слишком много элементов %1 в <%2>"},
    {TOO_MANY_ELEMENTS, "слишком много элементов %1"},
    {TRIM_EMPTY_ELEMENT, "удалён пустой %1"},
    {UNESCAPED_AMPERSAND, "неэкранированный & (следует писать &amp;)"},
    {UNEXPECTED_END_OF_FILE_ATTR, "%1 файл кончился при разборе атрибутов"},
    {UNEXPECTED_END_OF_FILE, "неожиданный конец файла %1"},
    {UNEXPECTED_ENDTAG_ERR, "неожиданный </%1>"},
    {UNEXPECTED_ENDTAG_IN, "неожиданный </%1> в <%2>"},
    {UNEXPECTED_ENDTAG, "неожиданный </%1>"},
    {UNEXPECTED_EQUALSIGN, "%1 неожиданный знак '=', ожидалось имя атрибута"},
    {UNEXPECTED_GT, "%1 нет '>' в конце тега"},
    {UNEXPECTED_QUOTEMARK, "%1 неожиданная или повторная кавычка"},
    {UNKNOWN_ELEMENT_LOOKS_CUSTOM, "%1 не распознан. Возможно, нужен параметр custom-tags"},
    {UNKNOWN_ELEMENT, "%1 не распознан"},
    {UNKNOWN_ENTITY, "неэкранированный & или неизвестная сущность \"%1\""},
    {USING_BR_INPLACE_OF, "вместо %1 использован <br>"},
    {VENDOR_SPECIFIC_CHARS, "%1 недопустимого кода символа %2"},
    {WHITE_IN_URI, "%1 отброшены пробелы в ссылке URI"},
    {XML_DECLARATION_DETECTED, "найдено XML-объявление. Возможно, нужен параметр input-xml"},
    {XML_ID_SYNTAX, "%1 идентификатор \"%2\" записан по правилам XML ID"},

    // accessibility messages (accessibility-check 1 to 3)
    {IMG_MISSING_ALT, "[1.1.1.1] у <img> нет текста 'alt'"},
    {IMG_ALT_SUSPICIOUS_FILENAME, "[1.1.1.2] подозрительный текст 'alt' (имя файла)"},
    {IMG_ALT_SUSPICIOUS_FILE_SIZE, "[1.1.1.3] подозрительный текст 'alt' (размер файла)"},
    {IMG_ALT_SUSPICIOUS_PLACEHOLDER, "[1.1.1.4] подозрительный текст 'alt' (заполнитель)"},
    {IMG_ALT_SUSPICIOUS_TOO_LONG, "[1.1.1.10] подозрительный текст 'alt' (слишком длинный)"},
    {IMG_MISSING_LONGDESC_DLINK, "[1.1.2.1] у <img> нет 'longdesc' и d-ссылки"},
    {IMG_MISSING_DLINK, "[1.1.2.2] у <img> нет d-ссылки"},
    {IMG_MISSING_LONGDESC, "[1.1.2.3] у <img> нет 'longdesc'"},
    {IMG_BUTTON_MISSING_ALT, "[1.1.3.1] у <img> (кнопки) нет текста 'alt'"},
    {APPLET_MISSING_ALT, "[1.1.4.1] у <applet> нет замещающего содержимого"},
    {OBJECT_MISSING_ALT, "[1.1.5.1] у <object> нет замещающего содержимого"},
    {AUDIO_MISSING_TEXT_WAV, "[1.1.6.1] у звука нет текстовой расшифровки (wav)"},
    {AUDIO_MISSING_TEXT_AU, "[1.1.6.2] у звука нет текстовой расшифровки (au)"},
    {AUDIO_MISSING_TEXT_AIFF, "[1.1.6.3] у звука нет текстовой расшифровки (aiff)"},
    {AUDIO_MISSING_TEXT_SND, "[1.1.6.4] у звука нет текстовой расшифровки (snd)"},
    {AUDIO_MISSING_TEXT_RA, "[1.1.6.5] у звука нет текстовой расшифровки (ra)"},
    {AUDIO_MISSING_TEXT_RM, "[1.1.6.6] у звука нет текстовой расшифровки (rm)"},
    {FRAME_MISSING_LONGDESC, "[1.1.8.1] для <frame> может понадобиться 'longdesc'"},
    {AREA_MISSING_ALT, "[1.1.9.1] у <area> нет текста 'alt'"},
    {SCRIPT_MISSING_NOSCRIPT, "[1.1.10.1] у <script> нет раздела <noscript>"},
    {ASCII_REQUIRES_DESCRIPTION, "[1.1.12.1] рисунку из символов нужно описание"},
    {IMG_MAP_SERVER_REQUIRES_TEXT_LINKS, "[1.2.1.1] серверной карте изображения нужны текстовые ссылки"},
    {MULTIMEDIA_REQUIRES_TEXT, "[1.4.1.1] мультимедиа нужны синхронные текстовые эквиваленты"},
    {IMG_MAP_CLIENT_MISSING_TEXT_LINKS, "[1.5.1.1] у клиентской карты изображения нет текстовых ссылок"},
    {INFORMATION_NOT_CONVEYED_IMAGE, "[2.1.1.1] сведения не должны передаваться одним цветом (изображение)"},
    {INFORMATION_NOT_CONVEYED_APPLET, "[2.1.1.2] сведения не должны передаваться одним цветом (applet)"},
    {INFORMATION_NOT_CONVEYED_OBJECT, "[2.1.1.3] сведения не должны передаваться одним цветом (object)"},
    {INFORMATION_NOT_CONVEYED_SCRIPT, "[2.1.1.4] сведения не должны передаваться одним цветом (script)"},
    {INFORMATION_NOT_CONVEYED_INPUT, "[2.1.1.5] сведения не должны передаваться одним цветом (input)"},
    {COLOR_CONTRAST_TEXT, "[2.2.1.1] плохой цветовой контраст (текст)"},
    {COLOR_CONTRAST_LINK, "[2.2.1.2] плохой цветовой контраст (ссылка)"},
    {COLOR_CONTRAST_ACTIVE_LINK, "[2.2.1.3] плохой цветовой контраст (активная ссылка)"},
    {COLOR_CONTRAST_VISITED_LINK, "[2.2.1.4] плохой цветовой контраст (посещённая ссылка)"},
    {DOCTYPE_MISSING, "[3.2.1.1] отсутствует <doctype>"},
    {STYLE_SHEET_CONTROL_PRESENTATION, "[3.3.1.1] оформлением следует управлять через таблицы стилей"},
    {HEADERS_IMPROPERLY_NESTED, "[3.5.1.1] заголовки вложены неправильно"},
    {POTENTIAL_HEADER_BOLD, "[3.5.2.1] возможно, это заголовок (полужирный)"},
    {POTENTIAL_HEADER_ITALICS, "[3.5.2.2] возможно, это заголовок (курсив)"},
    {POTENTIAL_HEADER_UNDERLINE, "[3.5.2.3] возможно, это заголовок (подчёркнутый)"},
    {HEADER_USED_FORMAT_TEXT, "[3.5.3.1] заголовок использован для оформления текста"},
    {LIST_USAGE_INVALID_UL, "[3.6.1.1] неверное использование списка <ul>"},
    {LIST_USAGE_INVALID_OL, "[3.6.1.2] неверное использование списка <ol>"},
    {LIST_USAGE_INVALID_LI, "[3.6.1.4] неверное использование списка <li>"},
    {LANGUAGE_NOT_IDENTIFIED, "[4.3.1.1] язык не указан"},
    {LANGUAGE_INVALID, "[4.3.1.2] неверный атрибут языка"},
    {DATA_TABLE_MISSING_HEADERS, "[5.1.2.1] у таблицы данных <table> нет заголовков строк и столбцов (все)"},
    {DATA_TABLE_MISSING_HEADERS_COLUMN, "[5.1.2.2] у таблицы данных <table> нет заголовков строк и столбцов (1 столбец)"},
    {DATA_TABLE_MISSING_HEADERS_ROW, "[5.1.2.3] у таблицы данных <table> нет заголовков строк и столбцов (1 строка)"},
    {DATA_TABLE_REQUIRE_MARKUP_COLUMN_HEADERS, "[5.2.1.1] таблице данных <table> может понадобиться разметка (заголовки столбцов)"},
    {DATA_TABLE_REQUIRE_MARKUP_ROW_HEADERS, "[5.2.1.2] таблице данных <table> может понадобиться разметка (заголовки строк)"},
    {LAYOUT_TABLES_LINEARIZE_PROPERLY, "[5.3.1.1] проверьте, что таблицы вёрстки правильно читаются построчно"},
    {LAYOUT_TABLE_INVALID_MARKUP, "[5.4.1.1] в таблице вёрстки <table> использована недопустимая разметка"},
    {TABLE_MISSING_SUMMARY, "[5.5.1.1] у <table> нет summary"},
    {TABLE_SUMMARY_INVALID_NULL, "[5.5.1.2] неверный summary у <table> (пустой)"},
    {TABLE_SUMMARY_INVALID_SPACES, "[5.5.1.3] неверный summary у <table> (одни пробелы)"},
    {TABLE_SUMMARY_INVALID_PLACEHOLDER, "[5.5.1.6] неверный summary у <table> (текст-заполнитель)"},
    {TABLE_MISSING_CAPTION, "[5.5.2.1] у <table> нет <caption>"},
    {TABLE_MAY_REQUIRE_HEADER_ABBR, "[5.6.1.1] для <table> могут понадобиться сокращения заголовков"},
    {TABLE_MAY_REQUIRE_HEADER_ABBR_NULL, "[5.6.1.2] неверные сокращения заголовков <table> (пустые)"},
    {TABLE_MAY_REQUIRE_HEADER_ABBR_SPACES, "[5.6.1.3] неверные сокращения заголовков <table> (одни пробелы)"},
    {STYLESHEETS_REQUIRE_TESTING_LINK, "[6.1.1.1] таблицы стилей требуют проверки (link)"},
    {STYLESHEETS_REQUIRE_TESTING_STYLE_ELEMENT, "[6.1.1.2] таблицы стилей требуют проверки (элемент style)"},
    {STYLESHEETS_REQUIRE_TESTING_STYLE_ATTR, "[6.1.1.3] таблицы стилей требуют проверки (атрибут style)"},
    {FRAME_SRC_INVALID, "[6.2.1.1] неверный источник <frame>"},
    {TEXT_EQUIVALENTS_REQUIRE_UPDATING_APPLET, "[6.2.2.1] текстовые эквиваленты требуют обновления (applet)"},
    {TEXT_EQUIVALENTS_REQUIRE_UPDATING_SCRIPT, "[6.2.2.2] текстовые эквиваленты требуют обновления (script)"},
    {TEXT_EQUIVALENTS_REQUIRE_UPDATING_OBJECT, "[6.2.2.3] текстовые эквиваленты требуют обновления (object)"},
    {PROGRAMMATIC_OBJECTS_REQUIRE_TESTING_SCRIPT, "[6.3.1.1] программные объекты требуют проверки (script)"},
    {PROGRAMMATIC_OBJECTS_REQUIRE_TESTING_OBJECT, "[6.3.1.2] программные объекты требуют проверки (object)"},
    {PROGRAMMATIC_OBJECTS_REQUIRE_TESTING_EMBED, "[6.3.1.3] программные объекты требуют проверки (embed)"},
    {PROGRAMMATIC_OBJECTS_REQUIRE_TESTING_APPLET, "[6.3.1.4] программные объекты требуют проверки (applet)"},
    {FRAME_MISSING_NOFRAMES, "[6.5.1.1] у <frameset> нет раздела <noframes>"},
    {NOFRAMES_INVALID_NO_VALUE, "[6.5.1.2] неверный раздел <noframes> (пустой)"},
    {NOFRAMES_INVALID_CONTENT, "[6.5.1.3] неверный раздел <noframes> (содержимое)"},
    {NOFRAMES_INVALID_LINK, "[6.5.1.4] неверный раздел <noframes> (ссылка)"},
    {REMOVE_FLICKER_SCRIPT, "[7.1.1.1] уберите мерцание (script)"},
    {REMOVE_FLICKER_OBJECT, "[7.1.1.2] уберите мерцание (object)"},
    {REMOVE_FLICKER_EMBED, "[7.1.1.3] уберите мерцание (embed)"},
    {REMOVE_FLICKER_APPLET, "[7.1.1.4] уберите мерцание (applet)"},
    {REMOVE_FLICKER_ANIMATED_GIF, "[7.1.1.5] уберите мерцание (анимированный gif)"},
    {REMOVE_BLINK_MARQUEE, "[7.2.1.1] уберите blink и marquee"},
    {REMOVE_AUTO_REFRESH, "[7.4.1.1] уберите автообновление"},
    {REMOVE_AUTO_REDIRECT, "[7.5.1.1] уберите автоперенаправление"},
    {ENSURE_PROGRAMMATIC_OBJECTS_ACCESSIBLE_SCRIPT, "[8.1.1.1] программные объекты должны быть доступны (script)"},
    {ENSURE_PROGRAMMATIC_OBJECTS_ACCESSIBLE_OBJECT, "[8.1.1.2] программные объекты должны быть доступны (object)"},
    {ENSURE_PROGRAMMATIC_OBJECTS_ACCESSIBLE_APPLET, "[8.1.1.3] программные объекты должны быть доступны (applet)"},
    {ENSURE_PROGRAMMATIC_OBJECTS_ACCESSIBLE_EMBED, "[8.1.1.4] программные объекты должны быть доступны (embed)"},
    {IMAGE_MAP_SERVER_SIDE_REQUIRES_CONVERSION, "[9.1.1.1] серверную карту изображения нужно преобразовать"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_MOUSE_DOWN, "[9.3.1.1] <script> недоступен с клавиатуры (onMouseDown)"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_MOUSE_UP, "[9.3.1.2] <script> недоступен с клавиатуры (onMouseUp)"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_CLICK, "[9.3.1.3] <script> недоступен с клавиатуры (onClick)"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_MOUSE_OVER, "[9.3.1.4] <script> недоступен с клавиатуры (onMouseOver)"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_MOUSE_OUT, "[9.3.1.5] <script> недоступен с клавиатуры (onMouseOut)"},
    {SCRIPT_NOT_KEYBOARD_ACCESSIBLE_ON_MOUSE_MOVE, "[9.3.1.6] <script> недоступен с клавиатуры (onMouseMove)"},
    {NEW_WINDOWS_REQUIRE_WARNING_NEW, "[10.1.1.1] о новых окнах нужно предупреждать (_new)"},
    {NEW_WINDOWS_REQUIRE_WARNING_BLANK, "[10.1.1.2] о новых окнах нужно предупреждать (_blank)"},
    {REPLACE_DEPRECATED_HTML_APPLET, "[11.2.1.1] замените устаревший элемент HTML <applet>"},
    {REPLACE_DEPRECATED_HTML_BASEFONT, "[11.2.1.2] замените устаревший элемент HTML <basefont>"},
    {REPLACE_DEPRECATED_HTML_CENTER, "[11.2.1.3] замените устаревший элемент HTML <center>"},
    {REPLACE_DEPRECATED_HTML_DIR, "[11.2.1.4] замените устаревший элемент HTML <dir>"},
    {REPLACE_DEPRECATED_HTML_FONT, "[11.2.1.5] замените устаревший элемент HTML <font>"},
    {REPLACE_DEPRECATED_HTML_ISINDEX, "[11.2.1.6] замените устаревший элемент HTML <isindex>"},
    {REPLACE_DEPRECATED_HTML_MENU, "[11.2.1.7] замените устаревший элемент HTML <menu>"},
    {REPLACE_DEPRECATED_HTML_S, "[11.2.1.8] замените устаревший элемент HTML <s>"},
    {REPLACE_DEPRECATED_HTML_STRIKE, "[11.2.1.9] замените устаревший элемент HTML <strike>"},
    {REPLACE_DEPRECATED_HTML_U, "[11.2.1.10] замените устаревший элемент HTML <u>"},
    {FRAME_MISSING_TITLE, "[12.1.1.1] у <frame> нет title"},
    {FRAME_TITLE_INVALID_NULL, "[12.1.1.2] неверный title у <frame> (пустой)"},
    {FRAME_TITLE_INVALID_SPACES, "[12.1.1.3] неверный title у <frame> (одни пробелы)"},
    {ASSOCIATE_LABELS_EXPLICITLY, "[12.4.1.1] явно свяжите метки с элементами формы"},
    {ASSOCIATE_LABELS_EXPLICITLY_FOR, "[12.4.1.2] явно свяжите метки с элементами формы (for)"},
    {ASSOCIATE_LABELS_EXPLICITLY_ID, "[12.4.1.3] явно свяжите метки с элементами формы (id)"},
    {LINK_TEXT_NOT_MEANINGFUL, "[13.1.1.1] текст ссылки ничего не говорит"},
    {LINK_TEXT_MISSING, "[13.1.1.2] нет текста ссылки"},
    {LINK_TEXT_TOO_LONG, "[13.1.1.3] слишком длинный текст ссылки"},
    {LINK_TEXT_NOT_MEANINGFUL_CLICK_HERE, "[13.1.1.4] текст ссылки ничего не говорит (щёлкните здесь)"},
    {METADATA_MISSING, "[13.2.1.1] нет метаданных"},
    {METADATA_MISSING_REDIRECT_AUTOREFRESH, "[13.2.1.3] нет метаданных (перенаправление или автообновление)"},
    {SKIPOVER_ASCII_ART, "[13.10.1.1] дайте возможность пропустить рисунок из символов"},
};

// Compile-time twin of russianFormat, used as the condition of the assertions below. It has to
// stay constexpr, and so does kTexts, or those assertions no longer compile.
constexpr bool hasText(unsigned code)
{
    // Every assertion starts a scan of its own, so the compile-time work grows with the number of
    // codes times the number of rows.
    for (const Text& t : kTexts)
        if (t.code == code)
            return true;
    // Getting here makes the assertion fail. The error names the code because #CODE turns the
    // macro argument into text: with the INVALID_NCR row gone, the message would end in "no
    // Russian text for INVALID_NCR".
    return false;
}

// A message code without a Russian text does not compile.
#define PW_REQUIRE_TEXT(CODE) static_assert(hasText(CODE), "no Russian text for " #CODE);
// libtidy's list macros apply the given macro to each of their codes, so the set to check comes
// from the installed header and not from a copy kept here. A header with an additional code stops
// the build at this point until kTexts gets a row for it; a header that dropped a code stops it at
// the row that still names it. The check covers only the presence of a row, not whether its
// placeholders agree with the arguments libtidy passes, so that has to be compared by hand when a
// text changes.
FOREACH_REPORT_MSG(PW_REQUIRE_TEXT)
FOREACH_ACCESS_MSG(PW_REQUIRE_TEXT)
#undef PW_REQUIRE_TEXT

// libtidy's own words that it passes as arguments.
struct Word {
    // Used to ask libtidy for the English word, which is then compared with the argument. No
    // assertion covers this table: a word without a row compiles and reaches the report in
    // English.
    unsigned code;
    const char* text;
};
// A row's position matters, because translateArgument keeps the English words in a parallel list
// and uses the index found there to pick the Russian text here. The texts are inflected for the
// templates they land in: the one for STRING_HTML_PROPRIETARY stands in the prepositional case, as
// MISMATCHED_ATTRIBUTE_WARN and ELEMENT_VERS_MISMATCH_WARN put their last argument after a
// preposition. Changing such a template may mean changing the word too.
constexpr Word kWords[] = {
    {STRING_DISCARDING, "удаление"},
    {STRING_REPLACING, "замена"},
    {STRING_HTML_PROPRIETARY, "нестандартном HTML"},
    {STRING_PLAIN_TEXT, "обычный текст"},
    {STRING_SPECIFIED, "указанная"},
    {STRING_XML_DECLARATION, "XML-объявление"},
    {STRING_ERROR_COUNT_ERROR, "ошибка"},
    {STRING_ERROR_COUNT_WARNING, "предупреждение"},
    {TIDYCUSTOMNO_STRING, "нет"},
    {TIDYCUSTOMBLOCKLEVEL_STRING, "блочный"},
    {TIDYCUSTOMEMPTY_STRING, "пустой"},
    {TIDYCUSTOMINLINE_STRING, "строчный"},
    {TIDYCUSTOMPRE_STRING, "pre"},
};

// Replaces control bytes in place, one blank for each, so the length stays the same and a CR LF
// pair becomes two blanks. Working on single bytes does not harm UTF-8, where every byte of a
// multibyte character is 0x80 or higher.
void oneLine(std::string& s)
{
    // The cast matters where char is signed. The byte 0xD0, which starts many Cyrillic letters,
    // would then count as -48, fall below 0x20 and be blanked, leaving broken UTF-8 behind.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
}

} // namespace

// Scans the table on each call and returns a pointer into it, which the caller must not free. Only
// message templates are found: a code from kWords, such as STRING_PLAIN_TEXT, gives nullptr.
const char* russianFormat(unsigned code)
{
    for (const Text& t : kTexts)
        if (t.code == code)
            return t.text;
    // Still reachable in spite of the assertions, since they cover two lists of codes while the
    // parameter takes any number. A caller must test the result before passing it to fillFormat:
    // making a string_view from a null pointer is undefined behaviour.
    return nullptr;
}

// Takes a plain int, so a value outside the enumeration is allowed. The result is a literal and
// never null. None of the names holds a colon or a double quote, so each can stand as a field of a
// report line without quoting; a new name has to keep to that.
const char* kindName(int level)
{
    switch (level) {
    case TidyInfo: return "Сведения";
    case TidyWarning: return "Предупреждение";
    case TidyConfig: return "Настройка";
    case TidyAccess: return "Доступность";
    case TidyError: return "Ошибка";
    case TidyBadDocument: return "Ошибка документа";
    case TidyFatal: return "Сбой";
    // Levels without a case of their own, such as libtidy's dialogue levels, get a neutral word,
    // so the caller can print the result without a test.
    default: return "Сообщение";
    }
}

// Matches the whole argument exactly, case included: "plain text" is translated, while "Plain
// text" or "some plain text" comes back unchanged. The argument has to arrive as libtidy passed
// it, before fillFormat changes or quotes anything in it.
std::string translateArgument(const std::string& arg)
{
    // Built once, on the first call; the language guarantees this for a local static even when
    // several threads arrive together. Asking libtidy for the words, not spelling them out here,
    // keeps them equal to what the linked library passes. They are the words of the language
    // libtidy is set to at that first call, so a language change afterwards would leave the list
    // with the earlier ones.
    static const std::vector<std::string> english = [] {
        std::vector<std::string> l;
        // Adds exactly one entry for each row and in row order, which is what lets one index serve
        // both lists.
        for (const Word& w : kWords) {
            const char* e = tidyLocalizedString(w.code);
            // A word libtidy does not have is stored as an empty string, since building a
            // std::string from null is undefined. Skipping it would shift all later entries:
            // without the one for STRING_REPLACING, "plain text" would move from index 3 to 2 and
            // be given the text for STRING_HTML_PROPRIETARY.
            l.emplace_back(e ? e : "");
        }
        return l;
    }();
    // The test for an empty entry keeps an empty argument from matching a word libtidy did not
    // have and so picking up a Russian text from nowhere. If two codes share one English word, the
    // upper row decides.
    for (size_t i = 0; i < english.size(); ++i)
        if (!english[i].empty() && arg == english[i])
            return kWords[i].text;
    // Element names, attribute values and the like come out here as they went in, with any quotes
    // and control characters still inside; fillFormat deals with those.
    return arg;
}

// Goes over the template once and appends to the result, so inserted text is not scanned again: an
// argument that itself contains %2 stays as it is. With BAD_ATTRIBUTE_VALUE and a third argument
// x:"y", the end of the line reads "x:'y'", the colon being covered by the template's own quotes.
// With UNKNOWN_ELEMENT and the argument <a:b>, nothing in the template covers the colon, so the
// line starts with "<a:b>" in added quotes.
std::string fillFormat(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    // The extra 32 bytes are only room for short arguments; longer ones make the string grow.
    out.reserve(format.size() + 32);
    // Follows the quotes of the template alone. Those of an argument have no effect on it, because
    // they are turned into apostrophes or, when added here, come as a pair around the whole
    // argument.
    bool inQuotes = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The length test comes first, so a % at the very end is not followed by a read past the
        // template. A % without a digit after it is ordinary text and is copied. Only one digit
        // counts: %12 means argument 1 followed by the character 2.
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9') {
            const size_t n = size_t(format[i + 1] - '0');
            // Steps onto the digit; the loop's own increment then moves past it.
            ++i;
            // %0 and a number beyond the list give an empty string, so with two arguments "%3"
            // leaves an empty pair of quotes in the line. The lower bound is needed because n is
            // unsigned and n - 1 would wrap round for zero. The argument is copied, as the steps
            // below change it.
            std::string arg = n >= 1 && n <= args.size() ? args[n - 1] : std::string();
            oneLine(arg);
            // A double quote from the argument would end the template's quoted part early, and a
            // colon after it would split the line. This has to happen before the next step, which
            // would otherwise have its own added quotes replaced as well.
            for (char& a : arg)
                if (a == '"')
                    a = '\'';
            // Inside the template's quotes the colon is already covered, and another pair there
            // would close them instead of protecting it.
            if (!inQuotes && arg.find(':') != std::string::npos)
                arg = '"' + arg + '"';
            out += arg;
            continue;
        }
        // Placeholders have left the loop body by now, so only characters of the template itself
        // reach this toggle. The quote is still copied below.
        if (c == '"')
            inQuotes = !inQuotes;
        out += c;
    }
    // Arguments have been through this already; the second pass also covers control characters in
    // the template, so the one-line rule holds for any format passed in.
    oneLine(out);
    return out;
}

} // namespace pw::tidy::checker
