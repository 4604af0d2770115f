// Site 0's case of the list fetch: QQ Zone, QQ groups or Tencent Weibo, by
// the sub-type box and the address typed.
#include "Qq.h"

#include "GleanerEngine.h"
#include "QqGroup.h"
#include "Qzone.h"
#include "SiteHosts.h"
#include "TencentWeibo.h"

namespace {

bool IsTencentWeiboAddress(const QString &input)
{
    return input.contains(QStringLiteral("//%1/").arg(QLatin1String(hosts::kTencentWeibo)));
}

} // namespace

void FetchQqAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if ((dlg.m_nSubType != 0 && IsTencentWeiboAddress(input)) || dlg.m_nSubType == 2)
        FetchTencentWeiboAlbumList(dlg, input);
    else if (dlg.m_nSubType == 1)
        FetchQqGroupAlbumList(dlg, input);
    else if (dlg.m_nSubType == 0)
        FetchQzoneAlbumList(dlg, input);
}
