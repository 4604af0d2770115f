// "--to-aria2 URL [--aria2-secret TOKEN]" of download and get-list: the
// listed pictures go to an aria2 daemon over its JSON-RPC interface
// instead of being fetched here.
#pragma once

#include "HandOff.h"

#include <QString>
#include <QStringList>

struct CliArgs;

inline const QStringList kAria2Options = {QStringLiteral("to-aria2"), QStringLiteral("aria2-secret")};

// The hand-off the options ask for (empty when --to-aria2 is not given);
// false, with problem set, when they are wrong.
bool Aria2Options(const CliArgs &args, PictureHandOff &handOff, QString &problem);
