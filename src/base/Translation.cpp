#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

// Loaded once at start (and again only by tests that switch languages),
// before any worker thread reads them.
std::vector<std::unique_ptr<QTranslator>> &Loaded()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// Qt warns when a translator is installed without an application, as in
// gleaner-cli; there Translate() alone uses them.
bool HasApplication()
{
    return QCoreApplication::instance() != nullptr;
}

void Drop()
{
    if (HasApplication())
        for (const auto &translator : Loaded())
            QCoreApplication::removeTranslator(translator.get());
    Loaded().clear();
}

void Keep(const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder))
        return;
    if (HasApplication())
        QCoreApplication::installTranslator(translator.get());
    Loaded().push_back(std::move(translator));
}

// Qt's catalogues come in simplified (zh_CN) and traditional (zh_TW) forms.
QString QtChineseSuffix(const QLocale &locale)
{
    const bool traditional =
        locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan
        || locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao;
    return traditional ? QStringLiteral("zh_TW") : QStringLiteral("zh_CN");
}

QLocale InterfaceLocale(const QLocale &locale)
{
    const QStringList languages = locale.uiLanguages();
    return languages.isEmpty() ? locale : QLocale(languages.first());
}

} // namespace

QString Translate(const char *context, const char *text)
{
    for (const auto &translator : Loaded()) {
        const QString translated = translator->translate(context, text);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(text);
}

namespace translation {

bool SpeaksChinese(const QLocale &locale)
{
    return InterfaceLocale(locale).language() == QLocale::Chinese;
}

void Use(const QLocale &locale)
{
    Drop();
    const QString embedded = QStringLiteral(":/i18n");
    if (!SpeaksChinese(locale)) {
        Keep(QStringLiteral("gleaner_en"), embedded);
        return;
    }
    Keep(QStringLiteral("gleaner_zh_CN"), embedded);
    // Qt's buttons and file dialogs, and the browser's context menus (Debian
    // ships that one in simplified characters only; a missing one is skipped).
    const QString suffix = QtChineseSuffix(InterfaceLocale(locale));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    Keep(QStringLiteral("qtbase_") + suffix, folder);
    Keep(QStringLiteral("qtwebengine_") + suffix, folder);
}

} // namespace translation
