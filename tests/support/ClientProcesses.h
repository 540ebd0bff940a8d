#pragma once
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <memory>
#include <vector>

// The index of this process as a client of RunClients, or -1 when it is not one.
inline int ClientIndex() {
    bool ok = false;
    const int index = qEnvironmentVariableIntValue("VELKOR_TEST_CLIENT", &ok);
    return ok ? index : -1;
}

// What one client process left: whether it ended by itself in time, its exit code and what it
// printed.
struct TClientRun {
    bool Finished = false;
    int ExitCode = -1;
    QByteArray Output;
};

// Clients of their own: copies of this test executable started at once, each running the one
// (disabled) test named Test with this process's environment plus VELKOR_TEST_CLIENT=<index>.
// A client still running after TimeoutMs is killed.
inline std::vector<TClientRun> RunClients(int Count, const QString& Test, int TimeoutMs) {
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < Count; ++i) {
        auto& p = processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELKOR_TEST_CLIENT"), QString::number(i));
        env.insert(QStringLiteral("VELKOR_TEST_CLIENTS"), QString::number(Count));
        env.insert(QStringLiteral("VELKOR_TEST_CLIENT_DIR"), folder.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(folder.filePath(QString::number(i)));  // a file never fills up
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + Test});
    }
    const QDeadlineTimer deadline(TimeoutMs);
    std::vector<TClientRun> runs(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        QProcess& p = *processes[size_t(i)];
        TClientRun& run = runs[size_t(i)];
        run.Finished = p.waitForFinished(int(deadline.remainingTime()));
        if (!run.Finished) {
            p.kill();
            p.waitForFinished();
        }
        run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile output(folder.filePath(QString::number(i)));
        if (output.open(QIODevice::ReadOnly)) run.Output = output.readAll();
    }
    return runs;
}


// Lets the other clients know this one is ready and waits, a minute at most, until all are: their
// work then starts at once however long each took to start. Answers when the wait ended.
inline qint64 StartWithTheOtherClients() {
    const QString folder = qEnvironmentVariable("VELKOR_TEST_CLIENT_DIR");
    const int count = qEnvironmentVariableIntValue("VELKOR_TEST_CLIENTS");
    QFile(folder + QStringLiteral("/ready-") + QString::number(ClientIndex())).open(QIODevice::WriteOnly);
    const QDeadlineTimer deadline(60000);
    auto allReady = [&] {
        for (int i = 0; i < count; ++i)
            if (!QFile::exists(folder + QStringLiteral("/ready-") + QString::number(i))) return false;
        return true;
    };
    while (!allReady() && !deadline.hasExpired()) QThread::msleep(2);
    return QDateTime::currentMSecsSinceEpoch();
}

// Prints the span of a client's work, from From to now, for ClientsOverlapped.
inline void PrintClientSpan(qint64 From) {
    std::printf("client span: %lld %lld\n", static_cast<long long>(From),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
}

// Whether the spans the clients printed have a moment in common: all were at work at once.
inline bool ClientsOverlapped(const std::vector<TClientRun>& Runs) {
    long long lastStart = 0, firstEnd = std::numeric_limits<long long>::max();
    for (const TClientRun& run : Runs) {
        const qsizetype at = run.Output.indexOf("client span: ");
        long long from = 0, to = 0;
        if (at < 0 || std::sscanf(run.Output.constData() + at, "client span: %lld %lld", &from, &to) != 2)
            return false;
        lastStart = std::max(lastStart, from);
        firstEnd = std::min(firstEnd, to);
    }
    return lastStart < firstEnd;
}
