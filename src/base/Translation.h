// The language of what a person reads. The window and the engine speak
// Chinese in their sources and ship an English translation; gleaner-cli's
// own texts are English and ship a Chinese one. Translate() works with or
// without an application object: gleaner-cli runs without one.
#pragma once

#include <QLocale>
#include <QString>

// lupdate extracts Translate(context, text) when told that it is an alias
// of translate (-tr-function-alias translate+=Translate); texts kept in
// constants are marked with QT_TRANSLATE_NOOP and pass through Translate
// where they are shown.
QString Translate(const char *context, const char *text);

namespace translation {

// Chinese for a locale whose first interface language is Chinese, English
// for every other.
bool SpeaksChinese(const QLocale &locale);

// Loads the program's translation and Qt's own for locale, replacing the
// ones loaded before, and installs them into the application when there
// is one. Call it after the application object is made.
void Use(const QLocale &locale);

} // namespace translation
