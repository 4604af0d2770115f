#include "SiteRegistry.h"

#include "BabytreePconlineHupu.h"
#include "BaiduTieba.h"
#include "DuitangHuaban51.h"
#include "InstagramDoubanWeChat.h"
#include "NeteaseLofter.h"
#include "Poco.h"
#include "QqFamily.h"
#include "Qzone.h"
#include "RenrenTopit.h"
#include "ShopItems.h"
#include "SinaWeibo.h"
#include "Yupoo.h"
#include "ZolPchomeMoko.h"

const ListCaseTable &SiteListCases()
{
    static const ListCaseTable table = [] {
        ListCaseTable cases{};
        cases[0] = FetchQqAlbumList;
        cases[1] = FetchBaiduAlbumList;
        cases[2] = FetchNeteaseAlbumList;
        cases[3] = FetchRenrenAlbumList;
        cases[4] = FetchSinaAlbumList;
        cases[5] = FetchInstagramAlbumList;
        cases[6] = FetchPocoAlbumList;
        cases[7] = FetchYupooAlbumList;
        cases[8] = Fetch51AlbumList;
        cases[9] = FetchZolAlbumList;
        cases[10] = FetchDoubanPchomeAlbumList;
        cases[11] = FetchShopAlbumList;
        cases[12] = FetchMokoAlbumList;
        cases[13] = FetchBabytreeAlbumList;
        cases[14] = FetchPconlineAlbumList;
        cases[15] = FetchHupuAlbumList;
        cases[16] = FetchJdAlbumList;
        cases[17] = FetchWeChatShopAlbumList;
        cases[18] = FetchDuitangAlbumList;
        cases[19] = FetchLofterAlbumList;
        cases[20] = FetchTopitAlbumList;
        return cases;
    }();
    return table;
}

const PhotoListTable &SitePhotoListers()
{
    // First match wins: a family's exact sub-types come before its
    // SUB_ANY / SUB_NOT_ZERO row. An empty chain lists nothing on purpose.
    static const PhotoListTable table = {
        {0, 0, {ListQzonePhotos, ListQzonePhotosLegacy}},
        {0, 1, {ListQqGroupPhotos}},
        {0, 2, {ListTencentWeiboPhotos}},
        {0, SUB_ANY, {}},
        {1, 0, {ListBaiduPhotos}},
        {1, 1, {ListTiebaAlbumPhotos}},
        {1, SUB_ANY, {ListTiebaPostPhotos}},
        {2, 1, {ListNeteaseWorkPhotos}},
        {2, SUB_ANY, {ListNeteasePhotos}},
        {3, 0, {ListRenrenPhotos, ListRenrenPhotosByPage, ListRenrenPhotosByLink}},
        {3, 10, {ListRenrenSitePhotos}},
        {3, SUB_ANY, {}},
        {4, 0, {ListSinaBlogPhotos}},
        {4, 1, {ListSinaArticlePhotos}},
        {4, 2, {ListWeiboPhotos}},
        {4, SUB_ANY, {}},
        {5, SUB_ANY, {ListInstagramPhotos}},
        {6, SUB_ANY, {ListPocoPhotos}},
        {7, 1, {ListYupooPhotos}},
        {7, SUB_ANY, {ListYupooPhotosOld}},
        {8, SUB_ANY, {List51Photos}},
        {9, 1, {ListZolProductPhotos}},
        {9, SUB_ANY, {ListZolPhotos}},
        {10, 0, {ListPchomePhotos}},
        {10, SUB_ANY, {ListDoubanPhotos}},
        {11, 2, {List1688Photos}},
        {11, 3, {ListAlibabaPhotos}},
        {11, 4, {ListAliExpressPhotos}},
        {11, 5, {ListAliExpressPhotosJson}},
        {11, SUB_ANY, {ListTaobaoPhotos}},
        {12, SUB_ANY, {ListMokoPhotos}},
        {13, 0, {ListBabytreePhotos}},
        {13, SUB_ANY, {ListBabytreePhotosOld}},
        {14, SUB_ANY, {ListPconlinePhotos}},
        {15, SUB_ANY, {ListHupuPhotos}},
        {16, 1, {ListZolProductPhotos}},
        {16, SUB_ANY, {ListJdPhotos}},
        // Instagram addresses listed under site 17 keep their own photo
        // listing (sub-type 0); WeChat-business albums are sub-type 1.
        {17, 0, {ListInstagramPhotos}},
        {17, SUB_ANY, {ListWeChatShopPhotos}},
        {18, 0, {ListDuitangPhotos}},
        {18, SUB_ANY, {ListHuabanPhotos}},
        {19, SUB_ANY, {ListLofterPhotos}},
        {20, SUB_ANY, {ListTopitPhotos}},
    };
    return table;
}
