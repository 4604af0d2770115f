// The QQ group service's list replies as the fixture server gives them to
// the window and gleaner-cli tests: where they are asked for and the JSON
// of one album or photo entry.
#pragma once

#include <string>

namespace fixture {

inline constexpr char kGroupHost[] = "h5.qzone.qq.com";
inline constexpr char kGroupAlbumsPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2";
inline constexpr char kGroupPhotosPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2";

// One album of an album list page, with its trailing comma. cover is
// written as the site escapes it ("http:\/\/...").
inline std::string GroupAlbumJson(const std::string &id, const std::string &title, int count,
                                  const std::string &cover = "")
{
    return R"({"coverurl" : ")" + cover + R"(", "createtime" : "2015-01-02 10:20:30", "id" : ")" + id
           + R"(", "title" : ")" + title + R"(", "photocnt" : )" + std::to_string(count) + ", \"x\" : 0},";
}

// One photo of a photo list page, with its trailing comma; url escaped as
// the site does.
inline std::string GroupPhotoJson(const std::string &url, const std::string &name)
{
    return R"({"bheight" : 1, "rawurl" : ")" + url + R"(", "name" : ")" + name + R"(", "desc" : ""},)";
}

} // namespace fixture
