// The hand-off to an aria2 daemon: an album's pictures go to its JSON-RPC
// interface (see Aria2Rpc.h) with their folders, names and headers.
#pragma once

#include "HandOff.h"

// rpcUrl is the daemon's JSON-RPC address, secret its token (may be empty).
PictureHandOff Aria2HandOff(const QString &rpcUrl, const QString &secret);
