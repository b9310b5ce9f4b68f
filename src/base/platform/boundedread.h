#pragma once
// Reading a whole file that the user picked, within a bound. Only regular
// files are read: a named pipe or a device could block the program for good
// or never end, and a folder or a socket holds no bytes to read.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

struct BoundedRead {
    enum class Status { Ok, Unreadable, NotAFile, TooLarge };
    Status status = Status::Ok;
    QByteArray bytes; // the whole file, when Ok
    qint64 size = 0;  // when TooLarge: the size found before reading
    bool grew = false; // when TooLarge: it passed the bound only while it was read
    QString reason;   // the system's words when Unreadable; what the file is when NotAFile
};

// What the file at path, after following links, is when it is there and no
// regular file: "a folder", "a named pipe", "a socket", "a device"; "" otherwise.
QString irregularKind(const QString& path);
// The same for a file already looked at with stat().
QString irregularKind(const struct stat& status);

// Reads path, after following links, when it is a regular file of at most
// maxBytes. The size is checked before the first read and again while
// reading, since the file may grow meanwhile; memory stays near its size.
BoundedRead readWholeFile(const QString& path, qint64 maxBytes);

} // namespace platform
