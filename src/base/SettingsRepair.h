// What a sound settings block may hold, and the factory values that stand
// in for anything else. A damaged "soft.dat" (random bytes, a cut-off
// write) must not reach the engine as a time-out of nine hours or a minimum
// picture size above the maximum.
#pragma once

#include "Settings.h"

#include <QStringList>

// The settings of a first start.
SettingsBlock FactorySettings();

// Replaces every field that no version of the program would have stored
// with its factory value; returns a short description of each one replaced
// (empty when the block was sound).
QStringList RepairSettings(SettingsBlock &block);
