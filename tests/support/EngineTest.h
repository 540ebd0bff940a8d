#pragma once
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

// A test run once per engine on a throwaway database; an engine that is not there skips.
// Instantiate with INSTANTIATE_TEST_SUITE_P(Engines, Suite, VelkorEngines(), EngineName()).
class TEngineTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        FDb = std::make_unique<TTestDatabase>(QString::fromUtf8(GetParam()));
        if (!FDb->SkipReason().isEmpty()) GTEST_SKIP() << FDb->SkipReason().toStdString();
        C = FDb->Connect();
    }

    bool IsPg() const { return FDb->DriverName() == QStringLiteral("PG"); }

    std::unique_ptr<TTestDatabase> FDb;
    std::unique_ptr<vcl::TSqlConnection> C;
};

inline auto VelkorEngines() { return ::testing::Values("SQLite", "PG"); }

struct EngineName {
    std::string operator()(const ::testing::TestParamInfo<const char*>& Info) const { return Info.param; }
};
