// The frame benchmark: the viewer as main builds it, drawn frame after frame
// under the real window with a fixed seed and the start view, against a floor
// build whose shaders are trivial (bench/floor/), so that the figures say what
// the shader and image files cost above the passes, meshes, targets and
// multisampling themselves.
//
// Without arguments it runs the viewer's bundle and the floor's bundle as child
// processes, alternately for some rounds (the machines are shared and noisy),
// and prints one table: milliseconds per frame, CPU time per frame of the main
// thread and of llvmpipe's workers, the time of each pass with a glFinish
// after it, and the start-up split. `--run` is the child: it measures one
// bundle and prints "bench: <value> <key>" lines.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnveld/error.hpp"
#include "tarnveld/gl.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/paths.hpp"
#include "tarnveld/shell.hpp"
#include "velquor/viewer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using tarnveld::Shell;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The seed of every run, so that runs draw the same moons, terrain and stars.
constexpr std::uint32_t benchSeed = 20261215;

struct Options {
    int warmUpFrames = 10;
    int frames = 120;
    int passFrames = 20;
    int rounds = 5;
};
Options options;

// One result line: "bench: <value> <key>"; the key runs to the end of the line.
void emit(std::string_view key, double value) {
    std::cout << "bench: " << std::setprecision(17) << value << ' ' << key << '\n';
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Nearest rank: the smallest value that at least 95 % of the values do not exceed.
double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t rank = (values.size() * 95 + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// ---- start-up split ----------------------------------------------------------

// What the entry points timed during the viewer's construction serve. The
// image bucket also holds the render targets' empty textures, which take no
// measurable time.
enum Bucket { shaderBuilds, imageDecoding, meshUploads, bucketCount };
double bucketMs[bucketCount] = {};

// Replaces an entry point of the engine's OpenGL or FreeImage table by a
// wrapper that adds the time spent inside it to a bucket, and puts it back.
template <auto* slot, Bucket bucket, class F = std::remove_pointer_t<decltype(slot)>>
struct Timed;
template <auto* slot, Bucket bucket, class R, class... Args>
struct Timed<slot, bucket, R (*)(Args...)> {
    static inline R (*real)(Args...) = nullptr;
    static R call(Args... args) {
        struct Stopwatch {
            Clock::time_point start = Clock::now();
            ~Stopwatch() { bucketMs[bucket] += msBetween(start, Clock::now()); }
        } watch;
        return real(args...);
    }
    static void install() {
        real = *slot;
        *slot = &call;
    }
    static void remove() { *slot = real; }
};

using ImageTimers = std::tuple<Timed<&tarnveld::freeimage::FreeImage_LoadFromMemory, imageDecoding>,
                               Timed<&tarnveld::freeimage::FreeImage_ConvertTo32Bits, imageDecoding>,
                               Timed<&tarnveld::freeimage::FreeImage_ConvertToRawBits, imageDecoding>>;
using GLTimers =
    std::tuple<Timed<&tarnveld::glCompileShader, shaderBuilds>, Timed<&tarnveld::glLinkProgram, shaderBuilds>,
               Timed<&tarnveld::glTexImage2D, imageDecoding>, Timed<&tarnveld::glBufferData, meshUploads>>;

template <class Timers>
void installAll() {
    std::apply([](auto... timer) { (decltype(timer)::install(), ...); }, Timers{});
}
template <class Timers>
void removeAll() {
    std::apply([](auto... timer) { (decltype(timer)::remove(), ...); }, Timers{});
}

// ---- frames ------------------------------------------------------------------

// One step of the shell's loop, without waiting for the step to fall due.
void drawFrame(Shell& shell) {
    shell.window().pollEvents();
    shell.updateQueue()();
    shell.renderQueue()(shell.timestep());
}

void frame(Shell& shell) {
    drawFrame(shell);
    shell.window().swapBuffers();
}

// ---- per-pass split ------------------------------------------------------------

// Splits frames at every pass: each Renderer::render begins with a framebuffer
// switch or with its program, so wrappers of glBindFramebuffer and glUseProgram
// finish what was drawn so far (glFinish) and start the next pass's clocks:
// the wall clock and the main thread's CPU clock, which counts the vertex,
// geometry and set-up work that llvmpipe does on the calling thread and not
// the wait for its rasterizer threads. The program names the pass. Installed
// only for the frames that are split.
namespace passes {

// The milliseconds of each row of one frame.
struct Split {
    std::vector<double> wall, mainThread;
};

std::vector<std::string> rows;  // row 0: the update queue and what precedes the first draw
std::map<GLuint, std::size_t> rowOfProgram;
Split frame;  // the frame being drawn
std::size_t openRow = 0;
bool openRowNamed = true;  // false after a framebuffer switch, until the program names the pass
Clock::time_point openedAt;
double openedAtCpuMs = 0;

PFNGLBINDFRAMEBUFFERPROC realBindFramebuffer = nullptr;
PFNGLUSEPROGRAMPROC realUseProgram = nullptr;

double mainThreadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Adds the time since the last mark to the open row and marks now.
void addToOpenRow() {
    const Clock::time_point now = Clock::now();
    const double cpuMs = mainThreadCpuMs();
    frame.wall[openRow] += msBetween(openedAt, now);
    frame.mainThread[openRow] += cpuMs - openedAtCpuMs;
    openedAt = now;
    openedAtCpuMs = cpuMs;
}

void closeOpenRow() {
    tarnveld::glFinish();
    addToOpenRow();
}

void bindFramebuffer(GLenum target, GLuint framebuffer) {
    closeOpenRow();
    openRowNamed = false;
    realBindFramebuffer(target, framebuffer);
}

void useProgram(GLuint program) {
    if (openRowNamed) closeOpenRow();
    openRow = rowOfProgram.at(program);
    openRowNamed = true;
    realUseProgram(program);
}

void addRow(const std::string& name, const tarnveld::Renderer& renderer) {
    rowOfProgram[GLuint(renderer.shader().program)] = rows.size();
    rows.push_back(name);
}

void nameRows(const velquor::Viewer& viewer) {
    const velquor::Planet& planet = *viewer.planet;
    rows = {"update (CPU)"};
    addRow("shadow: terrain, moons", *planet.terrainShadowRenderer);
    addRow("shadow: water", *planet.shadowRenderer);
    addRow("height: terrain", *planet.terrainHeightRenderer);
    addRow("height: water", *planet.waterHeightRenderer);
    addRow("terrain", *planet.terrainRenderer);
    addRow("water", *planet.waterRenderer);
    addRow("moons", *planet.moonRenderer);
    addRow("stars", *viewer.stars->renderer);
    addRow("atmosphere", *planet.atmosphereRenderer);
    rows.push_back("swap");
}

void install() {
    realBindFramebuffer = std::exchange(tarnveld::glBindFramebuffer, &bindFramebuffer);
    realUseProgram = std::exchange(tarnveld::glUseProgram, &useProgram);
}

void remove() {
    tarnveld::glBindFramebuffer = realBindFramebuffer;
    tarnveld::glUseProgram = realUseProgram;
}

// One frame split by pass.
Split splitFrame(Shell& shell) {
    frame = {std::vector<double>(rows.size()), std::vector<double>(rows.size())};
    openRow = 0;
    openRowNamed = true;
    openedAt = Clock::now();
    openedAtCpuMs = mainThreadCpuMs();
    drawFrame(shell);
    closeOpenRow();
    openRow = rows.size() - 1;
    shell.window().swapBuffers();
    addToOpenRow();
    return frame;
}

}  // namespace passes

// ---- CPU time per thread -------------------------------------------------------

// User plus system time of each thread of this process in clock ticks, by
// thread id, with the thread's name (llvmpipe's workers are "llvmpipe-N").
struct ThreadTime {
    std::string name;
    long long ticks = 0;
};
std::map<int, ThreadTime> threadTimes() {
    std::map<int, ThreadTime> times;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // After the name: state (field 3), then fields 4 to 13, utime (14), stime (15).
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 13; ++i) fields >> field;
        long long user = 0, system = 0;
        fields >> user >> system;
        times[std::stoi(entry.path().filename().string())] = {line.substr(open + 1, close - open - 1), user + system};
    }
    return times;
}

// Emits the CPU milliseconds per frame of the main thread, of llvmpipe's
// workers and of the other threads between two samples, and the worker count.
void emitCpuTimes(const std::map<int, ThreadTime>& before, const std::map<int, ThreadTime>& after, int frames) {
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double mainMs = 0, workerMs = 0, otherMs = 0;
    int workers = 0;
    for (const auto& [id, time] : after) {
        const auto earlier = before.find(id);
        const double ms = double(time.ticks - (earlier == before.end() ? 0 : earlier->second.ticks)) * msPerTick;
        if (id == getpid()) {
            mainMs += ms;
        } else if (time.name.starts_with("llvmpipe-")) {
            workerMs += ms;
            ++workers;
        } else {
            otherMs += ms;
        }
    }
    emit("cpu.main", mainMs / frames);
    emit("cpu.llvmpipe", workerMs / frames);
    emit("cpu.other", otherMs / frames);
    emit("cpu.all", (mainMs + workerMs + otherMs) / frames);
    emit("llvmpipe.threads", workers);
}

// ---- the child: one bundle measured --------------------------------------------

// Per row, the frames' values; the last row holds each frame's sum.
using RowFrames = std::vector<std::vector<double>>;

void addFrame(RowFrames& rowFrames, const std::vector<double>& frame) {
    for (std::size_t row = 0; row < frame.size(); ++row) rowFrames[row].push_back(frame[row]);
    rowFrames.back().push_back(std::accumulate(frame.begin(), frame.end(), 0.0));
}

// Emits the median of each row as "<prefix>.NN <row>", numbered so that the
// rows keep the order of the frame.
void emitRows(const std::string& prefix, const RowFrames& rowFrames) {
    for (std::size_t row = 0; row < rowFrames.size(); ++row) {
        std::ostringstream key;
        key << prefix << '.' << std::setw(2) << std::setfill('0') << row << ' ' << passes::rows[row];
        emit(key.str(), median(rowFrames[row]));
    }
}

void emitPassSplit(Shell& shell, const velquor::Viewer& viewer) {
    passes::nameRows(viewer);
    RowFrames wall(passes::rows.size() + 1), mainThread(passes::rows.size() + 1);
    passes::install();
    for (int i = 0; i < options.passFrames; ++i) {
        const passes::Split split = passes::splitFrame(shell);
        addFrame(wall, split.wall);
        addFrame(mainThread, split.mainThread);
    }
    passes::remove();
    // Longer than an unsplit frame, since no pass overlaps the next.
    passes::rows.push_back("split frame, in all");
    emitRows("pass", wall);
    emitRows("passcpu", mainThread);
}

int runFrames() {
    const Clock::time_point mainEntry = Clock::now();
    installAll<ImageTimers>();
    Shell& shell = Shell::mainShell();
    const Clock::time_point windowMade = Clock::now();
    installAll<GLTimers>();
    velquor::randomGenerator().seed(benchSeed);
    // The camera stays where the navigation puts it: the start view.
    const velquor::Viewer viewer = velquor::buildViewer(shell);
    const Clock::time_point built = Clock::now();
    removeAll<GLTimers>();
    removeAll<ImageTimers>();
    frame(shell);
    const Clock::time_point firstSwap = Clock::now();

    const tarnveld::vec2i size = shell.window().framebufferSize();
    emit("window.width", size.x);
    emit("window.height", size.y);
    emit("startup.mainEntryAt", double(std::chrono::nanoseconds(mainEntry.time_since_epoch()).count()));
    emit("startup.firstSwapAt", double(std::chrono::nanoseconds(firstSwap.time_since_epoch()).count()));
    emit("startup.window", msBetween(mainEntry, windowMade));
    const double buildMs = msBetween(windowMade, built);
    emit("startup.shaders", bucketMs[shaderBuilds]);
    emit("startup.images", bucketMs[imageDecoding]);
    emit("startup.meshes", bucketMs[meshUploads]);
    emit("startup.other", buildMs - bucketMs[shaderBuilds] - bucketMs[imageDecoding] - bucketMs[meshUploads]);
    emit("startup.firstFrame", msBetween(built, firstSwap));

    for (int i = 0; i < options.warmUpFrames; ++i) frame(shell);
    std::vector<double> frameMs;
    const auto cpuBefore = threadTimes();
    Clock::time_point previous = Clock::now();
    for (int i = 0; i < options.frames; ++i) {
        frame(shell);
        const Clock::time_point now = Clock::now();
        frameMs.push_back(msBetween(previous, now));
        previous = now;
    }
    emitCpuTimes(cpuBefore, threadTimes(), options.frames);
    emit("frame.median", median(frameMs));
    emit("frame.p95", percentile95(frameMs));

    emitPassSplit(shell, viewer);
    return 0;
}

// ---- the parent: rounds of both bundles and the table ---------------------------

using Results = std::map<std::string, double>;

// Runs a bundle's benchmark executable with --run and collects its "bench:"
// lines ("bench: <value> <key>"); adds "startup.beforeMain" and
// "startup.toFirstSwap", timed from the spawn. Of the child's other output the
// successful build reports are dropped and the rest goes to standard error,
// as does the child's own. A child that fails raises.
Results runChild(const std::string& executable) {
    int ends[2];
    // Close-on-exec, so that later children do not hold this one's pipe open.
    if (pipe2(ends, O_CLOEXEC) != 0) throw tarnveld::ErrnoException(errno);
    const std::vector<std::string> args = {executable, "--run", std::to_string(options.warmUpFrames),
                                           std::to_string(options.frames), std::to_string(options.passFrames)};
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const Clock::time_point spawned = Clock::now();
    const pid_t child = fork();
    if (child < 0) throw tarnveld::ErrnoException(errno);
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, std::size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        throw tarnveld::Exception(executable + " --run ended on signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0)
        throw tarnveld::Exception(executable + " --run failed with status " + std::to_string(WEXITSTATUS(status)));

    Results results;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("bench: ")) {
            // A shader that did not build would be measured as the substitute.
            if (line != "Successfully recompiled shader") std::cerr << executable << ": " << line << '\n';
            continue;
        }
        std::istringstream fields(line.substr(7));
        double value = 0;
        std::string key;
        if (fields >> value && std::getline(fields >> std::ws, key)) results[key] = value;
    }
    const auto msAfterSpawn = [&](const char* key) {
        return (results.at(key) - double(std::chrono::nanoseconds(spawned.time_since_epoch()).count())) / 1e6;
    };
    results["startup.beforeMain"] = msAfterSpawn("startup.mainEntryAt");
    results["startup.toFirstSwap"] = msAfterSpawn("startup.firstSwapAt");
    return results;
}

// The median over the rounds of one figure.
double medianOf(const std::vector<Results>& rounds, const std::string& key) {
    std::vector<double> values;
    for (const Results& results : rounds) values.push_back(results.at(key));
    return median(values);
}

// The viewer's figure divided by the floor's, round by round.
std::vector<double> ratios(const std::vector<Results>& viewer, const std::vector<Results>& floor,
                           const std::string& key) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < viewer.size(); ++i) ratios.push_back(viewer[i].at(key) / floor[i].at(key));
    return ratios;
}

constexpr int labelWidth = 36, columnWidth = 9;

void printRow(const std::string& label, double viewer, double floor, double ratio) {
    std::cout << "  " << std::left << std::setw(labelWidth) << label << std::right << std::fixed << std::setprecision(1)
              << std::setw(columnWidth) << viewer << std::setw(columnWidth) << floor;
    if (floor >= 0.05) std::cout << std::setprecision(2) << std::setw(columnWidth) << ratio;
    std::cout << '\n';
}

struct Table {
    const std::vector<Results>& viewer;
    const std::vector<Results>& floor;

    void heading(const std::string& title) const { std::cout << title << '\n'; }
    void row(const std::string& label, const std::string& key) const {
        printRow(label, medianOf(viewer, key), medianOf(floor, key), median(ratios(viewer, floor, key)));
    }
    // The ratio of each round, in round order, to show how noisy the machine was.
    void roundRatios(const std::string& label, const std::string& key) const {
        std::cout << "  " << std::left << std::setw(labelWidth) << label << std::right << std::setprecision(2);
        for (const double ratio : ratios(viewer, floor, key)) std::cout << ' ' << ratio;
        std::cout << '\n';
    }
};

// The system's load average over the last minute, as /proc/loadavg gives it.
std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string minute;
    file >> minute;
    return minute;
}

void printTable(const std::vector<Results>& viewer, const std::vector<Results>& floor, const std::string& loadBefore) {
    const Results& first = viewer.front();
    const char* threadSetting = std::getenv("LP_NUM_THREADS");
    std::cout << "Frame benchmark: " << first.at("window.width") << " x " << first.at("window.height")
              << ", 4x multisampling, llvmpipe with " << first.at("llvmpipe.threads") << " threads"
              << (threadSetting ? std::string(" (LP_NUM_THREADS=") + threadSetting + ")" : std::string(" (default)"))
              << '\n'
              << options.rounds << (options.rounds == 1 ? " round" : " rounds") << ", viewer and floor alternated; "
              << options.frames << " frames after " << options.warmUpFrames << " of warm-up, then "
              << options.passFrames << " split by pass. Medians over the rounds;\n"
              << "ratio = median of the rounds' viewer/floor. Load average " << loadBefore << " before, "
              << loadAverage() << " after, on " << std::thread::hardware_concurrency() << " cores.\n\n"
              << "  " << std::left << std::setw(labelWidth) << "" << std::right << std::setw(columnWidth) << "viewer"
              << std::setw(columnWidth) << "floor" << std::setw(columnWidth) << "ratio" << '\n';
    const Table table{viewer, floor};
    table.heading("Frame (ms)");
    table.row("median", "frame.median");
    table.row("95th percentile", "frame.p95");
    table.roundRatios("median, ratio in each round", "frame.median");
    table.heading("CPU per frame (ms)");
    table.row("main thread", "cpu.main");
    table.row("llvmpipe workers, together", "cpu.llvmpipe");
    table.row("other threads", "cpu.other");
    table.row("all threads", "cpu.all");
    table.heading("Passes, glFinish after each (ms)");
    for (const auto& [key, value] : first)
        if (key.starts_with("pass.")) table.row(key.substr(8), key);
    table.heading("Passes, main thread's CPU: vertex, geometry, set-up (ms)");
    for (const auto& [key, value] : first)
        if (key.starts_with("passcpu.")) table.row(key.substr(11), key);
    table.heading("Start-up (ms)");
    table.row("before main", "startup.beforeMain");
    table.row("window and context", "startup.window");
    table.row("shader builds", "startup.shaders");
    table.row("image decoding and upload", "startup.images");
    table.row("mesh uploads", "startup.meshes");
    table.row("icospheres and the rest", "startup.other");
    table.row("first frame (shaders JIT-compiled)", "startup.firstFrame");
    table.row("to the first swapped frame", "startup.toFirstSwap");
}

int compareWithFloor() {
    tarnveld::startUpPaths();
    const std::string viewerExecutable = std::filesystem::canonical("/proc/self/exe");
    const std::string floorExecutable = tarnveld::projectBaseDirectory() + "bench-floor/bin/frame_bench";
    if (access(floorExecutable.c_str(), X_OK) != 0)
        throw tarnveld::Exception(floorExecutable + " is missing: build the bench_floor target");
    const std::string loadBefore = loadAverage();
    std::vector<Results> viewer, floor;
    for (int round = 0; round < options.rounds; ++round) {
        viewer.push_back(runChild(viewerExecutable));
        floor.push_back(runChild(floorExecutable));
    }
    printTable(viewer, floor, loadBefore);
    return 0;
}

int usage() {
    std::cerr << "usage: frame_bench [--rounds N] [--warm-up N] [--frames N] [--pass-frames N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--run") {
        options.warmUpFrames = std::stoi(std::string(args[1]));
        options.frames = std::stoi(std::string(args[2]));
        options.passFrames = std::stoi(std::string(args[3]));
        return tarnveld::runApplication(runFrames);
    }
    const std::map<std::string_view, int*> counts = {{"--rounds", &options.rounds},
                                                     {"--warm-up", &options.warmUpFrames},
                                                     {"--frames", &options.frames},
                                                     {"--pass-frames", &options.passFrames}};
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto count = counts.find(args[i]);
        if (count == counts.end() || i + 1 == args.size()) return usage();
        *count->second = std::atoi(std::string(args[i + 1]).c_str());
        if (*count->second < 1) return usage();
    }
    try {
        return compareWithFloor();
    } catch (...) {
        tarnveld::writeReport(std::cerr, std::current_exception());
        return 1;
    }
}
