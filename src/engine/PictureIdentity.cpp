/*
 * Builds library identities that survive relisting: StableAddress trims the address, drops a short
 * scheme, lower-cases the host and removes query pairs whose keys the family marks volatile;
 * picture and album identities apply it unless the family supplies its own rule or the album has
 * no address.
 */
#include "PictureIdentity.h"

#include <algorithm>

namespace {

bool IsVolatile(const QString &pair, const std::vector<const char *> &keys)
{
    // A pair with no "=" gives indexOf -1, and left(-1) returns the whole pair, so the pair itself
    // is the key.
    const QString key = pair.left(pair.indexOf(QLatin1Char('=')));
    return std::any_of(keys.cbegin(), keys.cend(), [&key](const char *k) { return key == QLatin1String(k); });
}

QString WithoutVolatilePairs(const QString &query, const std::vector<const char *> &keys)
{
    QStringList kept;
    for (const QString &pair : query.split(QLatin1Char('&')))
        if (!pair.isEmpty() && !IsVolatile(pair, keys))
            kept.append(pair);
    return kept.join(QLatin1Char('&'));
}

} // namespace

QString StableAddress(const QString &address, const std::vector<const char *> &volatileKeys)
{
    QString text = AddressWithoutFallback(address).trimmed();
    if (!text.contains(QLatin1Char('/')))
        return WithoutVolatilePairs(text, volatileKeys);
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme >= 0 && scheme < 8)
        text.remove(0, scheme + 3);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // With no slash the whole text is host: "Example.COM/a?x=1" becomes "example.com/a?x=1".
    text.replace(0, slash < 0 ? text.size() : slash, text.left(slash).toLower());
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    if (question < 0)
        return text;
    const QString query = WithoutVolatilePairs(text.mid(question + 1), volatileKeys);
    text.truncate(question);
    return query.isEmpty() ? text : text + QLatin1Char('?') + query;
}

QString PictureIdentity(const SiteFamily *family, const QString &listed)
{
    if (family && family->m_fnPictureIdentity)
        return family->m_fnPictureIdentity(listed);
    return StableAddress(listed, family ? family->m_volatileQueryKeys : std::vector<const char *>());
}

QString AlbumIdentity(const SiteFamily *family, const AlbumEntry &album)
{
    // The "name:" prefix keeps name-based identities apart from address-based ones.
    if (album.m_strUrl.trimmed().isEmpty())
        return QStringLiteral("name:") + album.m_strName;
    return StableAddress(album.m_strUrl, family ? family->m_volatileQueryKeys : std::vector<const char *>());
}
