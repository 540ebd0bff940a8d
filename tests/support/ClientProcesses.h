#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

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

// The index of this process as a client of RunClients, or -1 when it is not one.
inline int ClientIndex() {
    bool ok = false;
    const int index = qEnvironmentVariableIntValue("VELKOR_TEST_CLIENT", &ok);
    return ok ? index : -1;
}
