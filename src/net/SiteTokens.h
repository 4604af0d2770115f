// Tokens that sites derive from their login cookies.
#pragma once

#include <QString>

// The QQ "g_tk" hash: h = h * 33 + unit over the UTF-16 units, from 5381,
// wrapping at 32 bits, top bit cleared.
quint32 ComputeGtk(const QString &text);

// The g_tk of a QQ Zone cookie text: the value of "p_skey=" when it occurs
// after the first character, else that of " skey=", each up to the next ";".
quint32 GtkFromCookies(const QString &cookies);
