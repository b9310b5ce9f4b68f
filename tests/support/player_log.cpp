/*
 * Turns the log into one argument list per record, reading the whole file afresh each time, so
 * waiting means reading again until enough records are there.
 */
#include "player_log.h"

#include <QFile>
#include <QTest>

namespace testsupport {

std::vector<QStringList> readPlayerLog(const QString& logPath)
{
    QFile file(logPath);
    std::vector<QStringList> starts;
    if (!file.open(QIODevice::ReadOnly))
        return starts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(line).split(QChar(0x1f));
        const QString count = fields.takeFirst();
        // "argc=1", 0x1F, "a.mp3" leaves one field, which matches; a wrong count adds a marker
        // entry in front, so the mismatch shows in the result.
        if (count != QStringLiteral("argc=%1").arg(fields.size()))
            fields.prepend(QStringLiteral("<malformed record: %1>").arg(count));
        starts.push_back(fields);
    }
    return starts;
}

std::vector<QStringList> waitForPlayerStarts(const QString& logPath, std::size_t count)
{
    // A timeout simply returns what arrived; the caller checks the count.
    (void)QTest::qWaitFor([&] { return readPlayerLog(logPath).size() >= count; }, 10000);
    return readPlayerLog(logPath);
}

} // namespace testsupport
