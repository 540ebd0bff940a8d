/*
 * Answers questions about the user, the host, its memory and its disks from POSIX calls and /proc.
 * Addresses and memory are handled in two steps: one function collects the raw data, and
 * ChooseIPv4Addresses() or ParseMemInfo() applies the rules to what it is given, without asking
 * the system. Failures come back as empty, zero or -1 results.
 */
#include "platform/rtl/OsInfo.h"

#include "platform/rtl/Paths.h"

#include <QFile>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <limits.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

// Address must be of family AF_INET, which both callers check before the cast here.
QString Dotted(const sockaddr* Address) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(Address);
    return ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? QString::fromLatin1(text) : QString();
}

QStringList ResolvedAddresses(const QString& Host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo() would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (Host.isEmpty() || ::getaddrinfo(Host.toUtf8().constData(), nullptr, &hints, &found) != 0) return {};
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
    QStringList addresses;
    for (const addrinfo* a = found; a; a = a->ai_next)
        if (a->ai_addr && a->ai_family == AF_INET) addresses.append(Dotted(a->ai_addr));
    return addresses;
}

QStringList InterfaceAddresses() {
    ifaddrs* found = nullptr;
    if (::getifaddrs(&found) != 0) return {};
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(found, &::freeifaddrs);
    QStringList addresses;
    // An interface without an address has a null ifa_addr, so that is tested before the family.
    for (const ifaddrs* i = found; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) addresses.append(Dotted(i->ifa_addr));
    return addresses;
}

bool IsLoopback(const QString& Address) { return Address.startsWith(u"127."_s); }

std::uint64_t MemInfoBytes(const QByteArray& Text, const QByteArray& Key, bool* Found = nullptr) {
    for (const QByteArray& line : Text.split('\n')) {
        // The key must start the line and end at the colon, so "Cached" does not pick up
        // "SwapCached:".
        if (!line.startsWith(Key + ':')) continue;
        const QList<QByteArray> words = line.mid(Key.size() + 1).simplified().split(' ');
        if (Found) *Found = true;
        // "MemTotal:   2048 kB" gives the words "2048" and "kB", thus 2048 * 1024 = 2097152 bytes.
        // Missing words count as 0 and no unit.
        return words.value(0).toULongLong() * (words.value(1) == "kB" ? 1024 : 1);
    }
    if (Found) *Found = false;
    return 0;
}

}  // namespace

QString GetUserName() {
    std::vector<char> buffer(16384);
    passwd entry{}, *result = nullptr;
    // A return of 0 with a null result means that the user has no entry. The name lies in buffer,
    // so it is copied out before that goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return QString::fromUtf8(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString GetComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back because a cut-off name may come without its terminating zero.
    return ::gethostname(name, sizeof name - 1) == 0 ? QString::fromUtf8(name) : QString();
}

QStringList ChooseIPv4Addresses(const QStringList& Resolved, const QStringList& Interfaces) {
    QStringList chosen, loopback;
    for (const QStringList* list : {&Resolved, &Interfaces}) {
        for (const QString& a : *list) {
            QStringList& into = IsLoopback(a) ? loopback : chosen;
            if (!a.isEmpty() && !into.contains(a)) into.append(a);
        }
        if (!chosen.isEmpty()) return chosen;
    }
    return loopback;
}

QStringList HostIPv4Addresses() {
    const QStringList resolved = ResolvedAddresses(GetComputerName());
    return ChooseIPv4Addresses(resolved, InterfaceAddresses());
}

TMemoryStatus ParseMemInfo(const QByteArray& Text) {
    TMemoryStatus status;
    status.TotalPhys = MemInfoBytes(Text, "MemTotal");
    bool hasAvailable = false;
    status.AvailPhys = MemInfoBytes(Text, "MemAvailable", &hasAvailable);
    if (!hasAvailable)  // kernels before 3.14
        status.AvailPhys = MemInfoBytes(Text, "MemFree") + MemInfoBytes(Text, "Buffers") + MemInfoBytes(Text, "Cached");
    // The subtraction below is unsigned and would wrap if more were available than there is in
    // total.
    status.AvailPhys = std::min(status.AvailPhys, status.TotalPhys);
    // Text without a total leaves the load at 0 and avoids a division by zero. With 8000 in total
    // and 2000 available, 6000 * 100 / 8000 gives 75.
    if (status.TotalPhys > 0)
        status.MemoryLoad = int((status.TotalPhys - status.AvailPhys) * 100 / status.TotalPhys);
    return status;
}

TMemoryStatus GlobalMemoryStatus() {
    QFile file(u"/proc/meminfo"_s);
    return ParseMemInfo(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

std::int64_t DiskFree(const QString& Path) {
    struct statvfs fs {};
    const QString path = Path.isEmpty() ? GetCurrentDir() : MapPath(Path);
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0) return -1;
    // f_bavail leaves out blocks reserved for the superuser, and it counts in units of f_frsize,
    // not f_bsize.
    return std::int64_t(fs.f_bavail) * std::int64_t(fs.f_frsize);
}

}  // namespace vcl
