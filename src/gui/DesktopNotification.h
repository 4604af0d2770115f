// A message in the desktop's notification area, through the freedesktop
// notification service on the session bus.
#pragma once

#include <QString>

// False when there is no session bus; the window's own alert is then all the
// person gets.
bool ShowDesktopNotification(const QString &summary, const QString &body);
