#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

namespace vcl {
class TStrings;
}

// The words of a phrase, in order.
using TArrayPalabras = QStringList;

// Text services of the service data module.
namespace GnTextos {

// Fits the text to pSmLongitud characters: a longer one is cut on the right ("D") or on the left
// ("I"); a shorter one is padded before ("D", right-justified) or after ("I"). Any other choice
// answers the empty text.
QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                         QChar pChJustificacion);

// Blanks part the words; a word of nothing but blanks and control characters is dropped.
TArrayPalabras SepararPalabras(const QString& pStFrase);

// The WHERE part of a command text, up to the GROUP BY or ORDER BY that follows it.
QString SentenciaWhere(const QString& CommandText);

// Cuts the SQL before its ORDER BY and, for a filter that is not blank, orders by it.
void VerOrden(vcl::TStrings* SQL, const QString& pStFiltro);

}  // namespace GnTextos
