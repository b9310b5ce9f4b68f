#pragma once
// The option store file of the running test, to set up and inspect directly.
#include <QByteArray>
#include <QString>
#include <map>

namespace testsupport {

QString storePath();
// Removes the store file (and anything in its place).
void clearStore();
// Writes the store file's raw bytes, creating its folder.
void writeStoreFile(const QByteArray& bytes);
// The store's "Mp3 Player" section written as a plain file.
void writeStore(const std::map<QString, QString>& values);
// A store the window starts from shown, playing nothing: the player at
// `location`, no playlist to play at start, no start with the desktop, none
// in the tray.
void writeWindowStore(const QString& location = QStringLiteral("/x"));
// Every key of the "Mp3 Player" section as the program reads it.
std::map<QString, QString> readStore();

} // namespace testsupport
