// What the program knows of one site: the descriptor a site family defines
// in its own file. The engine, the window and the terminal front end read
// these fields; none of them compares site numbers.
#pragma once

#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

class SiteContext;

// The sites by index. The index is what the settings block, the site box and
// `--site` key on, so the numbers are fixed.
enum class Site : int {
    Qzone = 0, // QQ Zone, QQ groups, Tencent Weibo
    Baidu = 1, // Baidu albums and Tieba
    Netease = 2,
    Renren = 3,
    Sina = 4, // Sina blog and Weibo
    Instagram = 5,
    Poco = 6,
    Yupoo = 7,
    Home51 = 8,
    Zol = 9,
    PchomeDouban = 10,
    Taobao = 11, // Taobao, Tmall, 1688, Alibaba, AliExpress
    Moko = 12,
    Babytree = 13,
    Pconline = 14,
    Hupu = 15,
    Jd = 16, // JD and ZOL products
    WeChatShop = 17,
    DuitangHuaban = 18,
    Lofter = 19,
    Topit = 20,
};
constexpr int kSiteCount = 21;

constexpr int SiteIndex(Site site)
{
    return int(site);
}

// One site's case of the list fetch: normalises the trimmed input for the
// site, calls its album-list operations, sets the sub-type and the family's
// state, and shows the site's message when nothing was found. Sets
// autoDownload when the input named a single album that should download at
// once.
using ListCaseFn = void (*)(SiteContext &site, QString &input, bool &autoDownload);
// Lists the pictures of album `albumIndex` through AddPicture.
using PhotoListFn = void (*)(SiteContext &site, int albumIndex);

// Sub-type values of a photo-listing row besides exact ones.
enum SubTypeMatch : int {
    SUB_ANY = INT_MIN,          // every sub-type
    SUB_NOT_ZERO = INT_MIN + 1, // every sub-type but 0
};

struct PhotoListRow {
    int m_nSubType; // exact, SUB_ANY or SUB_NOT_ZERO
    // Tried in order while the album still has no picture; an empty chain
    // lists nothing on purpose.
    std::vector<PhotoListFn> m_chain;
};

// Where a login opens: the page window or the embedded browser.
enum class LoginWindow { Page, Browser };

struct LoginPage {
    int m_nCommand;      // its menu command
    int m_nMenuPosition; // its place in the login menu
    const char *m_pMenuText;
    LoginWindow m_window;
    const char *m_pHome; // the start page when the box gives none
    bool m_bBoxFirst;    // the box's text, when not empty, is the start page
    // When set, the start page from the box's text and whether the sub-type
    // box is at its first choice, in place of the two fields above.
    QString (*m_fnStartPage)(const QString &box, bool firstSubType) = nullptr;
};

struct SiteFamily {
    Site m_site;
    const char *m_pName; // in the site box

    // Source detection: an address that holds one of m_domains after its
    // first character, and none of m_notDomains, belongs to this site.
    std::vector<const char *> m_domains;
    std::vector<const char *> m_notDomains;
    // The sub-type an address selects (the sub-type box's choice), or -1.
    int (*m_fnSubTypeOf)(const QString &input) = nullptr;
    // The choices of the sub-type box; empty hides the box.
    QStringList m_subTypeChoices;
    // Input that is not a web address (a bare number) is listed too.
    bool m_bBareInput = false;

    ListCaseFn m_fnListCase = nullptr;
    // First match wins: exact sub-types come before a SUB_ANY row.
    std::vector<PhotoListRow> m_photoRows;

    std::vector<LoginPage> m_logins;
    // Option commands that apply to this family only (enabled in the menu
    // for the families that list them).
    std::vector<int> m_ownOptions;

    // Download-time rules of the family's own.
    // Extension given to a file whose content is no known picture (video).
    QString m_strUnknownContentExt;
    // "?5" in names and folders is the album's creation time.
    bool m_bAlbumTimeInNames = false;
    // A reply shorter than m_nPlaceholderBytes from a host whose name holds
    // m_pPlaceholderHost is a placeholder picture; the fallback replaces it.
    const char *m_pPlaceholderHost = nullptr;
    qint64 m_nPlaceholderBytes = 0;

    // What stays the same of a picture or album address from one listing to
    // the next, for the library. Query values that change per request or
    // login are named here and dropped.
    std::vector<const char *> m_volatileQueryKeys;
    // Where the address alone is not stable (a size the family rewrites),
    // the picture's identity from its address; nullptr: the address
    // without its volatile parts.
    QString (*m_fnPictureIdentity)(const QString &address) = nullptr;

    // __FILE__ of the family's own file: its test is "<name>Test.cpp".
    const char *m_pSourceFile = nullptr;
};

// Indexed by site index; the registry keeps one descriptor per index.
using SiteFamilies = std::vector<const SiteFamily *>;

// The family of a site index, or nullptr for an index outside the table.
const SiteFamily *FamilyOf(const SiteFamilies &families, int site);
// The display names, in index order.
QStringList FamilyNames(const SiteFamilies &families);
// Whether an option command applies to a site: commands no family owns
// apply to every site.
bool OptionApplies(const SiteFamilies &families, int site, int command);
