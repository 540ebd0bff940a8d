#pragma once
#include "tests/platform/rtl/ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder standing for "c:\Velkor" while the test runs.
class TempVelkorRoot : public ::testing::Test {
protected:
    // Writes Version/Textos.ini below the root.
    void WriteTextos(const QByteArray& Bytes) {
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("Version")));
        QFile f(Root.filePath(QStringLiteral("Version/Textos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    QTemporaryDir Root;
    ScopedEnv Env{"VELKOR_ROOT", QFile::encodeName(Root.path())};
};
