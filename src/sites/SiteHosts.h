// Every public host name the site adapters talk to, in one place. Adapters
// build the real addresses from these; tests redirect only the connection.
#pragma once

namespace hosts {

// QQ Zone
inline constexpr char kQzoneUser[] = "user.qzone.qq.com";    // home pages, album lists
inline constexpr char kQzoneMain[] = "qzone.qq.com";         // login cookies
inline constexpr char kQzoneMobile[] = "h5.qzone.qq.com";    // proxy of the picture lists
inline constexpr char kQzoneRoute[] = "route.store.qq.com";  // storage route service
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
// (hosts of this family go here)

// NetEase photo and Lofter
// (hosts of this family go here)

// Renren and Topit
// (hosts of this family go here)

// Sina blog and Weibo
// (hosts of this family go here)

// POCO
// (hosts of this family go here)

// Yupoo
// (hosts of this family go here)

} // namespace hosts
