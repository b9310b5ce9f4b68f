#pragma once
// Reading what the stand-in player (tests/support/fake_player.cpp) logged.
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// One entry per start of the stand-in: the arguments it received.
std::vector<QStringList> readPlayerLog(const QString& logPath);

// Lets events run until the log holds at least this many starts or ten
// seconds have passed; returns what it holds then.
std::vector<QStringList> waitForPlayerStarts(const QString& logPath, std::size_t count);

} // namespace testsupport
