// Time from exec to the first MapNotify of a top-level window, and to the first
// frame drawn into that window (the first damage it reports), for the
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
// program's and the floor's times and of the ratio of each pair, to the map
// (program_ms, floor_ms, ratio) and to the first frame (frame_ms,
// floor_frame_ms, frame_ratio). The label
// names the window whose map was timed (with an empty store that is the
// message box asking for the player, which comes before the main window).
// Each runs twice: /0 with no session bus, as on a bare X server, and /1 with
// a session bus of the benchmark's own, as on a desktop.
#include "median.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::string g_scratch;
int g_round = 0; // every run gets folders of its own
Display* g_display = nullptr; // opened once: the watcher's own connection
std::string g_bus;            // the session bus's address, or "" without one
int g_damageEvent = 0;        // the damage extension's first event number

// Made and removed with system calls, not a shell: a start timed from
// outside as a whole command then carries no shell's start of its own.
std::string makeFolder(const std::string& name)
{
    const std::string path = g_scratch + "/" + name;
    for (size_t slash = g_scratch.size() + 1; slash != std::string::npos;) {
        slash = path.find('/', slash + 1);
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            std::abort();
    }
    return path;
}

int removeOne(const char* path, const struct stat*, int, FTW*) { return remove(path); }

bool removeScratch() { return nftw(g_scratch.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS) == 0; }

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

// When a start's first window was mapped and when its first frame was drawn
// into it, in seconds from the fork; negative on a failure.
struct Start {
    double map = -1;
    double frame = -1;
    bool cacheBeforeFrame = false; // the tags' cache file was there at the first frame
};

// Damage objects are made for every new top-level window, also input-only
// ones, which refuse them; and a window may be gone before its object is made.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Starts argv with env added, waits for a window of it to be mapped and for
// the first drawing into that window, ends it. The window's title goes to
// title. Each new top-level window gets a damage object as it is made, before
// it can be mapped, so that no drawing comes before the watcher looks.
Start timeToFirstFrame(Display* display, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& log, const std::string& cacheFile, std::string& title)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True); // drop what came before
    Start times;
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
    Window mapped = 0;
    const int fd = ConnectionNumber(display);
    bool ended = false;
    while (times.frame < 0 && !ended && now() - start < 20) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == MapNotify && !event.xmap.override_redirect && !mapped) {
                times.map = now() - start;
                mapped = event.xmap.window;
                char* name = nullptr;
                title = XFetchName(display, mapped, &name) && name ? name : "";
                if (name)
                    XFree(name);
            } else if (event.type == g_damageEvent + XDamageNotify && mapped
                       && reinterpret_cast<XDamageNotifyEvent&>(event).drawable == mapped) {
                times.frame = now() - start;
                times.cacheBeforeFrame = access(cacheFile.c_str(), F_OK) == 0;
                break;
            }
        }
        if (times.frame >= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        int status;
        ended = waitpid(child, &status, WNOHANG) == child; // ended without a frame
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (times.frame < 0)
        times = {};
    return times;
}

using benchsupport::median;

// One start with a store, a runtime folder and a cache of its own, so no start
// finds another's instance socket; its times, negative on a failure.
// With showTitles the start finds Show Titles on, as the last run left it.
Start startOnce(const std::vector<std::string>& argv, bool fullStore, bool bus, std::string& title,
                bool showTitles = false)
{
    const std::string run = "run" + std::to_string(g_round++);
    const std::string home = makeFolder(run);
    makeFolder(run + "/config/Tunewell");
    makeFolder(run + "/runtime");
    if (showTitles)
        writeFile(makeFolder(run + "/state/tunewell") + "/show-titles", "1\n");
    if (fullStore)
        writeFile(home + "/config/Tunewell/Tunewell.conf",
                  "[Mp3%20Player]\nLocation=/usr/bin/true\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                  "Startup=0\nStartupsys=0\nstarthide=0\n");
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home + "/config",
                                    "XDG_RUNTIME_DIR=" + home + "/runtime", "XDG_CACHE_HOME=" + home + "/cache",
                                    "XDG_STATE_HOME=" + home + "/state"};
    if (bus)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + g_bus);
    const Start times =
        timeToFirstFrame(g_display, argv, env, home + "/output", home + "/cache/tunewell/tags.sqlite", title);
    if (times.frame < 0) {
        std::ifstream output(home + "/output");
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(output), {}).c_str());
    }
    return times;
}

const std::vector<std::string> kFloor = {MINIMAL_WINDOW_PROGRAM, "--label"};

// The program's start, paired with the floor's in every iteration; with
// paired false the floor alone.
void runStartup(benchmark::State& state, const std::vector<std::string>& argv, bool fullStore, bool paired = true,
                const std::vector<std::string>& floorArgv = kFloor, bool showTitles = false)
{
    if (!g_display) {
        state.SkipWithError("no X display with the damage extension: Xvfb did not start");
        return;
    }
    const bool bus = state.range(0) == 1;
    if (bus && g_bus.empty()) {
        state.SkipWithError("no session bus: dbus-daemon did not start");
        return;
    }
    std::vector<double> programTimes, floorTimes, ratios, programFrames, floorFrames, frameRatios;
    int cacheBeforeFrame = 0;
    std::string title;
    bool floorFirst = true;
    for (auto _ : state) {
        Start floor{1, 1};
        std::string floorTitle;
        if (paired && floorFirst)
            floor = startOnce(floorArgv, true, bus, floorTitle);
        const Start program = startOnce(argv, fullStore, bus, title, showTitles);
        if (paired && !floorFirst)
            floor = startOnce(floorArgv, true, bus, floorTitle);
        floorFirst = !floorFirst;
        if (program.frame < 0 || floor.frame < 0) {
            state.SkipWithError("a start ended or drew no window within 20 s");
            return;
        }
        state.SetIterationTime(program.map);
        programTimes.push_back(program.map * 1e3);
        floorTimes.push_back(floor.map * 1e3);
        ratios.push_back(program.map / floor.map);
        programFrames.push_back(program.frame * 1e3);
        floorFrames.push_back(floor.frame * 1e3);
        frameRatios.push_back(program.frame / floor.frame);
        cacheBeforeFrame += program.cacheBeforeFrame;
    }
    state.SetLabel("first window: " + title);
    state.counters["frame_ms"] = median(programFrames);
    // Starts that had opened the tags' cache before their first frame.
    state.counters["cache_before_frame"] = cacheBeforeFrame;
    if (paired) {
        state.counters["program_ms"] = median(programTimes);
        state.counters["floor_ms"] = median(floorTimes);
        state.counters["ratio"] = median(ratios);
        state.counters["floor_frame_ms"] = median(floorFrames);
        state.counters["frame_ratio"] = median(frameRatios);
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

// A tag of ID3v2.3 with a title, an artist and an album, before a few silent
// MPEG-1 Layer III frames: a song as TagLib finds it.
std::string taggedSong()
{
    std::string frames;
    for (const auto& [id, text] : {std::pair{"TIT2", "A Title"}, {"TPE1", "An Artist"}, {"TALB", "An Album"}}) {
        const std::string body = std::string(1, '\0') + text; // ISO-8859-1
        frames += id;
        frames += {'\0', '\0', '\0', char(body.size()), '\0', '\0'};
        frames += body;
    }
    const size_t size = frames.size(); // under 128: one syncsafe byte
    std::string song = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, char(size)};
    song += frames;
    for (int i = 0; i < 8; ++i) {
        // 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
        std::string frame(417, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x90);
        frame[3] = char(0xC4);
        song += frame;
    }
    return song;
}

// 32,767 songs that exist, hard links of one tagged file, and a list of them.
std::string songsPlaylist()
{
    const std::string folder = makeFolder("songs");
    const std::string first = folder + "/song.mp3";
    writeFile(first, taggedSong());
    const std::string path = g_scratch + "/songs.m3u";
    std::string bytes;
    for (int i = 0; i < 32767; ++i) {
        const std::string song = folder + "/" + std::to_string(100000 + i) + " a track title.mp3";
        if (link(first.c_str(), song.c_str()) != 0)
            std::abort();
        bytes += song + "\r\n";
    }
    writeFile(path, bytes);
    return path;
}

void BM_StartupFloor_LabelledQtWindow(benchmark::State& state) { runStartup(state, kFloor, true, false); }
void BM_Startup(benchmark::State& state) { runStartup(state, {TUNEWELL_PROGRAM}, true); }
void BM_StartupEmptyStore(benchmark::State& state) { runStartup(state, {TUNEWELL_PROGRAM}, false); }
// The bare window beside the floor: what showing no text at all saves (its
// ratio is below 1).
void BM_StartupReference_BareWindow(benchmark::State& state) { runStartup(state, {MINIMAL_WINDOW_PROGRAM}, true); }
// Beside a floor that reads the same list and shows its lines in a list view
// under the label: the load is part of both starts' first frame.
void BM_StartupFullPlaylist(benchmark::State& state)
{
    static const std::string list = fullPlaylist();
    runStartup(state, {TUNEWELL_PROGRAM, list}, true, true, {MINIMAL_WINDOW_PROGRAM, "--list", list});
}
// The same with songs that exist and carry tags, with Show Titles off (/0) and
// on (/1): the tags' cache and readers may cost the first frame nothing.
void BM_StartupSongs(benchmark::State& state)
{
    static const std::string list = songsPlaylist();
    runStartup(state, {TUNEWELL_PROGRAM, list}, true, true, {MINIMAL_WINDOW_PROGRAM, "--list", list},
               state.range(1) == 1);
}

BENCHMARK(BM_StartupFloor_LabelledQtWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupReference_BareWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupEmptyStore)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupFullPlaylist)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupSongs)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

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

// Opens the display that DISPLAY names as the watcher's connection; false
// when it cannot be opened or has no damage extension.
bool openDisplay()
{
    g_display = XOpenDisplay(nullptr);
    int damageError = 0;
    if (g_display && !XDamageQueryExtension(g_display, &g_damageEvent, &damageError)) {
        XCloseDisplay(g_display);
        g_display = nullptr;
    }
    XSetErrorHandler(ignoreError);
    return g_display;
}

// With --first-frame PROGRAM [ARGUMENTS]: one start on the display and the
// session bus of the environment (with the store, folders and watcher of
// the benchmarks), ended at its first frame; so that the start can be timed
// from outside as a whole command. Prints its times; exits 0 once the frame
// was seen.
int firstFrameOnly(int argc, char** argv)
{
    if (!openDisplay())
        return 2;
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        g_bus = bus;
    std::string title;
    const Start times = startOnce(std::vector<std::string>(argv + 2, argv + argc), true, !g_bus.empty(), title);
    XCloseDisplay(g_display);
    std::printf("map %.2f ms, first frame %.2f ms, tags' cache before it: %s\n", times.map * 1e3, times.frame * 1e3,
                times.cacheBeforeFrame ? "yes" : "no");
    return removeScratch() && times.frame >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/tunewell-startup-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    g_scratch = folder;
    if (argc > 2 && std::string(argv[1]) == "--first-frame")
        return firstFrameOnly(argc, argv);
    const pid_t xvfb = startXvfb();
    if (xvfb > 0)
        openDisplay();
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
    return removeScratch() ? 0 : 1;
}
