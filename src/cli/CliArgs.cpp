#include "CliArgs.h"

#include "Translation.h"

QString CliArgs::Parse(const QStringList &argv, const QStringList &allowed, CliArgs &args,
                       const QStringList &flags)
{
    for (qsizetype i = 0; i < argv.size(); ++i) {
        const QString &arg = argv[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            args.m_positional.append(arg);
            continue;
        }
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            args.m_options.insert(name, QString());
            continue;
        }
        if (!allowed.contains(name))
            return Translate("Cli", "unknown option '%1'").arg(arg);
        if (i + 1 >= argv.size())
            return Translate("Cli", "%1 needs a value").arg(arg);
        args.m_options.insert(name, argv[++i]);
    }
    return QString();
}

bool CliArgs::Number(const QString &name, int low, int high, int &value) const
{
    if (!Has(name))
        return true;
    bool ok = false;
    const int number = Value(name).toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}
