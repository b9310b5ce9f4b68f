// A stand-in for the outside player: it appends one record of the arguments it
// was given to the file named by TUNEWELL_FAKE_PLAYER_LOG and exits. A record
// is "argc=N", then each argument after a unit separator (0x1F), then a line
// feed, written in one append so records of players started together never mix.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    const char* log = std::getenv("TUNEWELL_FAKE_PLAYER_LOG");
    if (!log || !*log)
        return 2;
    std::string record = "argc=" + std::to_string(argc - 1);
    for (int i = 1; i < argc; ++i) {
        record += '\x1f';
        record += argv[i];
    }
    record += '\n';
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return 3;
    const bool whole = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    return whole ? 0 : 4;
}
