#pragma once
#include <QByteArray>
#include <QString>

namespace vcl {

// The system's 8-bit code page, Windows-1252 on this platform.
QString DecodeWindows1252(const QByteArray& Bytes);
// Characters the code page cannot hold are written as "?".
QByteArray EncodeWindows1252(const QString& Text);

}  // namespace vcl
