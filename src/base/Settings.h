// The per-site settings block kept in "soft.dat" (19808 bytes, little-endian,
// no header): download parameters and naming rules for 24 site slots, and the
// two five-entry history lists. The file layout is fixed so that files
// written by one version load in another.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

constexpr int kSiteSlots = 24;
constexpr int kHistoryEntries = 5;
constexpr int kHistoryUnits = 400;     // UTF-16 units per history entry
constexpr int kRuleFieldUnits = 40;    // UTF-16 units per naming-rule text
constexpr int kRuleFieldMaxChars = 38; // what the settings dialog stores at most
constexpr qint64 kSoftDatSize = 19808;
inline constexpr char kSoftDatName[] = "soft.dat";

// Option bits of NamingRule::m_nOptions and the menu commands that flip them.
enum OptionBits : quint16 {
    OPT_FIX_FORMAT = 0x01,     // 32800 "修正图片格式"
    OPT_FIX_ORDER = 0x02,      // 32799 "修正图片顺序"
    OPT_NAME_FILE = 0x04,      // 32804 "生成图片原始名文件"
    OPT_LIST_ONLY = 0x08,      // 32802 "只生成迅雷下载列表"
    OPT_OPEN_FOLDER = 0x10,    // 32812 "下载完成后打开保存路径"
    OPT_MAIN_PICS_ONLY = 0x20, // 32808 "只下载宝贝(商品)主图"
    OPT_SKIP_EARLIER = 0x40,   // 32774 "不下载以前下载过的图片"
    OPT_YUPOO_BIG = 0x80, // 32776 "又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）"
    OPT_DESC_PICS_ONLY = 0x100, // 32814 "只下载宝贝(商品)描述里的图片"
};

enum HistoryList : int { HISTORY_INPUT = 0, HISTORY_SAVE_PATH = 1 };

constexpr quint16 kMaxWorkers = 15;
constexpr quint16 kMinTimeout = 10;
constexpr quint16 kMaxTimeout = 3600; // an hour without data is a dead server

struct DownloadParams {
    quint16 m_nMinSizeK = 0;
    quint16 m_nMaxSizeK = 0; // 0: no limit
    quint16 m_nWorkers = 0;  // 1 to kMaxWorkers
    quint16 m_nTimeout = 0;  // seconds, kMinTimeout to kMaxTimeout
};

// What the settings dialog accepts: the ranges above, and a minimum size
// not above a maximum that is set.
bool AreValidParams(const DownloadParams &params);

// A text field of the block: a fixed array of UTF-16 units, NUL-terminated.
// The raw units are kept, so a field round-trips byte for byte.
template <int N>
struct FixedText {
    std::array<char16_t, N> units{};
    QString Text() const;
    // Cuts the text to N - 1 units (room for the NUL) and zero-fills the rest.
    void SetText(const QString &text);
};

struct NamingRule {
    FixedText<kRuleFieldUnits> m_strFilePrefix;
    FixedText<kRuleFieldUnits> m_strFileSuffix;
    FixedText<kRuleFieldUnits> m_strReplaceFrom; // "|"-separated
    FixedText<kRuleFieldUnits> m_strReplaceTo;   // "|"-separated
    FixedText<kRuleFieldUnits> m_strFolderPrefix;
    FixedText<kRuleFieldUnits> m_strFolderSuffix;
    quint16 m_nOptions = 0;   // OptionBits
    quint8 m_nNameSource = 0; // 0 "描述", 1 "序号", 2 "网址"
    quint8 m_nFolderMode = 0; // 0 "相册名", 1 "无"
};

struct SettingsBlock {
    std::array<DownloadParams, kSiteSlots> m_params{};
    std::array<NamingRule, kSiteSlots> m_rules{};
    std::array<FixedText<kHistoryUnits>, kHistoryEntries> m_inputHistory{};
    std::array<FixedText<kHistoryUnits>, kHistoryEntries> m_pathHistory{};

    QByteArray Serialize() const;            // exactly kSoftDatSize bytes
    void Deserialize(const QByteArray &raw); // shorter input leaves zeros
};

// Reads "soft.dat" from appDir. Without the file, the factory settings are
// used and written. A damaged file (wrong size, a field out of range) is
// kept beside it as "soft.dat.damaged-<date>", its bad fields take factory
// values and the repaired block is written. A file that cannot be read
// gives the factory settings and is left as it is. Returns, for the user,
// what was wrong (empty when nothing was).
QString LoadSoftDat(const QString &appDir, SettingsBlock &block);
// Writes the whole block through a temporary file and a rename; false, with
// the old file left as it was, when the file cannot be written whole.
bool SaveSoftDat(const QString &appDir, const SettingsBlock &block);

// Puts text at the top of a history list; false when nothing changed
// (too long, or already present ignoring case).
bool AddHistory(SettingsBlock &block, const QString &text, int list);
QStringList HistoryEntries(const SettingsBlock &block, int list);

// Option commands of the settings menu, on the option word of one site.
// Returns false, changing nothing, for a command id that is not an option
// command or a site outside 0 to kSiteSlots - 1. It does not save: the
// caller calls SaveSoftDat after a change.
bool ApplyOptionCommand(SettingsBlock &block, int site, int commandId);
bool IsOptionChecked(const SettingsBlock &block, int site, int commandId);

// Login-mode commands (CMD_LOGIN_MODE_1, CMD_LOGIN_MODE_2): the new mode for
// the running program.
int ToggleLoginMode(int currentMode, int commandId);
