#pragma once

#include <QString>

// Orders names as a person orders track names: runs of digits compare by
// their value ("2 …" before "10 …"), letters without regard to case. Names
// equal so far are then told apart by their text, so the order is total.
// Negative, zero or positive as a sorts before, with or after b.
int naturalCompare(const QString& a, const QString& b);

inline bool naturalLess(const QString& a, const QString& b) { return naturalCompare(a, b) < 0; }
