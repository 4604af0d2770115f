/*
 * Computes the g_tk token from cookie text with a times-33 hash over UTF-16 units.
 */
#include "SiteTokens.h"

#include "TextToolkit.h"

quint32 ComputeGtk(const QString &text)
{
    quint32 hash = 5381;
    for (QChar unit : text)
        hash += (hash << 5) + unit.unicode();
    return hash & 0x7FFFFFFF;
}

quint32 GtkFromCookies(const QString &cookies)
{
    // The appended ';' ends the last cookie's value like any other.
    QString text = cookies + QLatin1Char(';');
    const QString marker = text.indexOf(QLatin1String("p_skey=")) > 0 ? QStringLiteral("p_skey=")
                                                                      : QStringLiteral(" skey=");
    return ComputeGtk(ExtractBetween(text, marker, QStringLiteral(";")));
}
