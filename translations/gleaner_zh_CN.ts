<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>未知的选项“%1”</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 需要一个值</translation>
    </message>
    <message>
        <source>--aria2-secret goes with --to-aria2</source>
        <translation>--aria2-secret 要和 --to-aria2 一起用</translation>
    </message>
    <message>
        <source>--to-aria2 takes the JSON-RPC address, such as http://127.0.0.1:6800/jsonrpc</source>
        <translation>--to-aria2 的值是 JSON-RPC 地址，例如 http://127.0.0.1:6800/jsonrpc</translation>
    </message>
    <message>
        <source>1 cookie</source>
        <translation>1 个cookie</translation>
    </message>
    <message>
        <source>%1 cookies</source>
        <translation>%1 个cookie</translation>
    </message>
    <message>
        <source>gleaner-cli: the cookie store is empty
</source>
        <translation>gleaner-cli: cookie 存储是空的
</translation>
    </message>
    <message>
        <source>gleaner-cli: no cookies of %1
</source>
        <translation>gleaner-cli: 没有 %1 的cookie
</translation>
    </message>
    <message>
        <source>%1 written to %2
</source>
        <translation>已将%1写入 %2
</translation>
    </message>
    <message>
        <source>%1 imported</source>
        <translation>已导入%1</translation>
    </message>
    <message>
        <source>, %1 already expired</source>
        <translation>，%1 个已过期</translation>
    </message>
    <message>
        <source>, %1 bad</source>
        <translation>，%1 行有误</translation>
    </message>
    <message>
        <source>gleaner-cli: cannot read %1: %2
</source>
        <translation>gleaner-cli: 无法读取 %1：%2
</translation>
    </message>
    <message>
        <source>gleaner-cli: %1 line %2: %3, left out
</source>
        <translation>gleaner-cli: %1 第%2行：%3，未导入
</translation>
    </message>
    <message>
        <source>gleaner-cli: the cookies were not saved: %1
</source>
        <translation>gleaner-cli: cookie未能保存：%1
</translation>
    </message>
    <message>
        <source>gleaner-cli: no such %1 profile; found: %2
</source>
        <translation>gleaner-cli: 没有这个%1配置；找到的有：%2
</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>cookies takes export or import</source>
        <translation>cookies 后面要跟 export 或 import</translation>
    </message>
    <message>
        <source>--from-browser takes firefox, chromium or chrome, and no file</source>
        <translation>--from-browser 的值是 firefox、chromium 或 chrome，且不带文件</translation>
    </message>
    <message>
        <source>--profile and --domain of an import go with --from-browser</source>
        <translation>导入时 --profile 和 --domain 要和 --from-browser 一起用</translation>
    </message>
    <message>
        <source>cookies %1 needs exactly one file</source>
        <translation>cookies %1 需要且只需要一个文件</translation>
    </message>
    <message>
        <source>get-list needs exactly one list file</source>
        <translation>get-list 需要且只需要一个列表文件</translation>
    </message>
    <message>
        <source>get-list needs --save DIR</source>
        <translation>get-list 需要 --save 目录</translation>
    </message>
    <message>
        <source>--site takes a site index from 0 to %1</source>
        <translation>--site 的值是 0 到 %1 的站点序号</translation>
    </message>
    <message>
        <source>line %1: </source>
        <translation>第%1行：</translation>
    </message>
    <message>
        <source>gleaner-cli: %1%2 did not arrive (%3)</source>
        <translation>gleaner-cli: %1%2 没有下载到（%3）</translation>
    </message>
    <message>
        <source>gleaner-cli: stopped
</source>
        <translation>gleaner-cli: 已停止
</translation>
    </message>
    <message>
        <source>, sent %1</source>
        <translation>，已发送 %1</translation>
    </message>
    <message>
        <source>album &quot;%1&quot;: declared %2, listed %3, arrived %4%5, skipped %6, failed %7%8</source>
        <translation>相册“%1”：标称 %2，列出 %3，下载到 %4%5，跳过 %6，失败 %7%8</translation>
    </message>
    <message>
        <source>%1 %2 arrived, %3 failed
</source>
        <translation>下载到 %1 %2，失败 %3
</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>张图片</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>张图片</translation>
    </message>
    <message>
        <source>%1 %2 sent to aria2, %3 failed
</source>
        <translation>已发送 %1 %2到 aria2，失败 %3
</translation>
    </message>
    <message>
        <source>album &quot;%1&quot;: listing failed: %2</source>
        <translation>相册“%1”：列出图片失败：%2</translation>
    </message>
    <message>
        <source>the run ended early: %1</source>
        <translation>下载提前结束：%1</translation>
    </message>
    <message>
        <source>gleaner-cli: could not write the report: %1
</source>
        <translation>gleaner-cli: 无法写入报告：%1
</translation>
    </message>
    <message>
        <source>gleaner-cli: %1 did not arrive (%2)</source>
        <translation>gleaner-cli: %1 没有下载到（%2）</translation>
    </message>
    <message>
        <source>fetch needs an address</source>
        <translation>fetch 需要一个网址</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an http or https address</source>
        <translation>“%1”不是 http 或 https 网址</translation>
    </message>
    <message>
        <source>only one address can be fetched at a time</source>
        <translation>一次只能获取一个网址</translation>
    </message>
    <message>
        <source>unknown --decode &apos;%1&apos; (use utf8, gbk, auto, big5 or euckr)</source>
        <translation>未知的 --decode“%1”（可用 utf8、gbk、auto、big5 或 euckr）</translation>
    </message>
    <message>
        <source>gleaner-cli: %1
Try &apos;gleaner-cli --help&apos;.
</source>
        <translation>gleaner-cli: %1
用法见“gleaner-cli --help”。
</translation>
    </message>
    <message>
        <source>Usage: gleaner-cli &lt;command&gt; [options]

Commands:
  sites                   list the sites: index, tab, name
  settings [--app-dir DIR] [--site N] [--workers W] [--timeout S]
           [--min-kb K] [--max-kb K]
                          show each site&apos;s download settings from DIR/soft.dat
                          (the current folder by default; created when missing);
                          the value options change site N&apos;s (default 0)
  get-list [--app-dir DIR] [--site N] [report options] --save DIR FILE
                          download every address of FILE (one per line, UTF-8
                          or GBK) with site N&apos;s settings (default 0) into DIR;
                          exit 1 when a picture did not arrive or a line was
                          not an address
  list [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json] INPUT
                          list the albums of INPUT (a QQ number, a user id or an
                          address): number, tab, picture count (? unknown), tab,
                          access kind, tab, name; the site comes from the address
                          when --site is left out (else 0, QQ); for site 0,
                          --subtype 0 QQ Zone albums (default), 1 QQ group albums,
                          2 Tencent Weibo albums;
                          --moods adds the QQ moods album to an empty list;
                          exit 1 when no album was found
  download [list options] [report options] --save DIR [--albums SPEC]
           [--yes|--no] INPUT
                          list INPUT, then download the albums of SPEC (&quot;all&quot;,
                          the default, or numbers and ranges such as 1,3-5) into
                          DIR; --yes/--no answer the questions (asked on a
                          terminal, else no); exit 1 when a picture did not arrive
  retry [--app-dir DIR] [--site N] [report options] REPORT
                          fetch the pictures that REPORT (a --report file) lists
                          as failed again, into their paths, with their header
                          lines, using site N&apos;s settings (default 0)
      report options      get-list, download and retry end with a line per album
                          (declared, listed, arrived, skipped, failed and why)
                          and &quot;N pictures arrived, M failed&quot;; exit 0 only when
                          every listed picture arrived or was there already
      --json              print that report as JSON instead
      --report FILE       also write it as JSON to FILE, for retry
      --progress json     (get-list, download, update) progress as JSON events on
                          standard error, one object a line (see the README)
      --to-aria2 URL      (get-list, download) hand the pictures, with their
                          folders, names and headers, to the aria2 daemon whose
                          JSON-RPC address is URL instead of fetching them
      --aria2-secret TOKEN  that daemon&apos;s secret token
  fetch [options] URL     fetch one address and print it as text
      --header LINE       add a request header line (may be repeated)
      --decode KIND       utf8, gbk, auto (default), big5 or euckr
      --save PATH         write the body to PATH instead of printing it
  cookies export [--domain D] FILE
                          write the stored cookies (of D and the hosts below it)
                          to FILE in the Netscape cookies.txt format
  cookies import FILE     merge the cookies of a cookies.txt file into the store;
                          bad lines are reported by number and left out
  cookies import --from-browser firefox|chromium|chrome [--profile P]
           [--domain D]
                          merge the cookies of a browser profile on this machine
                          (of D and the hosts below it) into the store
  subscribe [--app-dir DIR] [--site N] [--subtype K] --save DIR [--name NAME] INPUT
                          save INPUT, its site, save folder and site N&apos;s naming
                          rule as a subscription (named INPUT by default)
  subscriptions [--json] [--remove NAME] [--rename OLD NEW]
                          list the subscriptions: name, site, input, folder, last
                          update, new pictures then; or remove or rename one
  update [--app-dir DIR] [--yes|--no] [--json] [--progress json] [library options]
         (--all | NAME...)
                          list each subscription again and download only the
                          pictures the library does not have; a summary per
                          subscription and album; exit 1 when a picture failed
  library import [--site N] FOLDER
                          read album folders downloaded before into the library
  library --json          print the library: subscriptions, albums, counts
      library options     download and update record every picture in the
                          library and leave out what it has
      --refetch-deleted   fetch pictures deleted from disk after they arrived
      --follow-renames    an album renamed on the site moves to a folder of
                          its new name (else it keeps its folder)
      --duplicates MODE   keep (default), link (a hard link to the earlier
                          file) or skip a picture whose bytes arrived before
      --metadata          keep album.json beside each album&apos;s pictures (name,
                          site, owner, source; each picture&apos;s file, identity,
                          address and title)

Exit status: 0 success, 1 the fetch or download failed, 2 bad usage.
Cookies that sites set are kept in %1, the library in %2.
</source>
        <translation>用法：gleaner-cli &lt;命令&gt; [选项]

命令：
  sites                   列出站点：序号、制表符、名称
  settings [--app-dir DIR] [--site N] [--workers W] [--timeout S]
           [--min-kb K] [--max-kb K]
                          显示 DIR/soft.dat 里各站点的下载设置（默认为当前
                          文件夹；没有时新建）；带值的选项修改站点 N 的设置
                          （默认 0）
  get-list [--app-dir DIR] [--site N] [报告选项] --save DIR FILE
                          按站点 N 的设置（默认 0）把 FILE 里的每个网址（每行
                          一个，UTF-8 或 GBK）下载到 DIR；有图片没下载到或有
                          一行不是网址时退出码为 1
  list [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json] INPUT
                          列出 INPUT（QQ号、用户号或网址）的相册：序号、制表符、
                          图片数（? 为未知）、制表符、访问类型、制表符、名称；
                          不给 --site 时按网址判断站点（否则为 0，QQ）；站点 0 的
                          --subtype 0 为QQ空间相册（默认），1 为QQ群相册，
                          2 为腾讯微博相册；
                          --moods 在列表为空时也加上说说相册；
                          没找到相册时退出码为 1
  download [列表选项] [报告选项] --save DIR [--albums SPEC]
           [--yes|--no] INPUT
                          列出 INPUT，再把 SPEC 指定的相册（默认“all”，或序号与
                          范围，例如 1,3-5）下载到 DIR；--yes/--no 回答网站的
                          提问（在终端上会询问，否则为否）；有图片没下载到时
                          退出码为 1
  retry [--app-dir DIR] [--site N] [报告选项] REPORT
                          按站点 N 的设置（默认 0），把 REPORT（--report 写的
                          文件）里失败的图片带着原来的请求头重新获取到原路径
      报告选项            get-list、download 和 retry 最后每个相册输出一行
                          （标称、列出、下载到、跳过、失败及原因），再输出
                          “下载到 N 张图片，失败 M”；只有列出的图片全都下载到
                          或已经存在时退出码才为 0
      --json              改为以 JSON 输出报告
      --report FILE       同时把报告以 JSON 写入 FILE，供 retry 使用
      --progress json     （get-list、download、update）在标准错误上以 JSON
                          事件输出进度，每行一个对象（见 README）
      --to-aria2 URL      （get-list、download）不自己下载，而是把图片连同
                          文件夹、文件名和请求头交给 JSON-RPC 地址为 URL 的
                          aria2 守护进程
      --aria2-secret TOKEN  该守护进程的密钥
  fetch [选项] URL        获取一个网址，以文本输出
      --header LINE       加一行请求头（可重复）
      --decode KIND       utf8、gbk、auto（默认）、big5 或 euckr
      --save PATH         把内容写入 PATH，而不是输出
  cookies export [--domain D] FILE
                          把存储的cookie（D 及其下级主机的）以 Netscape
                          cookies.txt 格式写入 FILE
  cookies import FILE     把 cookies.txt 文件里的cookie合并到存储里；
                          有误的行按行号报告并跳过
  cookies import --from-browser firefox|chromium|chrome [--profile P]
           [--domain D]
                          把本机浏览器配置里（D 及其下级主机的）cookie合并到
                          存储里
  subscribe [--app-dir DIR] [--site N] [--subtype K] --save DIR [--name NAME] INPUT
                          把 INPUT、它的站点、保存文件夹和站点 N 的命名规则
                          保存为一个订阅（默认以 INPUT 命名）
  subscriptions [--json] [--remove NAME] [--rename OLD NEW]
                          列出订阅：名称、站点、输入、文件夹、上次更新、当时的
                          新图片数；或删除、重命名一个订阅
  update [--app-dir DIR] [--yes|--no] [--json] [--progress json] [图片库选项]
         (--all | NAME...)
                          重新列出每个订阅，只下载图片库里没有的图片；每个订阅
                          和相册输出一个摘要；有图片失败时退出码为 1
  library import [--site N] FOLDER
                          把以前下载的相册文件夹读入图片库
  library --json          输出图片库：订阅、相册、数量
      图片库选项          download 和 update 把每张图片记入图片库，并跳过
                          库里已有的图片
      --refetch-deleted   重新获取下载后又从磁盘删除的图片
      --follow-renames    网站上改了名的相册移到新名称的文件夹（否则保留原
                          文件夹）
      --duplicates MODE   keep（默认）、link（硬链接到先前的文件）或 skip：
                          处理内容以前已下载过的图片
      --metadata          在每个相册的图片旁保存 album.json（名称、站点、
                          所有者、来源；每张图片的文件、身份、网址和标题）

退出码：0 成功，1 获取或下载失败，2 用法错误。
网站设置的cookie保存在 %1，图片库在 %2。
</translation>
    </message>
    <message>
        <source>gleaner-cli: no folder %1
</source>
        <translation>gleaner-cli: 没有文件夹 %1
</translation>
    </message>
    <message>
        <source>gleaner-cli: could not fetch %1: %2
</source>
        <translation>gleaner-cli: 无法获取 %1：%2
</translation>
    </message>
    <message>
        <source>gleaner-cli: fetched %1 but could not write %2
</source>
        <translation>gleaner-cli: 已获取 %1，但无法写入 %2
</translation>
    </message>
    <message>
        <source>gleaner-cli: %1 answered HTTP %2
</source>
        <translation>gleaner-cli: %1 返回 HTTP %2
</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>downloaded %1/%2
</source>
        <translation>已下载 %1/%2
</translation>
    </message>
    <message>
        <source>this page needs a person: %1
  log in to this site (or answer its question) in the desktop program, through its login menu, then run this command again</source>
        <translation>这个网页需要人来操作：%1
  请在桌面程序的登录菜单里登录这个网站（或回答它的问题），然后重新运行这条命令</translation>
    </message>
    <message>
        <source>--duplicates takes keep, link or skip</source>
        <translation>--duplicates 的值是 keep、link 或 skip</translation>
    </message>
    <message>
        <source>subscribe needs exactly one INPUT (a user id or an address)</source>
        <translation>subscribe 需要且只需要一个输入（用户号或网址）</translation>
    </message>
    <message>
        <source>subscribe needs --save DIR</source>
        <translation>subscribe 需要 --save 目录</translation>
    </message>
    <message>
        <source>subscribe needs a non-empty INPUT</source>
        <translation>subscribe 的输入不能为空</translation>
    </message>
    <message>
        <source>--name needs a non-empty NAME</source>
        <translation>--name 的名称不能为空</translation>
    </message>
    <message>
        <source>never</source>
        <translation>从未</translation>
    </message>
    <message>
        <source>--rename needs OLD NEW</source>
        <translation>--rename 需要旧名称和新名称</translation>
    </message>
    <message>
        <source>subscriptions takes no INPUT</source>
        <translation>subscriptions 不带输入</translation>
    </message>
    <message>
        <source>--rename needs a non-empty NEW name</source>
        <translation>--rename 的新名称不能为空</translation>
    </message>
    <message>
        <source>library takes &quot;import [--site N] FOLDER&quot; or &quot;--json&quot;</source>
        <translation>library 后面要跟“import [--site N] 文件夹”或“--json”</translation>
    </message>
    <message>
        <source>imported %1 albums, %2 pictures
</source>
        <translation>已导入 %1 个相册，%2 张图片
</translation>
    </message>
    <message>
        <source>site </source>
        <translation>站点 </translation>
    </message>
    <message>
        <source>download needs --save DIR</source>
        <translation>download 需要 --save 目录</translation>
    </message>
    <message>
        <source>--yes and --no exclude each other</source>
        <translation>--yes 和 --no 不能同时使用</translation>
    </message>
    <message>
        <source>%1 needs exactly one INPUT (a user id or an address)</source>
        <translation>%1 需要且只需要一个输入（用户号或网址）</translation>
    </message>
    <message>
        <source>--subtype is only for </source>
        <translation>--subtype 只用于</translation>
    </message>
    <message>
        <source>--subtype takes </source>
        <translation>--subtype 的值是 </translation>
    </message>
    <message>
        <source>--albums takes &quot;all&quot; or numbers and ranges such as 1,3-5</source>
        <translation>--albums 的值是“all”或序号与范围，例如 1,3-5</translation>
    </message>
    <message>
        <source>album %1 is not in the list (%2 found)</source>
        <translation>列表里没有第%1个相册（共找到 %2 个）</translation>
    </message>
    <message>
        <source>retry needs exactly one report file</source>
        <translation>retry 需要且只需要一个报告文件</translation>
    </message>
    <message>
        <source>gleaner-cli: could not read %1: %2
</source>
        <translation>gleaner-cli: 无法读取 %1：%2
</translation>
    </message>
    <message>
        <source>gleaner-cli: %1 is not a report of gleaner-cli
</source>
        <translation>gleaner-cli: %1 不是 gleaner-cli 的报告
</translation>
    </message>
    <message>
        <source>gleaner-cli: the retry did not start
</source>
        <translation>gleaner-cli: 重试没有开始
</translation>
    </message>
    <message>
        <source>gleaner-cli: %1 names no picture to fetch again
</source>
        <translation>gleaner-cli: %1 里没有要重新获取的图片
</translation>
    </message>
    <message>
        <source>description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>address</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>album name</source>
        <translation>相册名</translation>
    </message>
    <message>
        <source>bad values: --workers takes 1 to 15, --timeout 10 to 3600 seconds, --min-kb and --max-kb 0 to 65535, the minimum not above a maximum that is set</source>
        <translation>参数错误：--workers 为 1 到 15，--timeout 为 10 到 3600 秒，--min-kb 和 --max-kb 为 0 到 65535，最小值不能大于设定的最大值</translation>
    </message>
    <message>
        <source>settings takes no plain arguments</source>
        <translation>settings 不带普通参数</translation>
    </message>
    <message>
        <source>gleaner-cli: cannot write %1/soft.dat
</source>
        <translation>gleaner-cli: 无法写入 %1/soft.dat
</translation>
    </message>
    <message>
        <source>update takes --all or the names of subscriptions</source>
        <translation>update 后面要跟 --all 或订阅的名称</translation>
    </message>
    <message>
        <source>gleaner-cli: no subscription named &quot;%1&quot;
</source>
        <translation>gleaner-cli: 没有名为“%1”的订阅
</translation>
    </message>
    <message>
        <source>no album listed</source>
        <translation>没有列出相册</translation>
    </message>
    <message>
        <source>new %1, already had %2, deleted by the user %3, failed %4</source>
        <translation>新图片 %1，已有 %2，用户已删除 %3，失败 %4</translation>
    </message>
    <message>
        <source>, duplicates %1</source>
        <translation>，重复 %1</translation>
    </message>
    <message>
        <source>  album &quot;%1&quot;: listing failed: %2</source>
        <translation>  相册“%1”：列出图片失败：%2</translation>
    </message>
    <message>
        <source>  the update ended early: %1</source>
        <translation>  更新提前结束：%1</translation>
    </message>
    <message>
        <source>%1 new pictures arrived, %2 failed
</source>
        <translation>下载到 %1 张新图片，失败 %2
</translation>
    </message>
    <message>
        <source>--progress takes json</source>
        <translation>--progress 的值是 json</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>未知的命令“%1”</translation>
    </message>
</context>
</TS>
