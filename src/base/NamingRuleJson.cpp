/*
 * Converts a naming rule to compact JSON and back. Both directions walk the six text fields
 * through ForEachText, so the stored key names are listed once and the writer and reader stay in
 * step; the three numbers are written and read one by one. Reading checks every field into a fresh
 * rule before anything reaches the caller, so a failed read leaves the caller's rule as it was.
 */
#include "NamingRuleJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The rule's text fields by their stored names.
template <typename Visit>
void ForEachText(NamingRule &rule, Visit visit)
{
    visit("filePrefix", rule.m_strFilePrefix);
    visit("fileSuffix", rule.m_strFileSuffix);
    visit("replaceFrom", rule.m_strReplaceFrom);
    visit("replaceTo", rule.m_strReplaceTo);
    visit("folderPrefix", rule.m_strFolderPrefix);
    visit("folderSuffix", rule.m_strFolderSuffix);
}

bool ReadNumber(const QJsonObject &object, const char *key, int high, int &value)
{
    const QJsonValue field = object.value(QLatin1String(key));
    // A non-number gives -1 and fails the range test, and the short-circuit order means
    // int(number) is only taken once number lies within 0 to high; 2.5, -1, or 3 for nameSource
    // (high 2) are all refused.
    const double number = field.toDouble(-1);
    if (!field.isDouble() || number < 0 || number > high || number != int(number))
        return false;
    value = int(number);
    return true;
}

} // namespace

QByteArray NamingRuleToJson(const NamingRule &rule)
{
    // ForEachText takes a non-const rule, so the const argument is walked through a copy.
    NamingRule copy = rule;
    QJsonObject object{
        {QStringLiteral("options"), copy.m_nOptions},
        {QStringLiteral("nameSource"), copy.m_nNameSource},
        {QStringLiteral("folderMode"), copy.m_nFolderMode},
    };
    ForEachText(copy, [&object](const char *key, const auto &field) {
        object.insert(QLatin1String(key), field.Text());
    });
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool NamingRuleFromJson(const QByteArray &json, NamingRule &rule)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject object = document.object();
    int options = 0, nameSource = 0, folderMode = 0;
    if (!document.isObject() || !ReadNumber(object, "options", 0xFFFF, options)
        || !ReadNumber(object, "nameSource", 2, nameSource)
        || !ReadNumber(object, "folderMode", 1, folderMode))
        return false;
    NamingRule read;
    bool texts = true;
    // SetText still runs for a missing or non-string field (with an empty text), but texts then
    // stays false and the whole read is dropped below.
    ForEachText(read, [&](const char *key, auto &field) {
        const QJsonValue value = object.value(QLatin1String(key));
        texts = texts && value.isString();
        field.SetText(value.toString());
    });
    if (!texts)
        return false;
    // The bounds checked by ReadNumber keep each value within its narrower type: options at most
    // 0xFFFF fits quint16, and 2 and 1 fit quint8.
    read.m_nOptions = quint16(options);
    read.m_nNameSource = quint8(nameSource);
    read.m_nFolderMode = quint8(folderMode);
    rule = read;
    return true;
}
