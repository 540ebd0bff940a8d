// Start-up benchmark: the menu host, from exec to its logged-in main form shown and painted
// (in-process application server, SQLite, offscreen), against a bare Qt window shown in the same
// run. Every round starts both as fresh processes, in alternating order, since loading the
// shared objects is part of the cost. Prints each side's best and median, the time of the
// server's password check that the host's login waits for, and the ratios, best last.
//
//   bench_startup [rounds]
#include "suite/appserver/Passwords.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& Message) {
    std::fprintf(stderr, "bench_startup: %s\n", Message.c_str());
    std::exit(1);
}

// Milliseconds from spawning Program to its first line on standard output.
double TimeToShown(const std::vector<std::string>& Arguments) {
    int out[2];
    if (pipe(out) != 0)
        Fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : Arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + Arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char c = 0;
    const bool shown = read(out[0], &c, 1) == 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    while (read(out[0], &c, 1) > 0) {}
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(Arguments[0] + " did not show its window");
    return ms;
}

void Run(const std::string& Command) {
    if (std::system(Command.c_str()) != 0)
        Fail("failed: " + Command);
}

std::string Quoted(const fs::path& Path) { return "'" + Path.string() + "'"; }

// A demo database with its users' password, the server registered and the host's settings,
// all in Dir, which the environment of the children points at.
void Prepare(const fs::path& Dir) {
    std::random_device random;
    char password[33];
    std::snprintf(password, sizeof password, "%08x%08x%08x%08x", random(), random(), random(), random());
    const fs::path config = Dir / "config" / "velkor";
    fs::create_directories(config);
    setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    setenv("VELKOR_ROOT", (Dir / "velkor").c_str(), 1);
    setenv("VELKOR_APPSERVER_DRIVER", "SQLite", 1);
    setenv("VELKOR_APPSERVER_DATABASE", (Dir / "velkor.db").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        std::ofstream ini(config / "host.ini");
        ini << "[Modulo]\nLibreria=" << VELKOR_MODULE << "\n[Sesion]\nclave=" << password << "\n";
    }
    fs::permissions(config / "host.ini", fs::perms::owner_read | fs::perms::owner_write);
    Run("echo " + std::string(password) + " | " + Quoted(VELKOR_DEMO_DB) + " --password-stdin "
        + Quoted(Dir / "velkor.db") + " >/dev/null");
    Run(Quoted(VELKOR_REGISTER) + " >/dev/null");
}

// Milliseconds of the best of Rounds password checks, as the server runs one at each login.
double PasswordCheck(int Rounds) {
    const QString password = QStringLiteral("clave de prueba");
    const QString stored = HashPassword(password);
    double best = 0;
    for (int i = 0; i < Rounds; ++i) {
        const Clock::time_point start = Clock::now();
        if (!CheckPassword(password, stored))
            Fail("the password check failed");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = i == 0 ? ms : std::min(best, ms);
    }
    return best;
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1)
        Fail("rounds must be a positive number");
    char dirTemplate[] = "/tmp/velkor-startup-XXXXXX";
    if (!mkdtemp(dirTemplate))
        Fail("no temporary folder");
    const fs::path dir(dirTemplate);
    Prepare(dir);

    // Headless: a failed start is reported on standard error, not in a message box.
    const std::vector<std::string> host{VELKOR_BENCH_HOST, "--headless"}, bare{VELKOR_BENCH_BARE};
    TimeToShown(host);  // warms the page cache and the database
    TimeToShown(bare);
    std::vector<double> hostTimes, bareTimes;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2) {
            bareTimes.push_back(TimeToShown(bare));
            hostTimes.push_back(TimeToShown(host));
        } else {
            hostTimes.push_back(TimeToShown(host));
            bareTimes.push_back(TimeToShown(bare));
        }
    }
    fs::remove_all(dir);

    const double hostBest = *std::min_element(hostTimes.begin(), hostTimes.end());
    const double bareBest = *std::min_element(bareTimes.begin(), bareTimes.end());
    std::printf("rounds: %d\n", rounds);
    std::printf("host to the shown main form: best %.1f ms, median %.1f ms\n", hostBest, Median(hostTimes));
    std::printf("bare Qt window shown:        best %.1f ms, median %.1f ms\n", bareBest, Median(bareTimes));
    std::printf("of the host's time, the server's password check: best %.1f ms\n", PasswordCheck(5));
    std::printf("ratio (median): %.2f\n", Median(hostTimes) / Median(bareTimes));
    std::printf("ratio (best): %.2f\n", hostBest / bareBest);
    return 0;
}
