// A naming rule as JSON, so that a subscription keeps the names it was
// made with when the site's settings change later.
#pragma once

#include "Settings.h"

#include <QByteArray>

QByteArray NamingRuleToJson(const NamingRule &rule);
// False when json is not a naming rule; rule is then left as it was.
bool NamingRuleFromJson(const QByteArray &json, NamingRule &rule);
