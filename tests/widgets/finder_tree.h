#pragma once
// Trees of files for the finder's tests, built with the raw system calls so
// that any byte can be part of a name, and what `find` lists for them.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace findertest {

class Tree {
public:
    Tree() { EXPECT_TRUE(m_dir.isValid()); }
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }
    QByteArray at(const QByteArray& relative) const { return relative.isEmpty() ? root() : root() + '/' + relative; }
    void dir(const QByteArray& relative, mode_t mode = 0755) const
    {
        ASSERT_EQ(::mkdir(at(relative).constData(), mode), 0) << relative.toStdString();
    }
    void file(const QByteArray& relative) const
    {
        const int fd = ::open(at(relative).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << relative.toStdString();
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& relative) const
    {
        ASSERT_EQ(::symlink(target.constData(), at(relative).constData()), 0);
    }
    void fifo(const QByteArray& relative) const { ASSERT_EQ(::mkfifo(at(relative).constData(), 0644), 0); }

private:
    QTemporaryDir m_dir;
};

// What `find` lists as music below the directory: hidden names pruned, regular
// files and links to them, less any path holding a line break.
inline std::set<QByteArray> findMusic(const QByteArray& top)
{
    QProcess find;
    find.start(QStringLiteral("find"), {QFile::decodeName(top), QStringLiteral("-name"), QStringLiteral(".*"),
                                        QStringLiteral("-prune"), QStringLiteral("-o"), QStringLiteral("("),
                                        QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-o"),
                                        QStringLiteral("-xtype"), QStringLiteral("f"), QStringLiteral(")"),
                                        QStringLiteral("-iname"), QStringLiteral("*.mp3"), QStringLiteral("-print0")});
    EXPECT_TRUE(find.waitForFinished(60000));
    std::set<QByteArray> found;
    for (const QByteArray& path : find.readAllStandardOutput().split('\0')) {
        if (!path.isEmpty() && !path.contains('\n') && !path.contains('\r'))
            found.insert(path);
    }
    return found;
}

} // namespace findertest
