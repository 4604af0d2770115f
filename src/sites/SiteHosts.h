// Every public host name the site adapters talk to, in one place. Adapters
// build the real addresses from these; tests redirect only the connection.
#pragma once

namespace hosts {

// QQ Zone
inline constexpr char kQzoneUser[] = "user.qzone.qq.com";   // home pages, album lists
inline constexpr char kQzoneMain[] = "qzone.qq.com";        // login cookies
inline constexpr char kQzoneMobile[] = "h5.qzone.qq.com";   // proxy of the picture lists
inline constexpr char kQzoneRoute[] = "route.store.qq.com"; // storage route service
inline constexpr char kQzoneRawUpload[] = "r.photo.store.qq.com";
inline constexpr char kQzoneShortPhoto[] = ".photo.qq.com";  // in route values...
inline constexpr char kQzonePhoto[] = ".photo.qzone.qq.com"; // ...becomes this
inline constexpr char kQzoneStatic[] = "qzs.qq.com";         // mood application page
inline constexpr char kQzoneMood[] = "taotao.qq.com";        // mood list service
inline constexpr char kQqGroupPhoto[] = "u.photo.qzone.qq.com";
inline constexpr char kQqGroup[] = "qun.qzone.qq.com";

// Tencent Weibo
inline constexpr char kTencentWeibo[] = "t.qq.com";
inline constexpr char kTencentWeiboApi[] = "api.t.qq.com";

// Baidu albums and Tieba
inline constexpr char kBaiduAlbum[] = "xiangce.baidu.com";  // album service: user pages, lists
inline constexpr char kTieba[] = "tieba.baidu.com";         // forums, forum albums, threads
inline constexpr char kBaiduPicture[] = "imgsrc.baidu.com"; // full-size forum pictures

// NetEase photo and Lofter
inline constexpr char kNeteasePhoto[] = "photo.163.com";          // pages, album-data service
inline constexpr char kNeteaseWorks[] = "pp.163.com";             // <user>.pp.163.com: works
inline constexpr char kNeteaseOldPicture[] = "bimg.126.net";      // pictures under /photo/
inline constexpr char kNeteasePicture[] = "ph.126.net";           // all other pictures
inline constexpr char kNeteaseDefaultPicture[] = "b.bst.126.net"; // stand-in album covers
inline constexpr char kLofter[] = "www.lofter.com";               // Referer of the archive call

// Renren and Topit
inline constexpr char kRenrenHome[] = "www.renren.com";    // users' pages by profile name
inline constexpr char kRenrenPhoto[] = "photo.renren.com"; // album lists, albums, pictures
inline constexpr char kRenrenPage[] = "page.renren.com";   // public pages
inline constexpr char kRenrenSite[] = "zhan.renren.com";   // Renren sites and their posts
inline constexpr char kTopit[] = "www.topit.me";           // users, albums, picture pages

// Sina blog and Weibo
inline constexpr char kSinaBlogPhoto[] = "photo.blog.sina.com.cn"; // blog photo categories
inline constexpr char kWeibo[] = "weibo.com";
// Weibo's picture hosts are numbered: "wx1.sinaimg.cn" to "wx3.sinaimg.cn".
inline constexpr char kWeiboImagePrefix[] = "wx";
inline constexpr char kWeiboImageDomain[] = ".sinaimg.cn";

// POCO
inline constexpr char kPocoSite[] = "www.poco.cn";    // work pages, user pages
inline constexpr char kPocoApi[] = "web-api.poco.cn"; // the signed works-list interface

// Yupoo
inline constexpr char kYupooDomain[] = "yupoo.com";   // users' classic hosts end in it
inline constexpr char kYupooMain[] = "www.yupoo.com"; // classic pages
inline constexpr char kYupooVSite[] = "v.yupoo.com";  // classic v-site and its users' hosts
inline constexpr char kYupooNew[] = "x.yupoo.com";    // new-style pages and its users' hosts

// Duitang, Huaban and 51
inline constexpr char kDuitangDomain[] = "duitang.com"; // how the list fetch knows Duitang input
inline constexpr char kDuitang[] = "www.duitang.com";   // user and album pages, the JSON interface
inline constexpr char kHuabanDomain[] = "huaban.com";   // boards; "<bucket>.huaban.com" pictures
inline constexpr char kHuabanApi[] = "api.huaban.com";  // the pin-list interface of the boards
inline constexpr char k51Home[] = "home.51.com";        // users' album lists, albums, data views

// ZOL albums, PChome and Moko
inline constexpr char kZolPhoto[] = "my.zol.com.cn";          // users' album lists and albums
inline constexpr char kZolProduct[] = "detail.zol.com.cn";    // product pages (the shop family)
inline constexpr char kPchomePhoto[] = "photo.pchome.com.tw"; // albums, pictures, photo pages
inline constexpr char kDoubanDomain[] = "douban.com";         // shares site 10 with PChome
inline constexpr char kMoko[] = "www.moko.cc";                // post lists, posts
inline constexpr char kMokoDomain[] = "moko.cc";              // users' addresses end in it

// Babytree, PConline and Hupu
inline constexpr char kBabytreeHome[] = "home.babytree.com";   // users' album lists, current form
inline constexpr char kBabytreeMain[] = "www.babytree.com";    // the older user pages and photo pages
inline constexpr char kPconlinePhoto[] = "dp.pconline.com.cn"; // users' photo lists and albums
inline constexpr char kHupuDomain[] = "hupu.com";              // user addresses end in it
inline constexpr char kHupuSpace[] = "my.hupu.com";            // personal spaces: albums, photos

// Shop items
inline constexpr char kAliExpressDomain[] = "aliexpress.com"; // item pages on www. and the country hosts
inline constexpr char kAlibabaDomain[] = "alibaba.com";       // international item pages (product-detail)
inline constexpr char k1688Domain[] = "1688.com";             // offer pages on detail.1688.com, shops
inline constexpr char kJdItem[] = "item.jd.com";              // JD item pages, "<sku>.html"

// Instagram, Douban and WeChat-business albums
inline constexpr char kInstagramDomain[] = "instagram.com"; // how the list fetch knows Instagram input
inline constexpr char kInstagram[] = "www.instagram.com";   // the GraphQL query interface
inline constexpr char kDoubanFilm[] = "movie.douban.com";   // film photos (Douban albums use kDoubanDomain)
// The WeChat-business album interface is asked on the host of the typed shop
// address, so no host of its own is listed here.

} // namespace hosts
