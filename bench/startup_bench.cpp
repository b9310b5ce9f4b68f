// Time from exec to the first MapNotify of a top-level window, for the
// program (with a stored player and no playlist, with an empty store, and with
// a full playlist on its command line) and for the floor: a Qt window with one
// label, the least a window that shows any text does. For reference also the
// bare window without the label: it never loads fontconfig (no font file is
// opened before its map), which is about a third of the labelled one's start,
// so it is no floor for a program that shows text. Needs an X
// display without a window manager, so that a client's map reaches the root
// window's substructure events directly: it starts a bare Xvfb of its own.
//
// Each iteration of a program benchmark starts the minimal window and the
// program one after the other (in turns, which goes first), so that both meet
// the same load on a shared machine; the counters give the medians of the
// program's and the floor's times and of the ratio of each pair. The label
// names the window whose map was timed (with an empty store that is the
// message box asking for the player, which comes before the main window).
// Each runs twice: /0 with no session bus, as on a bare X server, and /1 with
// a session bus of the benchmark's own, as on a desktop.
#include "median.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::string g_scratch;
int g_round = 0; // every run gets folders of its own
Display* g_display = nullptr; // opened once: the watcher's own connection
std::string g_bus;            // the session bus's address, or "" without one

std::string makeFolder(const std::string& name)
{
    const std::string path = g_scratch + "/" + name;
    std::string command = "mkdir -p -m 700 '" + path + "'";
    if (std::system(command.c_str()) != 0)
        std::abort();
    return path;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Starts argv with env added, waits for a window of it to be mapped, ends it;
// the seconds from fork to the map, or a negative number on a failure. The
// mapped window's title goes to title.
double timeToFirstMap(Display* display, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env, const std::string& log, std::string& title)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True); // drop what came before
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        // As on an X desktop: Qt chooses its platform itself.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    double mapped = -1;
    const int fd = ConnectionNumber(display);
    while (mapped < 0 && now() - start < 20) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapped = now() - start;
                char* name = nullptr;
                title = XFetchName(display, event.xmap.window, &name) && name ? name : "";
                if (name)
                    XFree(name);
                break;
            }
        }
        if (mapped >= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
            return -1; // ended without a window
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return mapped;
}

using benchsupport::median;

// One start with a store, a runtime folder and a cache of its own, so no start
// finds another's instance socket; the seconds to the first map, or negative.
double startOnce(const std::vector<std::string>& argv, bool fullStore, bool bus, std::string& title)
{
    const std::string run = "run" + std::to_string(g_round++);
    const std::string home = makeFolder(run);
    makeFolder(run + "/config/Tunewell");
    makeFolder(run + "/runtime");
    if (fullStore)
        writeFile(home + "/config/Tunewell/Tunewell.conf",
                  "[Mp3%20Player]\nLocation=/usr/bin/true\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                  "Startup=0\nStartupsys=0\nstarthide=0\n");
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home + "/config",
                                    "XDG_RUNTIME_DIR=" + home + "/runtime", "XDG_CACHE_HOME=" + home + "/cache",
                                    "XDG_STATE_HOME=" + home + "/state"};
    if (bus)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + g_bus);
    const double seconds = timeToFirstMap(g_display, argv, env, home + "/output", title);
    if (seconds < 0) {
        std::ifstream output(home + "/output");
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(output), {}).c_str());
    }
    return seconds;
}

const std::vector<std::string> kFloor = {MINIMAL_WINDOW_PROGRAM, "--label"};

// The program's start, paired with the floor's in every iteration; with
// paired false the floor alone.
void runStartup(benchmark::State& state, const std::vector<std::string>& argv, bool fullStore, bool paired = true)
{
    if (!g_display) {
        state.SkipWithError("no X display: Xvfb did not start");
        return;
    }
    const bool bus = state.range(0) == 1;
    if (bus && g_bus.empty()) {
        state.SkipWithError("no session bus: dbus-daemon did not start");
        return;
    }
    std::vector<double> programTimes, floorTimes, ratios;
    std::string title;
    bool floorFirst = true;
    for (auto _ : state) {
        double floor = 1;
        std::string floorTitle;
        if (paired && floorFirst)
            floor = startOnce(kFloor, true, bus, floorTitle);
        const double program = startOnce(argv, fullStore, bus, title);
        if (paired && !floorFirst)
            floor = startOnce(kFloor, true, bus, floorTitle);
        floorFirst = !floorFirst;
        if (program < 0 || floor < 0) {
            state.SkipWithError("a start ended or showed no window within 20 s");
            return;
        }
        state.SetIterationTime(program);
        programTimes.push_back(program * 1e3);
        floorTimes.push_back(floor * 1e3);
        ratios.push_back(program / floor);
    }
    state.SetLabel("first window: " + title);
    if (paired) {
        state.counters["program_ms"] = median(programTimes);
        state.counters["floor_ms"] = median(floorTimes);
        state.counters["ratio"] = median(ratios);
    }
}

std::string fullPlaylist()
{
    const std::string path = g_scratch + "/full.m3u";
    std::string bytes;
    for (int i = 0; i < 32767; ++i)
        bytes += "/home/someone/Music/Some Artist/Some Album/" + std::to_string(100000 + i) + " a track title.mp3\r\n";
    writeFile(path, bytes);
    return path;
}

void BM_StartupFloor_LabelledQtWindow(benchmark::State& state) { runStartup(state, kFloor, true, false); }
void BM_Startup(benchmark::State& state) { runStartup(state, {TUNEWELL_PROGRAM}, true); }
void BM_StartupEmptyStore(benchmark::State& state) { runStartup(state, {TUNEWELL_PROGRAM}, false); }
// The bare window beside the floor: what showing no text at all saves (its
// ratio is below 1).
void BM_StartupReference_BareWindow(benchmark::State& state) { runStartup(state, {MINIMAL_WINDOW_PROGRAM}, true); }
void BM_StartupFullPlaylist(benchmark::State& state)
{
    static const std::string list = fullPlaylist();
    runStartup(state, {TUNEWELL_PROGRAM, list}, true);
}

BENCHMARK(BM_StartupFloor_LabelledQtWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupReference_BareWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupEmptyStore)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupFullPlaylist)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Starts a server that writes one line on descriptor 3 once it is ready (the
// display's number, the bus's address); its pid and that line, or -1.
pid_t startServer(const std::vector<const char*>& argv, std::string& line)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t server = fork();
    if (server == 0) {
        dup2(pipe[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const char* a : argv)
            args.push_back(const_cast<char*>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipe[1]);
    char c;
    while (read(pipe[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(pipe[0]);
    return line.empty() ? -1 : server;
}

// Starts Xvfb on a free display and points DISPLAY at it; its pid, or -1.
pid_t startXvfb()
{
    std::string number;
    const pid_t xvfb =
        startServer({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, number);
    if (xvfb > 0)
        setenv("DISPLAY", (":" + number).c_str(), 1);
    return xvfb;
}

// Starts a session bus of its own and sets g_bus to its address; its pid,
// or -1.
pid_t startSessionBus() { return startServer({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, g_bus); }

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/tunewell-startup-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    g_scratch = folder;
    const pid_t xvfb = startXvfb();
    if (xvfb > 0)
        g_display = XOpenDisplay(nullptr);
    const pid_t bus = startSessionBus();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_display)
        XCloseDisplay(g_display);
    for (const pid_t child : {xvfb, bus})
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    const std::string command = "rm -rf '" + g_scratch + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
