// The window's menu commands. The numbers are those the settings and the
// menus have always used, so older notes and tests still match them.
#pragma once

enum MenuCommand : int {
    // Help pages.
    CMD_HELP_FEEDBACK = 32772,
    CMD_HELP_CONSULT = 32773,
    CMD_HELP_GUIDE = 32806,
    CMD_HELP_FILE_TOOLS = 32807,
    CMD_ABOUT = 32775,

    // Option bits of the current site's naming rule.
    CMD_OPT_SKIP_EARLIER = 32774,
    CMD_OPT_YUPOO_BIG = 32776,
    CMD_OPT_FIX_ORDER = 32799,
    CMD_OPT_FIX_FORMAT = 32800,
    CMD_OPT_LIST_ONLY = 32802,
    CMD_OPT_NAME_FILE = 32804,
    CMD_OPT_MAIN_PICS_ONLY = 32808,
    CMD_OPT_OPEN_FOLDER = 32812,
    CMD_OPT_DESC_PICS_ONLY = 32814,

    // Settings dialogs.
    CMD_DOWNLOAD_SETTINGS = 32778,
    CMD_NAME_SETTINGS = 32779,

    // Download lists.
    CMD_EXPORT_DOWNLOAD_LIST = 32809,
    CMD_EXPORT_THUNDER_LIST = 32810,
    CMD_IMPORT_DOWNLOAD_LIST = 32811,

    // Logins: each site's own are in its family's descriptor.
    CMD_LOGIN_JD = 32780,
    CMD_LOGIN_QZONE = 32781,
    CMD_LOGIN_TENCENT_WEIBO = 32782,
    CMD_LOGIN_BAIDU = 32789,
    CMD_LOGIN_WECHAT_SHOP = 32790,
    CMD_LOGIN_RENREN = 32791,
    CMD_LOGIN_YUPOO = 32792,
    CMD_LOGIN_MOKO = 32793,
    CMD_LOGIN_WEIBO = 32794,
    CMD_LOGIN_CUSTOM = 32795,
    CMD_LOGIN_MODE_1 = 32796,
    CMD_LOGIN_MODE_2 = 32797,
    CMD_LOGIN_TAOBAO = 32803,
    CMD_LOGIN_HUABAN = 32813,
    CMD_LOGIN_HUPU = 32815,
    CMD_LOGIN_INSTAGRAM = 32817,

    // Cookies to and from other programs.
    CMD_COOKIES_IMPORT = 32820,
    CMD_COOKIES_EXPORT = 32821,
    CMD_COOKIES_FROM_BROWSER = 32824,
    // The proxy and aria2 settings, and handing the ticked albums to aria2.
    CMD_CONNECTION_SETTINGS = 32822,
    CMD_SEND_TO_ARIA2 = 32823,
    CMD_EXPORT_ARIA2_LIST = 32825,
};
