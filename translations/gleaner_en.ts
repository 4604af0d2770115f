<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>1688</name>
    <message>
        <source>获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>Reading the item failed (2). Please send the file log.err in the program folder to the developers so that it can be fixed.</translation>
    </message>
    <message>
        <source>没有获取到1688商品。请输入商品详情页的网址(网址里含有“/offer/”)，店铺首页和商品列表页不能直接下载。</source>
        <translation>No 1688 item was found. Enter the address of an item page (it contains &quot;/offer/&quot;); shop home pages and item lists cannot be downloaded directly.</translation>
    </message>
</context>
<context>
    <name>AccessKinds</name>
    <message>
        <source>加密相册</source>
        <translation>Password-protected</translation>
    </message>
    <message>
        <source>私密相册</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>好友可见</source>
        <translation>Friends only</translation>
    </message>
</context>
<context>
    <name>Alibaba</name>
    <message>
        <source>阿里巴巴国际站</source>
        <translation>Alibaba.com</translation>
    </message>
</context>
<context>
    <name>BaiduAlbum</name>
    <message>
        <source>为非公开相册,是否进行验证？

验证成功后请手动关闭验证框</source>
        <translation>This album is not public. Verify now?

Close the verification window yourself once the verification has succeeded.</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 岚雀多功能图集收藏家</source>
        <translation>About Gleaner</translation>
    </message>
    <message>
        <source>岚雀多功能图集收藏家</source>
        <translation>Gleaner</translation>
    </message>
    <message>
        <source>版本号：24.12.19.01</source>
        <translation>Version: 24.12.19.01</translation>
    </message>
    <message>
        <source>把网络相册整本收进自己的文件夹。</source>
        <translation>Brings whole online albums into your own folders.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAlbumGridModel</name>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>数量未知</source>
        <translation>count unknown</translation>
    </message>
    <message>
        <source>%1 张</source>
        <translation>%1 pictures</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>CDlgBrowserImport</name>
    <message>
        <source>从浏览器导入登录</source>
        <translation>Import login from a browser</translation>
    </message>
    <message>
        <source>选择要导入cookie的浏览器配置（请先在浏览器里登录）：</source>
        <translation>Choose the browser profile to import cookies from (log in with that browser first):</translation>
    </message>
</context>
<context>
    <name>CDlgConnectionSet</name>
    <message>
        <source>网络设置</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>代理（空为不用）：</source>
        <translation>Proxy (empty for none):</translation>
    </message>
    <message>
        <source>http://127.0.0.1:8080 或 socks5h://127.0.0.1:1080</source>
        <translation>http://127.0.0.1:8080 or socks5h://127.0.0.1:1080</translation>
    </message>
    <message>
        <source>aria2 RPC地址：</source>
        <translation>aria2 RPC address:</translation>
    </message>
    <message>
        <source>aria2 密钥：</source>
        <translation>aria2 secret:</translation>
    </message>
    <message>
        <source>aria2的地址应写作 http://主机:6800/jsonrpc</source>
        <translation>Write the aria2 address as http://host:6800/jsonrpc</translation>
    </message>
</context>
<context>
    <name>CDlgDownSet</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>Download parameters</translation>
    </message>
    <message>
        <source>线程数(1~15)：</source>
        <translation>Threads (1-15):</translation>
    </message>
    <message>
        <source>超时(S, 10~3600)：</source>
        <translation>Time-out (s, 10-3600):</translation>
    </message>
    <message>
        <source>图片最小值(K)：</source>
        <translation>Smallest picture (KB):</translation>
    </message>
    <message>
        <source>图片最大值(K)：</source>
        <translation>Largest picture (KB):</translation>
    </message>
    <message>
        <source>参数错误：%1须是 %2~%3 之间的整数</source>
        <translation>Wrong value: %1 must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>线程数</source>
        <translation>threads</translation>
    </message>
    <message>
        <source>超时（秒）</source>
        <translation>time-out (seconds)</translation>
    </message>
    <message>
        <source>图片最小值（K）</source>
        <translation>smallest picture (KB)</translation>
    </message>
    <message>
        <source>图片最大值（K）</source>
        <translation>largest picture (KB)</translation>
    </message>
    <message>
        <source>参数错误：图片最小值不能大于图片最大值（最大值为 0 或空表示不限）</source>
        <translation>Wrong value: the smallest picture cannot be larger than the largest (a largest of 0 or empty means no limit)</translation>
    </message>
</context>
<context>
    <name>CDlgFind</name>
    <message>
        <source>相册搜索</source>
        <translation>Find albums</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation>Whole cell</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>CDlgJobReport</name>
    <message>
        <source>下载结果</source>
        <translation>Download result</translation>
    </message>
    <message>
        <source>相册</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>重试失败的图片</source>
        <translation>Retry failed pictures</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>列出图片失败：%1</source>
        <translation>Listing the pictures failed: %1</translation>
    </message>
    <message>
        <source>没有列出图片</source>
        <translation>No pictures were listed</translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation>Download finished</translation>
    </message>
    <message>
        <source>下载已停止</source>
        <translation>Download stopped</translation>
    </message>
    <message>
        <source>下载已中止（%1）</source>
        <translation>Download ended early (%1)</translation>
    </message>
    <message>
        <source>%1：保存 %2 张</source>
        <translation>%1: %2 saved</translation>
    </message>
    <message>
        <source>，失败 %1 张</source>
        <translation>, %1 failed</translation>
    </message>
    <message>
        <source>，跳过 %1 张（已下载过）</source>
        <translation>, %1 skipped (downloaded before)</translation>
    </message>
</context>
<context>
    <name>CDlgSaveSet</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File names</translation>
    </message>
    <message>
        <source>多个用 | 分隔</source>
        <translation>Separate several with |</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>with</translation>
    </message>
    <message>
        <source>相册路径(相册名)</source>
        <translation>Album folder (album name)</translation>
    </message>
    <message>
        <source>相册名</source>
        <translation>Album name</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;help&quot;&gt;前后缀说明&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;help&quot;&gt;About prefixes and suffixes&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>CDlgSubscriptions</name>
    <message>
        <source>订阅</source>
        <translation>Subscriptions</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>网站</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>保存路径</source>
        <translation>Save folder</translation>
    </message>
    <message>
        <source>上次更新</source>
        <translation>Last update</translation>
    </message>
    <message>
        <source>新图片</source>
        <translation>New pictures</translation>
    </message>
    <message>
        <source>更新(&amp;U)</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>全部更新(&amp;A)</source>
        <translation>Update &amp;all</translation>
    </message>
    <message>
        <source>重命名(&amp;R)</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>从未</source>
        <translation>never</translation>
    </message>
    <message>
        <source>重命名订阅</source>
        <translation>Rename subscription</translation>
    </message>
    <message>
        <source>新名称：</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>删除订阅</source>
        <translation>Delete subscriptions</translation>
    </message>
    <message>
        <source>确定删除%1个订阅吗？已下载的图片不会删除。</source>
        <translation>Delete %1 subscription(s)? Pictures already downloaded are kept.</translation>
    </message>
</context>
<context>
    <name>CDlgWeb</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>网址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>图集收藏家</source>
        <translation>Album Collector</translation>
    </message>
</context>
<context>
    <name>CDlgWebOpen</name>
    <message>
        <source>登录成功后请将该登录窗口关闭，如果没有看到登录的地方，可将该窗口最大化</source>
        <translation>Close this login window once you have logged in. If you see no place to log in, maximize the window.</translation>
    </message>
</context>
<context>
    <name>CGleanerDlg</name>
    <message>
        <source>电脑上没有查找到Edge浏览器，部分功能将受限制</source>
        <translation>No embedded browser was found on this computer; some functions are limited.</translation>
    </message>
    <message>
        <source>岚雀多功能图集收藏家</source>
        <translation>Gleaner</translation>
    </message>
    <message>
        <source>提示：输入QQ号或相册主页网址，点“获取相册”，勾选相册后点“下载”。</source>
        <translation>Tip: enter a QQ number or the address of an album page, press &quot;Get albums&quot;, tick albums and press &quot;Download&quot;.</translation>
    </message>
    <message>
        <source>岚雀正在启动，请稍候……

按 Esc 键可退出。</source>
        <translation>Gleaner is starting, please wait...

Press Esc to quit.</translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation>Albums</translation>
    </message>
    <message>
        <source>获取相册</source>
        <translation>Get albums</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存路径：</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>预览图</source>
        <translation>Covers</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>程序有更新</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>项目主页与问题反馈</source>
        <translation>Project page and feedback</translation>
    </message>
    <message>
        <source>%v/%m 张</source>
        <translation>%v/%m pictures</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>发现新版本，即将打开下载页面。</source>
        <translation>A new version is available; its download page opens now.</translation>
    </message>
    <message>
        <source>请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册</source>
        <translation>Enter a QQ number, user name or album address in the input box first, then press &quot;Get albums&quot;</translation>
    </message>
    <message>
        <source>程序不认识这个网址所在的网站（%1）。
仍按“%2”获取吗？</source>
        <translation>The program does not know the site of this address (%1).
Get it as &quot;%2&quot; anyway?</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>(共%1个)</source>
        <translation> (%1 in all)</translation>
    </message>
    <message>
        <source>  已选 %1 个相册</source>
        <translation>  %1 selected</translation>
    </message>
    <message>
        <source>此导出为导出表格内容，如需下载图片，请点击右上角的 下载 按钮。</source>
        <translation>This exports the table. To download the pictures, press the Download button at the top right.</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>是否导出相册网址?</source>
        <translation>Export the album addresses too?</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>请选择文件保存目录：</source>
        <translation>Choose the folder to save into:</translation>
    </message>
    <message>
        <source>正在下载，确定要退出吗？</source>
        <translation>A download is running. Quit anyway?</translation>
    </message>
    <message>
        <source>正在获取相册列表，确定要退出吗？</source>
        <translation>The album list is being fetched. Quit anyway?</translation>
    </message>
    <message>
        <source>终止获取</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>终止下载</source>
        <translation>Stop download</translation>
    </message>
    <message>
        <source>第%1/%2个相册  %v/%m 张</source>
        <translation>Album %1/%2  %v/%m pictures</translation>
    </message>
    <message>
        <source>修正图片格式</source>
        <translation>Fix picture formats</translation>
    </message>
    <message>
        <source>修正图片顺序</source>
        <translation>Fix picture order</translation>
    </message>
    <message>
        <source>生成图片原始名文件</source>
        <translation>Write a file of original picture names</translation>
    </message>
    <message>
        <source>只生成迅雷下载列表</source>
        <translation>Only write a Thunder download list</translation>
    </message>
    <message>
        <source>下载完成后打开保存路径</source>
        <translation>Open the save folder when done</translation>
    </message>
    <message>
        <source>不下载以前下载过的图片</source>
        <translation>Skip pictures downloaded before</translation>
    </message>
    <message>
        <source>又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）</source>
        <translation>Yupoo: download large pictures (unticked: originals, which is slower)</translation>
    </message>
    <message>
        <source>只下载宝贝(商品)主图</source>
        <translation>Only the main pictures of items</translation>
    </message>
    <message>
        <source>只下载宝贝(商品)描述里的图片</source>
        <translation>Only the pictures in item descriptions</translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation>File tools</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>软件咨询</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>问题反馈</source>
        <translation>Report a problem</translation>
    </message>
    <message>
        <source>登录(&amp;L)</source>
        <translation>&amp;Login</translation>
    </message>
    <message>
        <source>登录方式1（如果登录失败，可勾选该项后再登录）</source>
        <translation>Login method 1 (tick this if logging in fails, then log in again)</translation>
    </message>
    <message>
        <source>登录方式2</source>
        <translation>Login method 2</translation>
    </message>
    <message>
        <source>设置(&amp;T)</source>
        <translation>Se&amp;ttings</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>Download parameters</translation>
    </message>
    <message>
        <source>文件名设置</source>
        <translation>File names</translation>
    </message>
    <message>
        <source>下载列表(&amp;D)</source>
        <translation>&amp;Download lists</translation>
    </message>
    <message>
        <source>导入下载文件并开始下载</source>
        <translation>Import a download file and start</translation>
    </message>
    <message>
        <source>导出下载文件</source>
        <translation>Export a download file</translation>
    </message>
    <message>
        <source>导出迅雷下载列表</source>
        <translation>Export a Thunder download list</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>About</translation>
    </message>
    <message>
        <source>下载文件里没有可以下载的网址，或者正在下载。</source>
        <translation>The download file holds no address to download, or a download is running.</translation>
    </message>
    <message>
        <source>没有可导出的网址，或者文件无法写入：%1</source>
        <translation>There is no address to export, or the file cannot be written: %1</translation>
    </message>
    <message>
        <source>导入cookies.txt</source>
        <translation>Import cookies.txt</translation>
    </message>
    <message>
        <source>导出cookies.txt</source>
        <translation>Export cookies.txt</translation>
    </message>
    <message>
        <source>从浏览器导入登录</source>
        <translation>Import login from a browser</translation>
    </message>
    <message>
        <source>网络设置（代理、aria2）</source>
        <translation>Network settings (proxy, aria2)</translation>
    </message>
    <message>
        <source>导出aria2下载列表</source>
        <translation>Export an aria2 download list</translation>
    </message>
    <message>
        <source>发送到aria2</source>
        <translation>Send to aria2</translation>
    </message>
    <message>
        <source>没有找到Firefox、Chromium或Chrome的浏览器配置。</source>
        <translation>No Firefox, Chromium or Chrome profile was found.</translation>
    </message>
    <message>
        <source>已从%1导入%2个cookie</source>
        <translation>Imported %2 cookie(s) from %1</translation>
    </message>
    <message>
        <source>cookie未能保存：%1</source>
        <translation>The cookies could not be saved: %1</translation>
    </message>
    <message>
        <source>
未能读取：</source>
        <translation>
Could not read: </translation>
    </message>
    <message>
        <source>网络设置未能保存：%1</source>
        <translation>The network settings could not be saved: %1</translation>
    </message>
    <message>
        <source>请先在“设置”菜单的“网络设置”里填写aria2的RPC地址。</source>
        <translation>Enter the aria2 RPC address under &quot;Settings&quot; &gt; &quot;Network settings&quot; first.</translation>
    </message>
    <message>
        <source>正在获取或下载，请等它结束后再发送。</source>
        <translation>A fetch or download is running; send when it has ended.</translation>
    </message>
    <message>
        <source>已发送%1张图片到aria2，%2张失败</source>
        <translation>Sent %1 picture(s) to aria2, %2 failed</translation>
    </message>
    <message>
        <source>无法读取文件：%1（%2）</source>
        <translation>Cannot read the file: %1 (%2)</translation>
    </message>
    <message>
        <source>还没有任何cookie可以导出，请先登录。</source>
        <translation>There are no cookies to export yet; log in first.</translation>
    </message>
    <message>
        <source>已导出%1个cookie到：%2</source>
        <translation>Exported %1 cookie(s) to: %2</translation>
    </message>
    <message>
        <source>已导入%1个cookie</source>
        <translation>Imported %1 cookie(s)</translation>
    </message>
    <message>
        <source>，%1个已过期</source>
        <translation>, %1 expired</translation>
    </message>
    <message>
        <source>第%1行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>。以下各行不是cookie，未导入：
</source>
        <translation>. These lines are not cookies and were not imported:
</translation>
    </message>
</context>
<context>
    <name>CGleanerEngine</name>
    <message>
        <source>图片库出错：%1</source>
        <translation>Picture library error: %1</translation>
    </message>
    <message>
        <source>无法写入相册信息：%1</source>
        <translation>Cannot write the album information: %1</translation>
    </message>
    <message>
        <source>请先设置保存路径</source>
        <translation>Set the save folder first</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
    <message>
        <source>请检测设置的保存路径是否有误</source>
        <translation>Check that the save folder is right</translation>
    </message>
    <message>
        <source>下载已终止。是否下载已经获取到的%1张图片？</source>
        <translation>The listing was stopped. Download the %1 pictures found so far?</translation>
    </message>
    <message>
        <source>已开始下载图片</source>
        <translation>Downloading pictures</translation>
    </message>
    <message>
        <source>保存图片失败，下载已停止：%1</source>
        <translation>Saving a picture failed, the download stopped: %1</translation>
    </message>
    <message>
        <source>请先在相册列表里勾选要下载的相册</source>
        <translation>Tick the albums to download in the album list first</translation>
    </message>
    <message>
        <source>正在下载第%1/%2个图集</source>
        <translation>Downloading album %1/%2</translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation>Download finished</translation>
    </message>
    <message>
        <source>无法读取下载文件：%1</source>
        <translation>Cannot read the download file: %1</translation>
    </message>
    <message>
        <source>下载文件第%1行不是网址，已跳过</source>
        <translation>Line(s) %1 of the download file are not addresses and were skipped</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>下载文件里没有网址：%1</source>
        <translation>The download file holds no address: %1</translation>
    </message>
    <message>
        <source>请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册</source>
        <translation>Enter a QQ number, user name or album address in the input box first, then press &quot;Get albums&quot;</translation>
    </message>
    <message>
        <source>请输入对方相册主页的网址（以http://或https://开头），再点获取相册</source>
        <translation>Enter the address of the album page (starting with http:// or https://), then press &quot;Get albums&quot;</translation>
    </message>
    <message>
        <source>获取相册列表失败：%1</source>
        <translation>Getting the album list failed: %1</translation>
    </message>
    <message>
        <source>正在获取相册列表，请稍等...</source>
        <translation>Getting the album list, please wait...</translation>
    </message>
    <message>
        <source>获取相册列表完成，共%1个</source>
        <translation>Album list complete: %1 albums</translation>
    </message>
    <message>
        <source>已获取到%1张图片信息</source>
        <translation>Found %1 pictures</translation>
    </message>
    <message>
        <source>已下载%1/%2......</source>
        <translation>Downloaded %1/%2...</translation>
    </message>
</context>
<context>
    <name>CMyGridCtrl</name>
    <message>
        <source>关键字不能为空</source>
        <translation>The keyword cannot be empty</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
</context>
<context>
    <name>Douban</name>
    <message>
        <source>请输入豆瓣相册或电影图片的网址（网址里要有/photos），例如：<byte value="xd"/>
https://www.douban.com/photos/album/12345678/<byte value="xd"/>
https://movie.douban.com/subject/1234567/photos?type=S</source>
        <translation>Enter the address of a Douban album or film pictures (it must contain /photos), for example:<byte value="xd"/>
https://www.douban.com/photos/album/12345678/<byte value="xd"/>
https://movie.douban.com/subject/1234567/photos?type=S</translation>
    </message>
    <message>
        <source>没有从这个网页读到豆瓣相册，请确认网址是相册或电影图片页的网址，并且在浏览器里能打开</source>
        <translation>No Douban album was read from this page. Check that the address is an album or film picture page and that it opens in a browser.</translation>
    </message>
</context>
<context>
    <name>Duitang</name>
    <message>
        <source>没有找到堆糖用户，请输入堆糖用户主页或专辑的网址，例如：<byte value="xd"/>
https://www.duitang.com/people/?user_id=12345678<byte value="xd"/>
https://www.duitang.com/album/?id=12345678</source>
        <translation>No Duitang user was found. Enter the address of a Duitang user page or album, for example:<byte value="xd"/>
https://www.duitang.com/people/?user_id=12345678<byte value="xd"/>
https://www.duitang.com/album/?id=12345678</translation>
    </message>
</context>
<context>
    <name>Huaban</name>
    <message>
        <source>请输入花瓣画板的网址（网址里要有/boards/），例如：<byte value="xd"/>
https://huaban.com/boards/12345678/<byte value="xd"/>
<byte value="xd"/>
打开要下载的画板，复制浏览器地址栏里的网址即可</source>
        <translation>Enter the address of a Huaban board (it must contain /boards/), for example:<byte value="xd"/>
https://huaban.com/boards/12345678/<byte value="xd"/>
<byte value="xd"/>
Open the board in a browser and copy the address from its address bar.</translation>
    </message>
</context>
<context>
    <name>Hupu</name>
    <message>
        <source>请先在登录菜单里登录虎扑帐号后重试(登录时勾上下次自动登录)

如果登录菜单里不能登录，请在IE里登录</source>
        <translation>Log in to your Hupu account from the login menu first and try again (tick &quot;log in automatically next time&quot;).

If logging in from the login menu fails, log in with a web browser.</translation>
    </message>
    <message>
        <source>请先在IE里输入密码后，再下载</source>
        <translation>Enter the password in a web browser first, then download</translation>
    </message>
</context>
<context>
    <name>Jd</name>
    <message>
        <source>请输入京东商品详情页的网址，例如 https://item.jd.com/商品编号.html ，然后再点获取相册</source>
        <translation>Enter the address of a JD item page, such as https://item.jd.com/ITEM-NUMBER.html, then press &quot;Get albums&quot;</translation>
    </message>
    <message>
        <source>京东</source>
        <translation>JD</translation>
    </message>
</context>
<context>
    <name>Lofter</name>
    <message>
        <source>输入的网址不是LOFTER博客的网址，请输入博客首页或文章的网址后重新获取</source>
        <translation>This is not a LOFTER blog address. Enter the address of the blog home page or a post and get the albums again.</translation>
    </message>
    <message>
        <source>没有找到该LOFTER博客的编号，请确认网址无误后重新获取</source>
        <translation>The number of this LOFTER blog was not found. Check the address and get the albums again.</translation>
    </message>
</context>
<context>
    <name>LoginMenu</name>
    <message>
        <source>百度</source>
        <translation>Baidu</translation>
    </message>
    <message>
        <source>花瓣网</source>
        <translation>Huaban</translation>
    </message>
    <message>
        <source>虎扑</source>
        <translation>Hupu</translation>
    </message>
    <message>
        <source>Instagram</source>
        <translation>Instagram</translation>
    </message>
    <message>
        <source>京东(jd.com)</source>
        <translation>JD (jd.com)</translation>
    </message>
    <message>
        <source>美空</source>
        <translation>Moko</translation>
    </message>
    <message>
        <source>QQ空间/QQ群</source>
        <translation>QQ Zone/QQ groups</translation>
    </message>
    <message>
        <source>腾讯微博（登录时勾上下次自动登录）</source>
        <translation>Tencent Weibo (tick &quot;log in automatically next time&quot;)</translation>
    </message>
    <message>
        <source>人人</source>
        <translation>Renren</translation>
    </message>
    <message>
        <source>新浪微博（登录时勾上下次自动登录）</source>
        <translation>Sina Weibo (tick &quot;log in automatically next time&quot;)</translation>
    </message>
    <message>
        <source>淘宝（Taobao）</source>
        <translation>Taobao</translation>
    </message>
    <message>
        <source>微商相册</source>
        <translation>WeChat business albums</translation>
    </message>
    <message>
        <source>又拍（下载器没弹窗提示你登录，就不要在这里登录）</source>
        <translation>Yupoo (only when the program asks you to log in)</translation>
    </message>
    <message>
        <source>自定义登录</source>
        <translation>Custom login</translation>
    </message>
</context>
<context>
    <name>Netease</name>
    <message>
        <source>输入网址有误，应该输入相册网址或首页网址</source>
        <translation>Wrong address: enter an album address or a home page address</translation>
    </message>
    <message>
        <source>该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载</source>
        <translation>This album is not public. If it is private, log in to the account and get the album list again to download it.</translation>
    </message>
    <message>
        <source>为非公开相册,是否进行验证？

验证成功后请手动关闭验证框</source>
        <translation>This album is not public. Verify now?

Close the verification window yourself once the verification has succeeded.</translation>
    </message>
</context>
<context>
    <name>QqGroup</name>
    <message>
        <source>没有获取到相册，可按以下步骤操作：

1、你哪个号加入了你要下载的QQ群，就先在下载器的登录菜单里登录那个QQ号

2、输入你要下载的QQ群号后，点获取相册列表</source>
        <translation>No albums were found. Try this:

1. Log in, from the login menu, with the QQ number that is a member of the group

2. Enter the group number and get the album list</translation>
    </message>
</context>
<context>
    <name>Qzone</name>
    <message>
        <source>QQ空间相册错误1</source>
        <translation>QQ Zone album error 1</translation>
    </message>
    <message>
        <source>加密或非公开空间，是否进行身份验证?
(验证成功后请重新获取相册列表)</source>
        <translation>This space is protected or not public. Verify your identity?
(Get the album list again after verifying)</translation>
    </message>
    <message>
        <source>加密相册，是否输入密码？</source>
        <translation>Password-protected album. Enter the password?</translation>
    </message>
    <message>
        <source>没有获取到相册，原因如下：

1、该空间需要登录QQ号后才能查看，你哪个号能进入他的空间，就先在下载器的登录菜单里登录了那个号后再点获取相册

2、下载QQ空间相册请直接输入QQ号进行下载</source>
        <translation>No albums were found, because:

1. This space can only be seen after logging in: log in, from the login menu, with a QQ number that can enter it, then get the albums

2. For QQ Zone albums, enter the QQ number itself</translation>
    </message>
    <message>
        <source>请先在下载器的登录菜单里登录QQ号后再下载说说里的图片</source>
        <translation>Log in with a QQ number from the login menu before downloading the pictures of moods</translation>
    </message>
    <message>
        <source>请直接输入QQ号进行下载</source>
        <translation>Enter the QQ number itself to download</translation>
    </message>
</context>
<context>
    <name>RemoteConfig</name>
    <message>
        <source>岚雀 版本号：%1	Srv Info:%2_%3</source>
        <translation>Gleaner version %1	Srv Info:%2_%3</translation>
    </message>
</context>
<context>
    <name>Renren</name>
    <message>
        <source>错误原因：
1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)
2.你没有该相册的访问权限.</source>
        <translation>Possible reasons:
1. You are not logged in to your Renren account (log in from the login menu and tick &quot;log in automatically next time&quot;)
2. You have no access to this album.</translation>
    </message>
    <message>
        <source>1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取</source>
        <translation>No albums were found. Log in to a Renren account from the login menu (tick &quot;log in automatically next time&quot;) and get the albums again.</translation>
    </message>
    <message>
        <source>加密相册,是否输入密码</source>
        <translation>Password-protected album. Enter the password?</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>等共 %1 项</source>
        <translation>and more, %1 in all</translation>
    </message>
    <message>
        <source>设置文件已损坏：%1
已恢复为默认值：%2
</source>
        <translation>The settings file is damaged: %1
Reset to defaults: %2
</translation>
    </message>
    <message>
        <source>无法另存原文件，原文件保持不变。</source>
        <translation>The original file could not be copied aside; it is left as it was.</translation>
    </message>
    <message>
        <source>原文件已另存为：%1</source>
        <translation>The original file was saved as: %1</translation>
    </message>
    <message>
        <source>无法读取设置文件：%1（%2）
本次使用默认设置，原文件保持不变。</source>
        <translation>Cannot read the settings file: %1 (%2)
Default settings are used this time; the file is left as it was.</translation>
    </message>
    <message>
        <source>文件长度不是 %1 字节</source>
        <translation>the file is not %1 bytes long</translation>
    </message>
    <message>
        <source>站点 %1 的</source>
        <translation>site %1: </translation>
    </message>
    <message>
        <source>线程数</source>
        <translation>threads</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>time-out</translation>
    </message>
    <message>
        <source>图片大小范围</source>
        <translation>picture size range</translation>
    </message>
    <message>
        <source>文件名前缀</source>
        <translation>file name prefix</translation>
    </message>
    <message>
        <source>文件名后缀</source>
        <translation>file name suffix</translation>
    </message>
    <message>
        <source>替换文字</source>
        <translation>replaced text</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>with</translation>
    </message>
    <message>
        <source>相册名前缀</source>
        <translation>album name prefix</translation>
    </message>
    <message>
        <source>相册名后缀</source>
        <translation>album name suffix</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>options</translation>
    </message>
    <message>
        <source>文件名来源</source>
        <translation>file name source</translation>
    </message>
    <message>
        <source>相册文件夹</source>
        <translation>album folder</translation>
    </message>
    <message>
        <source>输入记录 %1</source>
        <translation>input history %1</translation>
    </message>
    <message>
        <source>保存路径记录 %1</source>
        <translation>save folder history %1</translation>
    </message>
</context>
<context>
    <name>SettingsDialogs</name>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>前缀和后缀会加在图片文件名的前面和后面，扩展名保持不变。
例如图片文件名为“花园.jpg”：
前缀为空、后缀为“_com”时，保存为“花园_com.jpg”；
前缀为“www_”、后缀为“_com”时，保存为“www_花园_com.jpg”。
相册名那里前后缀一样
同时，支持转义字符，当前后缀中含有转义字符时，程序会将转义字符转换为转义字符所表示的字符串
转义字符如下（问号为英文的问号，相册名的转义字符只支持?1,?3,?9）：
?1:相册名称
?2:图片在相册中的序号
?3:相册在列表中的序号(格式为：1,2,3...)
?4:相册在列表中的序号(倒序)
?5:相册创建时间(仅QQ群相册有效)
?6:选中的相册数
?7:总共的相册数(选中的+未选中的)
?9:相册在列表中的序号(格式为：0001,0002,0003...)
?A:图片在相册中的序号(格式为：0001,0002,0003...)</source>
        <translation>The prefix and suffix are put before and after the picture&apos;s file name; the extension stays.
For a picture named &quot;garden.jpg&quot;:
with no prefix and the suffix &quot;_com&quot; it is saved as &quot;garden_com.jpg&quot;;
with the prefix &quot;www_&quot; and the suffix &quot;_com&quot; as &quot;www_garden_com.jpg&quot;.
Album names take prefixes and suffixes the same way.
Prefixes and suffixes may hold escape codes, which the program replaces with what they stand for.
The codes (a plain ASCII question mark; album names take only ?1, ?3 and ?9):
?1: album name
?2: the picture&apos;s number in its album
?3: the album&apos;s number in the list (1, 2, 3...)
?4: the album&apos;s number in the list, counted from the end
?5: the album&apos;s creation time (QQ group albums only)
?6: the number of ticked albums
?7: the number of albums (ticked and unticked)
?9: the album&apos;s number in the list (0001, 0002, 0003...)
?A: the picture&apos;s number in its album (0001, 0002, 0003...)</translation>
    </message>
</context>
<context>
    <name>ShopItems</name>
    <message>
        <source>没有获取到%1商品信息，需要先登录。请在登录菜单里登录%1帐号(登录时勾上下次自动登录)后重新获取</source>
        <translation>No %1 item information was found: a login is needed. Log in to your %1 account from the login menu (tick &quot;log in automatically next time&quot;) and get it again.</translation>
    </message>
    <message>
        <source>无法识别这个%1商品页面，请确认输入的是商品详情页的网址；如果网址正确，可能是网站改版了</source>
        <translation>This %1 item page could not be read. Check that the address is an item page; if it is, the site may have changed.</translation>
    </message>
</context>
<context>
    <name>Sina</name>
    <message>
        <source>没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录</source>
        <translation>No albums were found. Log in to your Sina (Weibo) account from the login menu and try again; tick &quot;log in automatically next time&quot;.</translation>
    </message>
</context>
<context>
    <name>SiteKit</name>
    <message>
        <source>这个网站的页面要在内嵌浏览器里打开，终端版没有浏览器，请用桌面程序 gleaner 下载。</source>
        <translation>The pages of this site open only in the embedded browser, which the terminal version does not have; download with the desktop program gleaner.</translation>
    </message>
</context>
<context>
    <name>SubTypes</name>
    <message>
        <source>QQ空间相册</source>
        <translation>QQ Zone albums</translation>
    </message>
    <message>
        <source>QQ群相册</source>
        <translation>QQ group albums</translation>
    </message>
    <message>
        <source>腾讯微博相册</source>
        <translation>Tencent Weibo albums</translation>
    </message>
</context>
<context>
    <name>SubscriptionUpdater</name>
    <message>
        <source>订阅(&amp;S)</source>
        <translation>&amp;Subscriptions</translation>
    </message>
    <message>
        <source>订阅当前列表(&amp;S)</source>
        <translation>&amp;Subscribe to this list</translation>
    </message>
    <message>
        <source>管理订阅(&amp;M)…</source>
        <translation>&amp;Manage subscriptions...</translation>
    </message>
    <message>
        <source>更新全部订阅(&amp;U)</source>
        <translation>&amp;Update all subscriptions</translation>
    </message>
    <message>
        <source>图片库无法使用：%1</source>
        <translation>The picture library cannot be used: %1</translation>
    </message>
    <message>
        <source>请先获取相册列表，再订阅</source>
        <translation>Get an album list first, then subscribe</translation>
    </message>
    <message>
        <source>请先设置保存路径</source>
        <translation>Set the save folder first</translation>
    </message>
    <message>
        <source>订阅</source>
        <translation>Subscriptions</translation>
    </message>
    <message>
        <source>订阅名称：</source>
        <translation>Subscription name:</translation>
    </message>
    <message>
        <source>已订阅“%1”</source>
        <translation>Subscribed to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>请等当前的获取或下载结束后再更新</source>
        <translation>Wait for the current fetch or download to end, then update</translation>
    </message>
    <message>
        <source>正在更新订阅“%1”</source>
        <translation>Updating subscription &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>Taobao</name>
    <message>
        <source>淘宝</source>
        <translation>Taobao</translation>
    </message>
</context>
<context>
    <name>TencentWeibo</name>
    <message>
        <source>没有获取到相册，可按以下步骤操作：

1、请先在下载器的登录菜单里登录你的腾讯微博帐号(登录时勾上下次自动登录)

2、输入你要下载的那个人的微博主页网址后，点获取相册列表</source>
        <translation>No albums were found. Try this:

1. Log in to your Tencent Weibo account from the login menu (tick &quot;log in automatically next time&quot;)

2. Enter the address of the person&apos;s Weibo home page and get the album list</translation>
    </message>
</context>
<context>
    <name>Yupoo</name>
    <message>
        <source>没有获取到相册，如果你输入的网址正确，可能是因为被杀毒软件阻止了<byte value="xd"/>
<byte value="xd"/>
请按以下步骤操作<byte value="xd"/>
<byte value="xd"/>
1、将下载器添加到杀毒软件信任列表里<byte value="xd"/>
2、重新打开下载器</source>
        <translation>No albums were found. If the address is right, a virus scanner may have blocked the program.<byte value="xd"/>
<byte value="xd"/>
Try this:<byte value="xd"/>
<byte value="xd"/>
1. Add the program to the virus scanner&apos;s trusted list<byte value="xd"/>
2. Start the program again</translation>
    </message>
    <message>
        <source>加密相册,是否输入密码</source>
        <translation>Password-protected album. Enter the password?</translation>
    </message>
    <message>
        <source>请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录</source>
        <translation>Log in to your Yupoo account from the login menu first; tick &quot;log in automatically next time&quot;</translation>
    </message>
</context>
<context>
    <name>ZolProducts</name>
    <message>
        <source>获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>Reading the item failed (3). Please send the file log.err in the program folder to the developers so that it can be fixed.</translation>
    </message>
    <message>
        <source>中关村在线</source>
        <translation>ZOL</translation>
    </message>
</context>
</TS>
