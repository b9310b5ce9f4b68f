#include "tags/reader.h"

#include "platform/descriptor.h"

#include <taglib/apetag.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tags {
namespace {

QString fromTagLib(const TagLib::String& text)
{
    if (text.isEmpty())
        return {};
    // TagLib holds its text as UTF-16 code units, one to a wchar_t: copied
    // unit by unit into a string of just that size (32,767 titles are held).
    QString copy(qsizetype(text.size()), Qt::Uninitialized);
    QChar* into = copy.data();
    for (const wchar_t unit : text)
        *into++ = QChar(char16_t(unit));
    return copy.trimmed();
}

// "3", "3/12": the number before the slash; 0 when there is none.
int leadingNumber(const TagLib::String& text)
{
    const QString value = fromTagLib(text);
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    bool ok = false;
    const int number = (slash < 0 ? value : value.left(slash)).trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// TagLib's common tag has no disc number; each format keeps it its own way.
int discNumber(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        // Only the tags the file has: asking MPEG::File for them would make them.
        if (mpeg->hasID3v2Tag()) {
            const auto& frames = mpeg->ID3v2Tag()->frameListMap();
            const auto found = frames.find("TPOS");
            if (found != frames.end() && !found->second.isEmpty())
                return leadingNumber(found->second.front()->toString());
        }
        if (mpeg->hasAPETag()) {
            const auto& items = mpeg->APETag()->itemListMap();
            const auto found = items.find("DISC");
            if (found != items.end())
                return leadingNumber(found->second.toString());
        }
        return 0;
    }
    const TagLib::PropertyMap properties = file->properties();
    const auto found = properties.find("DISCNUMBER");
    if (found == properties.end() || found->second.isEmpty())
        return 0;
    return leadingNumber(found->second.front());
}

// A read-only view of an open file that gives up after budget bytes read:
// TagLib then sees the end of the file. Nothing is ever written to music.
class BoundedStream : public TagLib::IOStream {
public:
    BoundedStream(int fd, const QByteArray& name, qint64 size, qint64 budget)
        : m_fd(fd), m_name(name), m_size(size), m_left(budget) {}

    TagLib::FileName name() const override { return m_name.constData(); }

    TagLib::ByteVector readBlock(unsigned long length) override
    {
        if (m_position >= m_size)
            return {};
        // TagLib asks for lengths it worked out from the file, "minus 3" wrapped round too.
        const qint64 wanted = qint64(std::min<quint64>(quint64(length), quint64(m_size - m_position)));
        if (m_position < m_windowStart || m_position + wanted > m_windowStart + qint64(m_window.size())) {
            if (wanted >= kWindow) {
                TagLib::ByteVector block(static_cast<unsigned int>(std::min(wanted, m_left)), '\0');
                block.resize(static_cast<unsigned int>(fetch(block.data(), block.size(), m_position)));
                m_position += block.size();
                return block;
            }
            // TagLib reads a few bytes here and there: one read of the disk serves many.
            m_window.resize(size_t(std::min({kWindow, m_size - m_position, m_left})));
            m_window.resize(size_t(fetch(m_window.data(), m_window.size(), m_position)));
            m_windowStart = m_position;
        }
        const qint64 from = m_position - m_windowStart;
        const qint64 given = std::clamp<qint64>(qint64(m_window.size()) - from, 0, wanted);
        TagLib::ByteVector block(m_window.data() + from, static_cast<unsigned int>(given));
        m_position += given;
        return block;
    }

    // The start of the file, where every tag reader looks first, read ahead
    // of the parsing; and the end (ID3v1, APE) asked of the disk meanwhile.
    void preload()
    {
        m_window.resize(size_t(std::min({kWindow, m_size, m_left})));
        m_window.resize(size_t(fetch(m_window.data(), qint64(m_window.size()), 0)));
        m_windowStart = 0;
        if (m_size > kWindow)
            ::posix_fadvise(m_fd, std::max(kWindow, m_size - kWindow), kWindow, POSIX_FADV_WILLNEED);
    }

    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }

    void seek(long offset, Position from) override
    {
        const qint64 base = from == Beginning ? 0 : from == Current ? m_position : m_size;
        m_position = std::max<qint64>(0, base + offset);
    }
    void clear() override {}
    long tell() const override { return long(m_position); }
    long length() override { return long(m_size); }

private:
    // Reads at most size bytes at offset from the disk, within what is left
    // of the budget; what it got.
    qint64 fetch(char* into, qint64 size, qint64 offset)
    {
        size = std::min(size, m_left);
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, into + got, size_t(size - got), offset + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        // A failed read spends the rest: an error repeated is no better.
        m_left = got < size ? 0 : m_left - got;
        return got;
    }

    static constexpr qint64 kWindow = 64 * 1024;
    int m_fd;
    QByteArray m_name;
    qint64 m_size;
    qint64 m_position = 0;
    qint64 m_left;
    std::vector<char> m_window;
    qint64 m_windowStart = 0;
};

Stamp stampFrom(const struct stat& status)
{
    return {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace

std::optional<Tags> readStream(TagLib::IOStream* stream)
{
    const TagLib::FileRef file(stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return std::nullopt;
    Tags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = fromTagLib(tag->title());
        tags.artist = fromTagLib(tag->artist());
        tags.album = fromTagLib(tag->album());
        tags.genre = fromTagLib(tag->genre());
        tags.track = int(std::min(tag->track(), 9999u));
        tags.year = int(std::min(tag->year(), 9999u));
    }
    tags.disc = std::min(discNumber(file.file()), 9999);
    const TagLib::AudioProperties* audio = file.audioProperties();
    // No audio found and nothing that names a song: not music at all.
    const bool sounds = audio && audio->sampleRate() > 0;
    if (!sounds && !tags.hasTags())
        return std::nullopt;
    if (sounds)
        tags.seconds = std::max(0, audio->lengthInSeconds());
    return tags;
}

Stamp stampOf(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return stampFrom(status);
}

FileRead readFile(const QByteArray& path, qint64 budget, Gate* gate)
{
    // Non-blocking, so that opening a named pipe with no writer returns at
    // once; what it is is checked on the open file, before a byte is read.
    const platform::Descriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return FileRead();
    return readDescriptor(fd.get(), path, budget, gate);
}

FileRead readDescriptor(int fd, const QByteArray& name, qint64 budget, Gate* gate)
{
    FileRead read;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return read;
    read.stamp = stampFrom(status);
    BoundedStream stream(fd, name, qint64(status.st_size), budget);
    stream.preload();
    struct Held {
        Gate* gate;
        explicit Held(Gate* g) : gate(g) { if (gate) gate->acquire(); }
        ~Held() { if (gate) gate->release(); }
    } held(gate);
    if (auto found = readStream(&stream)) {
        read.state = State::Read;
        read.tags = std::move(*found);
    }
    return read;
}

} // namespace tags
