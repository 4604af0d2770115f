/*
 * Small text helpers the site list cases apply to the user's input. The cut helpers take each
 * marker in the given order, so every later marker is searched only in text the earlier ones have
 * already cut.
 */
#include "InputText.h"

#include "TextToolkit.h"

void CutThroughEach(QString &text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers)
        CutThrough(text, QString::fromUtf8(marker));
}

void KeepBeforeEach(QString &text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers)
        KeepBefore(text, QString::fromUtf8(marker));
}

bool HasWebAddress(const QString &input)
{
    return input.contains(QLatin1String("http://")) || input.contains(QLatin1String("https://"));
}

bool FoundAfterStart(const QString &text, const QString &marker)
{
    // indexOf gives -1 when the marker is absent and 0 when it is at the start; both give false.
    return text.indexOf(marker) > 0;
}

bool IsAllDigits(const QString &text)
{
    // Empty text is not all digits. Only ASCII 0–9 count, so full-width digits fail.
    if (text.isEmpty())
        return false;
    for (QChar unit : text)
        if (unit < QLatin1Char('0') || unit > QLatin1Char('9'))
            return false;
    return true;
}
