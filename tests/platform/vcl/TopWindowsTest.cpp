/*
 * Announces windows from within the test process and checks that they can be listed, told apart
 * and activated. The fixture points XDG_RUNTIME_DIR at a temporary folder, so windows announced
 * elsewhere on the machine do not show up.
 */
#include "platform/vcl/TopWindows.h"

#include "tests/platform/rtl/ScopedEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// A runtime folder of the test's own.
class TopWindows : public ::testing::Test {
protected:
    // Sorted, so that the comparisons do not depend on the order of enumeration.
    QStringList Listed() const {
        QStringList listed;
        for (const TTopWindow& w : EnumTopWindows()) listed << w.ClassName + u'|' + w.Caption;
        listed.sort();
        return listed;
    }

    // Must stay ahead of FEnv, whose initializer uses its path. Destruction runs in reverse, so
    // the folder outlives the setting.
    QTemporaryDir FRuntime;
    ScopedEnv FEnv{"XDG_RUNTIME_DIR", FRuntime.path().toUtf8()};
};

TEST_F(TopWindows, ListsTheLiveAnnouncements) {
    auto a = std::make_unique<TWindowAnnouncement>(u"TApplication"_s, u"Nómina"_s);
    TWindowAnnouncement b(u"TFrmHost"_s, u"Menú\nprincipal"_s);
    ASSERT_FALSE(a->Id().isEmpty());
    EXPECT_NE(a->Id(), b.Id());
    EXPECT_EQ(Listed(), QStringList({u"TApplication|Nómina"_s, u"TFrmHost|Menú\nprincipal"_s}));
    // Destroying the announcement is enough to take it off the list.
    a.reset();
    EXPECT_EQ(Listed(), QStringList({u"TFrmHost|Menú\nprincipal"_s}));
}

TEST_F(TopWindows, AnnouncementOfAnEndedProcessIsDropped) {
    // What a process ended at once leaves: the files without anybody listening.
    const QString folder = FRuntime.path() + u"/velkor-windows"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // An announcement is two files named after its id: "999999-1.window" holds the description,
    // and plain "999999-1" stands in the socket's place.
    QFile info(folder + u"/999999-1.window"_s);
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(R"({"class": "TApplication", "caption": "Nómina"})");
    info.close();
    QFile socket(folder + u"/999999-1"_s);
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    // Listing does the cleaning up: the entry is left out, and both files are gone afterwards.
    EXPECT_EQ(Listed(), QStringList());
    EXPECT_FALSE(QFile::exists(info.fileName()));
    EXPECT_FALSE(QFile::exists(socket.fileName()));
}

TEST_F(TopWindows, ActivationRunsInTheWindowsEventLoop) {
    int activated = 0;
    TWindowAnnouncement window(u"TApplication"_s, u"Nómina"_s, [&] { ++activated; });
    ASSERT_TRUE(ActivateTopWindow(window.Id()));
    // The callback needs a running event loop, so events are processed in slices of up to 50 ms
    // until it has run or 5 seconds have passed.
    for (QDeadlineTimer deadline(5000); activated == 0 && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activated, 1);
    // An id that nobody answers to gives false, without an exception.
    EXPECT_FALSE(ActivateTopWindow(u"999999-1"_s));
    EXPECT_FALSE(ActivateTopWindow(QString()));
}

}  // namespace
