/*
 * Prepares the texts of the error log without running any SQL or keeping changing state. A message
 * is stripped of driver prefixes and joined to its code, and the UPDATE and INSERT for GN_DLOGE
 * are returned as lists of lines. The caller supplies the driver name and must bind each named
 * parameter.
 */
#include "framework/data/UGnLog.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"

using namespace Qt::StringLiterals;

namespace GnLog {

QString LimpiarMensajeError(const QString& pStMenErro) {
    // Each prefix is removed wherever it occurs, not just at the start, and blanks stay:
    // "[ODBC][SQL Server] Bad dbo.T" becomes " Bad T".
    static const QString prefijos[] = {
        u"[Phys]"_s, u"[ODBC]"_s, u"[Microsoft]"_s, u"[SQL Server Native Client 10.0]"_s,
        u"[SQL Server Native Client 11.0]"_s, u"[SQL Server Native Client 12.0]"_s, u"[SQL Server]"_s, u"dbo."_s,
        u"[Firedac]"_s,
    };
    QString mensaje = pStMenErro;
    for (const QString& prefijo : prefijos)
        mensaje = vcl::StringReplace(mensaje, prefijo, QString(), vcl::rfReplaceAll | vcl::rfIgnoreCase);
    return mensaje;
}

QString TextoCodigo(const vcl::Variant& pVaCodigo) {
    // Conversion failure is the expected path for text codes: 12.0 gives "12", while "A7" raises,
    // is caught and comes back as "A7".
    try {
        return vcl::FormatFloat(u"0"_s, pVaCodigo.AsDouble());
    } catch (const vcl::Exception&) {
        return vcl::VarToStr(pVaCodigo);
    }
}

QString LineaLog(const vcl::Variant& pVaCodigo, const QString& pStMensaje) {
    return u"<b>"_s + TextoCodigo(pVaCodigo) + u":</b>  "_s + pStMensaje;
}

QStringList SqlActualizarLog(const QString& DriverName) {
    // SQL Server's + rejects the old text types, hence the cast. User and program ignore case, and
    // trailing blanks are trimmed on the column side only.
    return {u" UPDATE GN_DLOGE SET "_s,
            DriverName == u"MSSQL"_s
                ? u" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO "_s
                : u" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "_s,
            u" WHERE COD_EMPR = :PSM_COD_EMPR "_s,
            u"   AND RMT_LOGP = :PIN_RMT_LOGP "_s,
            u"   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "_s,
            u"   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "_s,
            u"   AND RMT_THRD = :PIN_RMT_THRD "_s};
}

QStringList SqlInsertarLog(const QString& DriverName) {
    // The same flag adds both the column and its parameter below, keeping the two lists equal: ten
    // entries, or eleven for "ORA".
    const bool ora = DriverName == u"ORA"_s;
    QStringList lineas{u" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "_s,
                       u"                       COD_EMPR, RMT_LOGP, COD_USUA, "_s,
                       u"                       COD_PROG, FEC_PROC, "_s,
                       u"                       RMT_THRD, TXT_ERRO  "_s};
    if (ora)
        lineas << u", RMT_ERRO "_s;
    lineas << u") "_s << u" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, "_s
           << u"         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, "_s << u"         :PST_COD_PROG, :PDT_FEC_PROC, "_s
           << u"         :PIN_RMT_THRD, :PST_TXT_ERRO  "_s;
    if (ora)
        lineas << u", :PIN_RMT_ERRO "_s;
    lineas << u") "_s;
    return lineas;
}

}  // namespace GnLog
