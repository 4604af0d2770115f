/*
 * Checks each field of a decoded settings block against what the dialogs and menus can store, and
 * puts the factory value in place of each field that fails. CRepair holds the block, a factory
 * block built once and the list of descriptions. RepairSettings runs the parameter and rule checks
 * for every site slot, then the history checks, so the list follows that order. FactorySettings
 * also serves as the first-start block and as the starting point of LoadSoftDat.
 */
#include "SettingsRepair.h"

#include "Translation.h"

#include <algorithm>

namespace {

constexpr quint16 kDefaultWorkers = 5;
constexpr quint16 kDefaultTimeout = 30;
// The OR of all nine OptionBits (0x01 to 0x100); any bit outside it marks the option word as
// damaged.
constexpr quint16 kKnownOptions = 0x1FF;

bool IsControl(char16_t unit)
{
    // The C0 and C1 control ranges; unlike RemoveControlCharacters, bidirectional marks are not
    // counted here.
    return unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
}

// A text the dialogs could have stored: NUL-terminated, well-formed UTF-16,
// no control characters.
template <int N>
bool IsSoundText(const FixedText<N> &text)
{
    // A field filled to its last unit without a NUL fails, since SetText always leaves one. Units
    // after the NUL are not inspected.
    const auto end = std::find(text.units.begin(), text.units.end(), u'\0');
    if (end == text.units.end() || std::any_of(text.units.begin(), end, IsControl))
        return false;
    // isValidUtf16 rejects unpaired surrogates.
    return text.Text().isValidUtf16();
}

class CRepair {
public:
    explicit CRepair(SettingsBlock &block) : m_block(block), m_factory(FactorySettings()) {}

    void Params(int site);
    void Rule(int site);
    void Histories();
    QStringList Replaced() const { return m_replaced; }

private:
    // Replaces the field and records the description only when the check failed; a sound field is
    // left untouched.
    template <typename T>
    void Check(bool sound, T &field, const T &factory, const QString &what)
    {
        if (sound)
            return;
        field = factory;
        m_replaced.append(what);
    }

    SettingsBlock &m_block;
    // Built once per repair, so each replaced field takes the value of the same slot or entry in
    // the factory block.
    const SettingsBlock m_factory;
    QStringList m_replaced;
};

void CRepair::Params(int site)
{
    DownloadParams &params = m_block.m_params[size_t(site)];
    const DownloadParams &factory = m_factory.m_params[size_t(site)];
    const QString where = Translate("Settings", "站点 %1 的").arg(site);
    Check(params.m_nWorkers >= 1 && params.m_nWorkers <= kMaxWorkers, params.m_nWorkers, factory.m_nWorkers,
          where + Translate("Settings", "线程数"));
    Check(params.m_nTimeout >= kMinTimeout && params.m_nTimeout <= kMaxTimeout, params.m_nTimeout,
          factory.m_nTimeout, where + Translate("Settings", "超时"));
    // Which of the two is wrong cannot be told: both go.
    if (params.m_nMaxSizeK != 0 && params.m_nMinSizeK > params.m_nMaxSizeK) {
        // For example, a minimum of 500 with a maximum of 200 becomes the factory 0 and 0, which
        // means no size limit.
        params.m_nMinSizeK = factory.m_nMinSizeK;
        params.m_nMaxSizeK = factory.m_nMaxSizeK;
        m_replaced.append(where + Translate("Settings", "图片大小范围"));
    }
}

void CRepair::Rule(int site)
{
    NamingRule &rule = m_block.m_rules[size_t(site)];
    const NamingRule &factory = m_factory.m_rules[size_t(site)];
    const QString where = Translate("Settings", "站点 %1 的").arg(site);
    // Pairs each text member with its untranslated label. QT_TRANSLATE_NOOP only marks the label
    // for extraction, and Translate looks it up at run time in the same context.
    const struct {
        FixedText<kRuleFieldUnits> NamingRule::*field;
        const char *name;
    } texts[] = {
        {&NamingRule::m_strFilePrefix, QT_TRANSLATE_NOOP("Settings", "文件名前缀")},
        {&NamingRule::m_strFileSuffix, QT_TRANSLATE_NOOP("Settings", "文件名后缀")},
        {&NamingRule::m_strReplaceFrom, QT_TRANSLATE_NOOP("Settings", "替换文字")},
        {&NamingRule::m_strReplaceTo, QT_TRANSLATE_NOOP("Settings", "替换为")},
        {&NamingRule::m_strFolderPrefix, QT_TRANSLATE_NOOP("Settings", "相册名前缀")},
        {&NamingRule::m_strFolderSuffix, QT_TRANSLATE_NOOP("Settings", "相册名后缀")},
    };
    for (const auto &text : texts)
        Check(IsSoundText(rule.*text.field), rule.*text.field, factory.*text.field,
              where + Translate("Settings", text.name));
    const bool bothShopChoices = (rule.m_nOptions & OPT_MAIN_PICS_ONLY)
                                 && (rule.m_nOptions & OPT_DESC_PICS_ONLY);
    // The whole option word is reset, not just the bad bits: 0x120 (both shop choices) and 0x200
    // (an unknown bit) each give the site's factory options.
    Check(!(rule.m_nOptions & ~kKnownOptions) && !bothShopChoices, rule.m_nOptions, factory.m_nOptions,
          where + Translate("Settings", "选项"));
    // Name source takes 0 to 2 and folder mode 0 or 1, the choices listed in NamingRule.
    Check(rule.m_nNameSource <= 2, rule.m_nNameSource, factory.m_nNameSource,
          where + Translate("Settings", "文件名来源"));
    Check(rule.m_nFolderMode <= 1, rule.m_nFolderMode, factory.m_nFolderMode,
          where + Translate("Settings", "相册文件夹"));
}

void CRepair::Histories()
{
    for (int i = 0; i < kHistoryEntries; ++i) {
        Check(IsSoundText(m_block.m_inputHistory[size_t(i)]), m_block.m_inputHistory[size_t(i)],
              m_factory.m_inputHistory[size_t(i)], Translate("Settings", "输入记录 %1").arg(i + 1));
        Check(IsSoundText(m_block.m_pathHistory[size_t(i)]), m_block.m_pathHistory[size_t(i)],
              m_factory.m_pathHistory[size_t(i)], Translate("Settings", "保存路径记录 %1").arg(i + 1));
    }
}

} // namespace

SettingsBlock FactorySettings()
{
    SettingsBlock block;
    // Every slot starts with 5 workers, a 30-second time-out and no size limits; slot 18 then gets
    // 3 workers.
    block.m_params.fill({0, 0, kDefaultWorkers, kDefaultTimeout});
    block.m_params[18].m_nWorkers = 3;
    // Every site opens the folder after a download; the lines below set other option words for
    // some slots.
    for (NamingRule &rule : block.m_rules)
        rule.m_nOptions = OPT_OPEN_FOLDER;
    block.m_rules[7].m_nOptions = OPT_OPEN_FOLDER | OPT_FIX_ORDER | OPT_YUPOO_BIG;
    block.m_rules[11].m_nOptions = OPT_OPEN_FOLDER | OPT_FIX_ORDER;
    block.m_rules[16].m_nOptions = OPT_OPEN_FOLDER | OPT_FIX_ORDER;
    block.m_rules[17].m_nOptions = OPT_OPEN_FOLDER | OPT_FIX_FORMAT;
    block.m_rules[17].m_strFilePrefix.SetText(QStringLiteral("?2) "));
    block.m_rules[8].m_nNameSource = 1;
    return block;
}

QStringList RepairSettings(SettingsBlock &block)
{
    CRepair repair(block);
    for (int site = 0; site < kSiteSlots; ++site) {
        repair.Params(site);
        repair.Rule(site);
    }
    repair.Histories();
    return repair.Replaced();
}
