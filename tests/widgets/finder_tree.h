#pragma once
// Trees of files for the finder's tests, built with the raw system calls so
// that any byte can be part of a name, and what `find` lists for them.
#include "finder/reads.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace findertest {

// Presses Search (or Reset) and waits until the walk it started is over: the
// walk runs on a worker, and its results come in while events run.
template <class Finder>
void search(Finder& finder)
{
    finder.cmdSearch->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.walking(); }, 60000)) << "the walk did not end";
}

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

// Reads as the file system does, except one directory, whose read is held
// until the test lets it go (or five seconds have passed, so that code which
// waits for it on the wrong thread fails the test instead of hanging it).
// Tells whether any read was made on a given thread.
class HeldReader final : public finder::DirectoryReader {
public:
    explicit HeldReader(QByteArray held) : m_held(std::move(held)) {}

    finder::Listing read(const QByteArray& path, finder::LinkPolicy links, finder::ReadFailure* failure) const override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_threads.insert(std::this_thread::get_id());
        }
        if (path == m_held) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_released; });
            m_holding = false;
        }
        return finder::readDirectory(path, links, failure);
    }
    // The held read has begun and not ended.
    bool holding() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding;
    }
    void waitUntilHolding() const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_holding; });
    }
    bool readOn(std::thread::id thread) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads.count(thread) > 0;
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    QByteArray m_held;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_holding = false;
    mutable std::set<std::thread::id> m_threads;
    bool m_released = false;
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

// The finder's result order written out plainly, apart from its code, as it
// has always been: in each directory the subdirectories are entered from the
// last in name order to the first, each whole subtree before the directory's
// own files; hidden names and names holding a line break are left out, links
// to directories are not entered, links to files count as files; "*.mp3" in
// any case. Name order: ASCII letters folded, ties broken by the bytes.
inline void referenceMusic(const QByteArray& dir, std::vector<QByteArray>& out)
{
    using Name = std::pair<std::string, std::string>; // folded, raw
    std::vector<Name> subdirs;
    std::vector<Name> files;
    DIR* stream = ::opendir(dir.constData());
    if (!stream)
        return;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || name.find_first_of("\r\n") != std::string::npos)
            continue;
        std::string folded = name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        const std::string path = dir.toStdString() + '/' + name;
        struct stat own {};
        struct stat target {};
        if (::lstat(path.c_str(), &own) != 0)
            continue;
        if (S_ISDIR(own.st_mode))
            subdirs.emplace_back(folded, name);
        else if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) && folded.size() >= 4
                 && folded.compare(folded.size() - 4, 4, ".mp3") == 0)
            files.emplace_back(folded, name);
    }
    ::closedir(stream);
    std::sort(subdirs.begin(), subdirs.end());
    std::sort(files.begin(), files.end());
    for (auto sub = subdirs.rbegin(); sub != subdirs.rend(); ++sub)
        referenceMusic(dir + '/' + QByteArray::fromStdString(sub->second), out);
    for (const Name& file : files)
        out.push_back(dir + '/' + QByteArray::fromStdString(file.second));
}

inline std::vector<QByteArray> referenceMusic(const QByteArray& top)
{
    std::vector<QByteArray> out;
    referenceMusic(top, out);
    return out;
}

// One folder holding `width` subfolders and `width` files, with names whose
// order depends on the folding; every fifth subfolder holds a file of its own
// and every seventh a subfolder of its own with one.
inline void buildWideFolder(const Tree& t, int width)
{
    for (int i = 0; i < width; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray sub = (i % 3 ? "Sub " : "sub ") + n;
        t.dir(sub);
        if (i % 5 == 0)
            t.file(sub + "/in " + n + ".mp3");
        if (i % 7 == 0) {
            t.dir(sub + "/deeper");
            t.file(sub + "/deeper/x.MP3");
        }
        t.file((i % 2 ? "Track " : "track ") + n + (i % 4 ? ".mp3" : ".Mp3"));
        if (i % 10 == 0)
            t.file("notes " + n + ".txt");
    }
}

// Hidden folders at every level, with music inside that must never show,
// beside ordinary folders and hidden files.
inline void buildHiddenTree(const Tree& t)
{
    for (const char* d : {".cache", ".cache/deep", "A", "A/.git", "A/.git/objects", "A/Songs", "b", "b/.Trash-0",
                          "C", "C/.x", "C/.x/y"})
        t.dir(d);
    for (const char* f : {".cache/a.mp3", ".cache/deep/b.mp3", "A/.git/c.mp3", "A/.git/objects/d.mp3", "A/one.mp3",
                          "A/Songs/two.MP3", "A/Songs/.hidden.mp3", "b/.Trash-0/gone.mp3", "b/three.mp3",
                          "C/.x/y/four.mp3", "C/five.mp3", "top.mp3", ".top.mp3"})
        t.file(f);
}

} // namespace findertest
