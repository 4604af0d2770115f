// Trimming a body by the skip-through and stop-at markers, shared by the
// reading loop and DecodeReply (which applies them to inflated bodies).
#pragma once

#include <QByteArray>

// Keeps only what follows the last occurrence of skipThrough, then cuts the
// body before stopAt. Returns true when stopAt was found.
bool TrimByMarkers(QByteArray &body, const QByteArray &skipThrough, const QByteArray &stopAt);
