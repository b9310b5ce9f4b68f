#pragma once
// Counts and sizes in messages: English digit grouping whatever the user's
// locale, since every other word of a message is English.
#include <QString>

namespace platform {

QString number(qint64 n);

} // namespace platform
