#pragma once
#include "platform/rtl/Variants.h"

#include <QString>
#include <QStringList>

// Texts of the session error log: its lines and the statements that write them.
namespace GnLog {

// A line keeps at most this many characters where it is cut.
inline constexpr int LongitudLinea = 1024;

// The message without the data-access drivers' prefixes (removed ignoring case); nothing else changes.
QString LimpiarMensajeError(const QString& pStMenErro);

// A code that converts to a number is written rounded to a whole number; any other as its text
// (Null: the empty text; unassigned: 0).
QString TextoCodigo(const vcl::Variant& pVaCodigo);

// "<b>" + code + ":</b>  " + message.
QString LineaLog(const vcl::Variant& pVaCodigo, const QString& pStMensaje);

// The lines of the statement that appends a line to the row of its key: the concatenation
// of the engine named exactly "MSSQL", else the one of the other engines.
QStringList SqlActualizarLog(const QString& DriverName);

// The lines of the statement that inserts the first row of a key; the engine named exactly
// "ORA" sends the row number itself.
QStringList SqlInsertarLog(const QString& DriverName);

}  // namespace GnLog
