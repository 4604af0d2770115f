// Site 0's case of the list fetch: QQ Zone, QQ groups or Tencent Weibo, by
// the sub-type box and the address typed.
#include "GleanerEngine.h"
#include "QqGroup.h"
#include "SiteKit.h"
#include "Qzone.h"
#include "SiteHosts.h"

namespace {

const QString kWeiboNothingFound = QStringLiteral(
    "没有获取到相册，可按以下步骤操作：\n\n1、请先在下载器的登录菜单里登录你的腾讯微博帐号(登录时勾上下次自动登录)"
    "\n\n2、输入你要下载的那个人的微博主页网址后，点获取相册列表");
const QString kGroupNothingFound = QStringLiteral(
    "没有获取到相册，可按以下步骤操作：\n\n1、你哪个号加入了你要下载的QQ群，就先在下载器的登录菜单里登录那个QQ号"
    "\n\n2、输入你要下载的QQ群号后，点获取相册列表");
const QString kQzoneNothingFound = QStringLiteral(
    "没有获取到相册，原因如下：\n\n1、该空间需要登录QQ号后才能查看，你哪个号能进入他的空间，"
    "就先在下载器的登录菜单里登录了那个号后再点获取相册\n\n2、下载QQ空间相册请直接输入QQ号进行下载");

bool NothingFound(CGleanerEngine &dlg)
{
    return dlg.m_pAlbums->Count() == 0;
}

bool IsTencentWeiboAddress(const QString &input)
{
    return input.contains(QStringLiteral("//%1/").arg(QLatin1String(hosts::kTencentWeibo)));
}

void FetchTencentWeibo(CGleanerEngine &dlg, QString &input)
{
    CutThroughEach(input, {".com/", "hoto/"});
    KeepBeforeEach(input, {"/", "?"});
    dlg.m_strParam2 = input;
    dlg.m_strSaveSubDir = input;
    ListTencentWeiboAlbums(dlg, input);
    dlg.m_nSubType = 2;
    TellNothingFound(dlg, kWeiboNothingFound);
}

void FetchQqGroup(CGleanerEngine &dlg, QString &input)
{
    CutThroughEach(input, {"!/"});
    KeepBeforeEach(input, {"/", "?", "#"});
    dlg.m_strSaveSubDir = input;
    ListQqGroupAlbums(dlg, input);
    dlg.m_nSubType = 1;
    TellNothingFound(dlg, kGroupNothingFound);
}

// "https://user.qzone.qq.com/proxy/domain/taotao.qq.com/cgi-bin/..." for qq.
QString MoodListAddress(const QString &qq)
{
    return QStringLiteral("https://%1/proxy/domain/%2/cgi-bin/emotion_cgi_msglist_v6"
                          "?uin=%3&inCharset=utf-8&outCharset=utf-8&hostUin=%3&notice=0&sort=0")
        .arg(QLatin1String(hosts::kQzoneUser), QLatin1String(hosts::kQzoneMood), qq);
}

void AddMoodAlbum(CGleanerEngine &dlg, const QString &qq)
{
    AlbumEntry mood;
    mood.m_strName = QString::fromUtf8(kMoodAlbumName);
    mood.m_strUrl = MoodListAddress(qq);
    mood.m_strCoverUrl = QString::fromUtf8(kMoodAlbumCover);
    mood.m_nPicCount = -1;
    dlg.AddAlbum(mood);
}

void FetchQzone(CGleanerEngine &dlg, QString &input)
{
    CutThroughEach(input, {"com/"});
    KeepBeforeEach(input, {"/", "&", "*", "?", "#"});
    if (!IsAllDigits(input)) {
        dlg.Host().MessageBox(QStringLiteral("请直接输入QQ号进行下载"));
        return;
    }
    ListQzoneAlbums(dlg, input);
    dlg.m_strSaveSubDir = input;
    dlg.m_nSubType = 0;
    if (NothingFound(dlg))
        ListQzoneAlbumsLegacy(dlg, input);
    const bool found = !NothingFound(dlg);
    TellNothingFound(dlg, kQzoneNothingFound);
    if (found || dlg.Host().CtrlKeyDown())
        AddMoodAlbum(dlg, input);
}

} // namespace

void FetchQqAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if ((dlg.m_nSubType != 0 && IsTencentWeiboAddress(input)) || dlg.m_nSubType == 2)
        FetchTencentWeibo(dlg, input);
    else if (dlg.m_nSubType == 1)
        FetchQqGroup(dlg, input);
    else if (dlg.m_nSubType == 0)
        FetchQzone(dlg, input);
}
