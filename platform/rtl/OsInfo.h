#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vcl {

QString GetUserName();      // empty when it cannot be found
QString GetComputerName();  // the host name; empty when it cannot be found

// The host's IPv4 addresses, dotted: those its name resolves to, in resolution order; when none but
// loopback ones, those of its interfaces; loopback addresses only when there is nothing else.
QStringList HostIPv4Addresses();
// The rule above on given lists.
QStringList ChooseIPv4Addresses(const QStringList& Resolved, const QStringList& Interfaces);

struct TMemoryStatus {
    std::uint64_t TotalPhys = 0;  // bytes
    std::uint64_t AvailPhys = 0;  // bytes
    int MemoryLoad = 0;           // percentage in use
};
TMemoryStatus GlobalMemoryStatus();  // from /proc/meminfo
TMemoryStatus ParseMemInfo(const QByteArray& Text);

// Free bytes for this user on the file system of Path (the working folder by default); -1 on failure.
std::int64_t DiskFree(const QString& Path = QString());

}  // namespace vcl
