// Text steps of the list cases: the small cuts every site makes to the
// user's input before it lists anything.
#pragma once

#include <QString>

#include <initializer_list>

// Text steps the cases are written in. "Cut through" removes everything up
// to and including the first occurrence of each marker in turn; "keep
// before" drops each marker's first occurrence and all after it. Absent
// markers change nothing.
void CutThroughEach(QString &text, std::initializer_list<const char *> markers);
void KeepBeforeEach(QString &text, std::initializer_list<const char *> markers);
// True when marker occurs anywhere but at the very first character.
bool FoundAfterStart(const QString &text, const QString &marker);
bool IsAllDigits(const QString &text);
// The input holds "http://" or "https://" anywhere.
bool HasWebAddress(const QString &input);
