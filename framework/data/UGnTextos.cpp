/*
 * Fits texts to a width, splits phrases into words and cuts simple SQL clauses, as functions that
 * keep no state. The SQL functions find keywords by plain search in an upper-cased copy and then
 * cut the original text at the same positions, so its letter case is kept. Those positions count
 * from 1, and 0 means not found.
 */
#include "framework/data/UGnTextos.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GnTextos {

QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                         QChar pChJustificacion) {
    // The clamp makes a negative length cut to nothing; QString::left would return the whole text
    // for it.
    const qsizetype longitud = std::max<qsizetype>(pSmLongitud, 0);
    if (pStCadena.size() == pSmLongitud)
        return pStCadena;
    if (pStCadena.size() > pSmLongitud) {
        if (pChTruncamiento == u'D')
            return pStCadena.left(longitud);
        if (pChTruncamiento == u'I')
            return pStCadena.right(longitud);
        return {};
    }
    // Only a shorter text gets here, so the count is positive: "7" fitted to 3 with '0' gives
    // "007" for D and "700" for I.
    const QString relleno(longitud - pStCadena.size(), pChRelleno);
    if (pChJustificacion == u'D')
        return relleno + pStCadena;
    if (pChJustificacion == u'I')
        return pStCadena + relleno;
    return {};
}

TArrayPalabras SepararPalabras(const QString& pStFrase) {
    TArrayPalabras palabras;
    // Blanks in a row give empty pieces, which the test drops; the words kept are not trimmed.
    for (const QString& palabra : pStFrase.split(u' '))
        if (!vcl::Trim(palabra).isEmpty())
            palabras.append(palabra);
    return palabras;
}

QString SentenciaWhere(const QString& CommandText) {
    const QString mayusculas = vcl::UpperCase(CommandText);
    const int inicio = vcl::Pos(u"WHERE"_s, mayusculas);
    if (inicio == 0)
        return {};
    int fin = CommandText.size();
    if (const int groupBy = vcl::Pos(u"GROUP BY"_s, mayusculas))
        fin = groupBy - 1;
    if (const int orderBy = vcl::Pos(u"ORDER BY"_s, mayusculas))
        fin = orderBy - 1;
    // "WHERE A ORDER BY B" has inicio 1 and ORDER BY at 9, so fin is 8 and 7 characters, "WHERE
    // A", are copied.
    return vcl::Copy(CommandText, inicio, fin - inicio);
}

// One change notification for the whole rewrite: a query rebuilding its parameters on an empty
// text in between would lose their values.
void VerOrden(vcl::TStrings* SQL, const QString& pStFiltro) {
    const QString texto = SQL->Text();
    SQL->BeginUpdate();
    if (const int orderBy = vcl::Pos(u"ORDER BY"_s, vcl::UpperCase(texto))) {
        SQL->Clear();
        SQL->Add(vcl::Copy(texto, 1, orderBy - 1));
    }
    if (!vcl::Trim(pStFiltro).isEmpty())
        SQL->Add(u" ORDER BY "_s + pStFiltro);
    SQL->EndUpdate();
}

}  // namespace GnTextos
