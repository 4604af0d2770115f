// "gleaner-cli cookies": the engine's cookie store to and from the cookies.txt
// files other downloaders share.
#pragma once

#include <QStringList>

#include <cstdio>

// "cookies export [--domain D] FILE" and "cookies import FILE"; args come
// after the command word. Exit 0 on success, 1 when the file cannot be read
// or written or holds bad lines (the good ones are imported all the same),
// 2 on bad usage.
int RunCookies(const QStringList &args, FILE *out, FILE *err);
