#pragma once
// A step timed in a child process of its own, for what a start pays once per
// process: plugins loaded, fonts matched, images read.
#include <sys/wait.h>
#include <unistd.h>

namespace benchsupport {

// Forks, runs measure() in the child (which makes its own application object)
// and returns the seconds it gave, or a negative number when the child failed.
// The parent must not hold an application object: its threads do not fork.
template <class Measure>
double secondsInFreshProcess(Measure measure)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const double seconds = measure();
        ::_exit(::write(ends[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
    }
    ::close(ends[1]);
    double seconds = -1;
    const bool read = child > 0 && ::read(ends[0], &seconds, sizeof seconds) == sizeof seconds;
    ::close(ends[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

} // namespace benchsupport
