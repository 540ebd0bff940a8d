/*
 * Checks the host facts the program reads from the system. The address choice and the memory
 * figures are tested with fixed input, through ChooseIPv4Addresses and ParseMemInfo. The calls
 * that ask the real machine can only be compared with the matching POSIX call or held to plausible
 * limits.
 */
#include "platform/rtl/OsInfo.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(OsInfo, IPv4AddressChoice) {
    // Resolved addresses come first; the interfaces count only when nothing but loopback was
    // resolved, and loopback is kept only when no other address exists in either list.
    const struct { QStringList resolved, interfaces, expected; const char* why; } cases[] = {
        {{u"10.0.0.5"_s, u"127.0.1.1"_s, u"192.168.1.9"_s, u"10.0.0.5"_s}, {u"172.17.0.2"_s},
         {u"10.0.0.5"_s, u"192.168.1.9"_s}, "resolution order, no loopback, no repeats"},
        {{u"127.0.1.1"_s}, {u"127.0.0.1"_s, u"172.17.0.2"_s, u"10.1.1.1"_s}, {u"172.17.0.2"_s, u"10.1.1.1"_s},
         "only loopback resolved: the interfaces"},
        {{}, {u"127.0.0.1"_s}, {u"127.0.0.1"_s}, "loopback when nothing else"},
        {{u"127.0.1.1"_s}, {u"127.0.0.1"_s}, {u"127.0.1.1"_s, u"127.0.0.1"_s}, "loopback in resolution order"},
        {{}, {}, {}, "nothing at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseIPv4Addresses(c.resolved, c.interfaces), c.expected) << c.why;
}

TEST(OsInfo, HostFacts) {
    const QStringList addresses = HostIPv4Addresses();
    ASSERT_FALSE(addresses.isEmpty());  // at least loopback
    static const QRegularExpression dotted(u"^\\d{1,3}(\\.\\d{1,3}){3}$"_s);
    for (const QString& a : addresses) EXPECT_TRUE(dotted.match(a).hasMatch()) << a.toStdString();

    EXPECT_EQ(GetUserName(), QString::fromUtf8(::getpwuid(::geteuid())->pw_name));
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetComputerName(), QString::fromUtf8(host));

    const TMemoryStatus memory = GlobalMemoryStatus();
    EXPECT_GT(memory.TotalPhys, 0u);
    EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
    EXPECT_GE(memory.MemoryLoad, 0);
    EXPECT_LE(memory.MemoryLoad, 100);

    QTemporaryDir dir;
    EXPECT_GT(DiskFree(dir.path()), 0);
    EXPECT_GT(DiskFree(), 0);
    // -1 marks a folder that cannot be measured, which keeps it apart from a full disk with 0
    // bytes free.
    EXPECT_EQ(DiskFree(u"/nonexistent/folder"_s), -1);
}

TEST(OsInfo, MemInfo) {
    // Sizes are in kB of 1024 bytes. Without MemAvailable the sum of free, buffers and cached is
    // used: 100 + 50 + 100 = 250 kB, or 256000 bytes, which leaves 75 percent of 1000 kB in use.
    // Empty text gives zeros and no division by a zero total.
    const struct { QByteArray text; std::uint64_t total, avail; int load; } cases[] = {
        {"MemTotal:        8000000 kB\nMemFree:  1000000 kB\nMemAvailable:    2000000 kB\nCached: 5 kB\n",
         8192000000, 2048000000, 75},
        {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 100 kB\n", 1024000, 256000, 75},  // old kernel
        {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", 1024000, 1024000, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TMemoryStatus s = ParseMemInfo(c.text);
        EXPECT_EQ(s.TotalPhys, c.total) << c.text.constData();
        EXPECT_EQ(s.AvailPhys, c.avail) << c.text.constData();
        EXPECT_EQ(s.MemoryLoad, c.load) << c.text.constData();
    }
}
