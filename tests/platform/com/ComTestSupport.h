#pragma once
#include "platform/com/ComRegistry.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QTemporaryDir>

// A class registry of its own in a temporary folder, holding the test server's class.
class TScopedComRegistry {
public:
    static inline const QString TestClassID = QStringLiteral("{6B1D1C54-0D5A-4E0B-9C1E-2A7F3B9D4E21}");
    static inline const QString TestProgID = QStringLiteral("Velkor.TestServer");

    TScopedComRegistry() : FEnv("VELKOR_COM_REGISTRY", (FDir.path() + QStringLiteral("/com.ini")).toUtf8()) {
        vcl::RegisterComClass({vcl::StringToGUID(TestClassID), TestProgID, QStringLiteral(VELKOR_COM_TEST_SERVER),
                               QStringLiteral("CreateTestServer"), {}});
    }

private:
    QTemporaryDir FDir;
    ScopedEnv FEnv;
};
