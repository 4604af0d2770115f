/*
 * Turns the settings block into the fixed byte layout of its file and back, loads and saves that
 * file, and edits the block for the menus and history lists. A single field-by-field walk of the
 * block drives both directions: a writer over a zeroed buffer of the final size, and a reader over
 * a buffer padded or cut to that size, so both keep the same order. Loading starts from factory
 * values, decodes the file and passes the block through RepairSettings. When anything was wrong,
 * it keeps a copy of the file before writing the repaired block. History and option edits change
 * only the block in memory, and saving is a separate call.
 */
#include "Settings.h"

#include "MenuCommands.h"
#include "SettingsRepair.h"
#include "Translation.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

// Stops at the first NUL; a field with no NUL at all yields all N units.
template <int N>
QString FixedText<N>::Text() const
{
    const auto end = std::find(units.begin(), units.end(), u'\0');
    return QString(reinterpret_cast<const QChar *>(units.data()), end - units.begin());
}

// Zero-filling first leaves no units of an earlier, longer text behind the NUL. For N = 40, a text
// of 50 units keeps its first 39 and the last unit stays NUL.
template <int N>
void FixedText<N>::SetText(const QString &text)
{
    units.fill(u'\0');
    const qsizetype count = std::min<qsizetype>(text.size(), N - 1);
    std::copy_n(text.utf16(), count, units.begin());
}

// Text and SetText are defined only in this file, so these explicit instantiations provide them
// for the two field sizes the block uses; another size would need its own line.
template struct FixedText<kRuleFieldUnits>;
template struct FixedText<kHistoryUnits>;

namespace {

// Record sizes in the file: the parameters, then the rules, then both histories.
constexpr int kParamsSize = 8;
// Six 40-unit texts at two bytes each, then the 16-bit option word and two single bytes: 6 * 40 *
// 2 + 4 = 484. With 24 slots of 8 + 484 bytes (11808) and two histories of 5 * 400 * 2 bytes
// (8000), the total is 19808.
constexpr int kRuleSize = 6 * kRuleFieldUnits * 2 + 4;
static_assert(kSiteSlots * (kParamsSize + kRuleSize) + 2 * kHistoryEntries * kHistoryUnits * 2
              == kSoftDatSize);

// Sequential little-endian writer over a buffer of the final size.
class CBlockWriter {
public:
    // Does no bounds checks: it relies on the buffer being kSoftDatSize bytes, which the
    // static_assert ties to what VisitBlock writes.
    explicit CBlockWriter(QByteArray &out) : m_pData(reinterpret_cast<uchar *>(out.data())) {}

    // The overload is chosen by the field's own type, so changing a field from quint8 to quint16
    // also changes the file layout.
    void Field(quint8 value) { m_pData[m_nPos++] = value; }
    void Field(quint16 value)
    {
        qToLittleEndian(value, m_pData + m_nPos);
        m_nPos += 2;
    }
    // Every unit is written, including those after the NUL, which keeps the byte-for-byte round
    // trip.
    template <int N>
    void Field(const FixedText<N> &text)
    {
        for (char16_t unit : text.units)
            Field(quint16(unit));
    }

private:
    uchar *m_pData;
    int m_nPos = 0;
};

// Sequential little-endian reader over a buffer of the final size.
class CBlockReader {
public:
    explicit CBlockReader(const QByteArray &in) : m_pData(reinterpret_cast<const uchar *>(in.constData())) {}

    void Field(quint8 &value) { value = m_pData[m_nPos++]; }
    void Field(quint16 &value)
    {
        value = qFromLittleEndian<quint16>(m_pData + m_nPos);
        m_nPos += 2;
    }
    template <int N>
    void Field(FixedText<N> &text)
    {
        // Reads back all N units, so bytes after a NUL survive a load followed by a save.
        for (char16_t &unit : text.units) {
            quint16 value = 0;
            Field(value);
            unit = char16_t(value);
        }
    }

private:
    const uchar *m_pData;
    int m_nPos = 0;
};

// The one description of the file layout, walked by the writer (over a
// const block) and by the reader.
template <typename Io, typename Block>
void VisitBlock(Io &io, Block &block)
{
    // The order of these calls is the file order; reordering or adding a field here moves every
    // later byte, for reading and writing alike.
    for (auto &params : block.m_params) {
        io.Field(params.m_nMinSizeK);
        io.Field(params.m_nMaxSizeK);
        io.Field(params.m_nWorkers);
        io.Field(params.m_nTimeout);
    }
    for (auto &rule : block.m_rules) {
        io.Field(rule.m_strFilePrefix);
        io.Field(rule.m_strFileSuffix);
        io.Field(rule.m_strReplaceFrom);
        io.Field(rule.m_strReplaceTo);
        io.Field(rule.m_strFolderPrefix);
        io.Field(rule.m_strFolderSuffix);
        io.Field(rule.m_nOptions);
        io.Field(rule.m_nNameSource);
        io.Field(rule.m_nFolderMode);
    }
    for (auto &entry : block.m_inputHistory)
        io.Field(entry);
    for (auto &entry : block.m_pathHistory)
        io.Field(entry);
}

QString SoftDatPath(const QString &appDir)
{
    return QDir(appDir).filePath(QString::fromLatin1(kSoftDatName));
}

// A copy of a damaged file beside it, for the user or a bug report.
QString KeepDamagedCopy(const QString &path)
{
    // The name carries the local time to the second. QFile::copy does not overwrite, so a second
    // copy within the same second fails and gives an empty result.
    const QString copy = path + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QFile::copy(path, copy) ? copy : QString();
}

QString DamageText(const QString &path, const QStringList &problems, const QString &copy)
{
    // At most five problems are named; with eight, the five are followed by one item giving the
    // total of 8.
    QStringList shown = problems.mid(0, 5);
    if (problems.size() > shown.size())
        shown.append(Translate("Settings", "等共 %1 项").arg(problems.size()));
    QString text = Translate("Settings", "设置文件已损坏：%1\n已恢复为默认值：%2\n")
                       .arg(QDir::toNativeSeparators(path), shown.join(QStringLiteral("、")));
    if (copy.isEmpty())
        return text + Translate("Settings", "无法另存原文件，原文件保持不变。");
    return text + Translate("Settings", "原文件已另存为：%1").arg(QDir::toNativeSeparators(copy));
}

// The chosen history list, const or not as the block is; nullptr for an unknown list.
template <typename Block>
auto HistoryOf(Block &block, int list) -> decltype(&block.m_inputHistory)
{
    // The return type follows the block's constness, so HistoryEntries gets a pointer to a const
    // array and AddHistory a writable one.
    switch (list) {
    case HISTORY_INPUT:
        return &block.m_inputHistory;
    case HISTORY_SAVE_PATH:
        return &block.m_pathHistory;
    default:
        return nullptr;
    }
}

// The option bit a menu command stands for; 0 for any other command.
quint16 OptionBitOf(int commandId)
{
    switch (commandId) {
    case CMD_OPT_SKIP_EARLIER:
        return OPT_SKIP_EARLIER;
    case CMD_OPT_YUPOO_BIG:
        return OPT_YUPOO_BIG;
    case CMD_OPT_FIX_ORDER:
        return OPT_FIX_ORDER;
    case CMD_OPT_FIX_FORMAT:
        return OPT_FIX_FORMAT;
    case CMD_OPT_LIST_ONLY:
        return OPT_LIST_ONLY;
    case CMD_OPT_NAME_FILE:
        return OPT_NAME_FILE;
    case CMD_OPT_MAIN_PICS_ONLY:
        return OPT_MAIN_PICS_ONLY;
    case CMD_OPT_OPEN_FOLDER:
        return OPT_OPEN_FOLDER;
    case CMD_OPT_DESC_PICS_ONLY:
        return OPT_DESC_PICS_ONLY;
    default:
        return 0;
    }
}

bool IsValidSite(int site)
{
    // The same index serves m_params and m_rules, which both hold kSiteSlots entries.
    return site >= 0 && site < kSiteSlots;
}

} // namespace

QByteArray SettingsBlock::Serialize() const
{
    // Sized and zeroed up front so the writer can store into it in place.
    QByteArray out(kSoftDatSize, '\0');
    CBlockWriter writer(out);
    VisitBlock(writer, *this);
    return out;
}

void SettingsBlock::Deserialize(const QByteArray &raw)
{
    // A short input reads as if padded with zeros.
    QByteArray padded = raw.left(kSoftDatSize);
    // Bytes past kSoftDatSize were already dropped by left above; whether the length was right is
    // judged by LoadSoftDat.
    padded.resize(kSoftDatSize, '\0');
    CBlockReader reader(padded);
    VisitBlock(reader, *this);
}

QString LoadSoftDat(const QString &appDir, SettingsBlock &block)
{
    const QString path = SoftDatPath(appDir);
    // Factory values come first, so every early return below leaves a usable block.
    block = FactorySettings();
    QFile file(path);
    if (!file.exists()) {
        // A failed save is not reported; the factory block is still used for this run.
        SaveSoftDat(appDir, block);
        return {};
    }
    // Read one byte more than the block, to tell a longer file.
    const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.read(kSoftDatSize + 1) : QByteArray();
    // Covers a failed open as well as a failed read, since both leave an error on the QFile.
    if (file.error() != QFileDevice::NoError) {
        // Not rewritten: the file may be sound, only out of this run's reach.
        return Translate("Settings", "无法读取设置文件：%1（%2）\n本次使用默认设置，原文件保持不变。")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    block.Deserialize(stored);
    QStringList problems = RepairSettings(block);
    // The extra byte read above makes a longer file give 19809 here, and a cut-off one gives less
    // than 19808. Both count as damage and are listed first.
    if (stored.size() != kSoftDatSize)
        problems.prepend(Translate("Settings", "文件长度不是 %1 字节").arg(kSoftDatSize));
    if (problems.isEmpty())
        return {};
    const QString copy = KeepDamagedCopy(path);
    // Without a copy the file is not overwritten, so the damaged bytes are not lost; the repaired
    // block is still used for this run.
    if (!copy.isEmpty())
        SaveSoftDat(appDir, block);
    return DamageText(path, problems, copy);
}

bool SaveSoftDat(const QString &appDir, const SettingsBlock &block)
{
    // WriteWholeFile reports trouble as a non-empty text; only an empty one counts as success.
    return WriteWholeFile(SoftDatPath(appDir), block.Serialize()).isEmpty();
}

bool AreValidParams(const DownloadParams &params)
{
    // These are the same ranges that CRepair::Params enforces on load.
    return params.m_nWorkers >= 1 && params.m_nWorkers <= kMaxWorkers && params.m_nTimeout >= kMinTimeout
           && params.m_nTimeout <= kMaxTimeout
           && (params.m_nMaxSizeK == 0 || params.m_nMinSizeK <= params.m_nMaxSizeK);
}

bool AddHistory(SettingsBlock &block, const QString &text, int list)
{
    auto *history = HistoryOf(block, list);
    // An empty text would only push out a real entry.
    if (!history || text.isEmpty() || text.size() >= kHistoryUnits)
        return false;
    // A duplicate is refused rather than moved to the top, so a repeated entry leaves the order
    // unchanged.
    for (const auto &entry : *history) {
        if (entry.Text().compare(text, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Shifts entries 0 to 3 down one place and drops the last: [A,B,C,D,E] plus X becomes
    // [X,A,B,C,D].
    std::move_backward(history->begin(), history->end() - 1, history->end());
    history->front().SetText(text);
    return true;
}

QStringList HistoryEntries(const SettingsBlock &block, int list)
{
    const auto *history = HistoryOf(block, list);
    QStringList entries;
    if (!history)
        return entries;
    for (const auto &entry : *history) {
        // Empty slots are skipped, so the result can hold fewer than five entries while keeping
        // their order.
        if (entry.units[0] != u'\0')
            entries.append(entry.Text());
    }
    return entries;
}

bool ApplyOptionCommand(SettingsBlock &block, int site, int commandId)
{
    const quint16 bit = OptionBitOf(commandId);
    if (!IsValidSite(site) || bit == 0)
        return false;
    quint16 &options = block.m_rules[site].m_nOptions;
    // The two shop choices exclude each other: turning one on turns the other off.
    if (bit == OPT_MAIN_PICS_ONLY && !(options & bit))
        options &= ~OPT_DESC_PICS_ONLY;
    else if (bit == OPT_DESC_PICS_ONLY && !(options & bit))
        options &= ~OPT_MAIN_PICS_ONLY;
    // Example: options 0x100 with the main-pictures command (bit 0x20, off) first clear 0x100,
    // then the toggle gives 0x20. This keeps the rule RepairSettings checks, that the two shop
    // bits never hold together.
    options ^= bit;
    return true;
}

bool IsOptionChecked(const SettingsBlock &block, int site, int commandId)
{
    const quint16 bit = OptionBitOf(commandId);
    return IsValidSite(site) && bit != 0 && (block.m_rules[site].m_nOptions & bit) != 0;
}

int ToggleLoginMode(int currentMode, int commandId)
{
    switch (commandId) {
    case CMD_LOGIN_MODE_1:
        // Choosing the mode already in use turns login off (0); choosing the other mode switches
        // to it.
        return currentMode == 1 ? 0 : 1;
    case CMD_LOGIN_MODE_2:
        return currentMode == 2 ? 0 : 2;
    default:
        return currentMode;
    }
}
