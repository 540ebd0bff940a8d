// The query-by-example builder on arbitrary rows: one line per row, its first character the type
// letter and the rest the expression; a line starting with "#" is an ordering item. No crash,
// the text starts with a connector, and no guarded word gets through, whatever the rows hold.
#include "framework/controls/UGNDLG.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    QList<TFilaQBE> filas;
    QStringList orden;
    for (const QString& linea : input.split(u'\n')) {
        if (linea.startsWith(u'#'))
            orden.append(linea.mid(1));
        else
            filas.append({linea.mid(1), linea.left(1), QStringLiteral("F%1").arg(filas.size())});
    }
    for (const int clausula : {0, 1}) {
        const QString texto = ConstruirSQLQBE(filas, orden, clausula, QStringLiteral("T"), QStringLiteral("dd/mm/yyyy"));
        const QString inicio = clausula == 1 ? QStringLiteral(" where  ") : QStringLiteral(" and ");
        if (!texto.isEmpty() && !texto.startsWith(inicio) && !texto.startsWith(QStringLiteral(" order by ")))
            std::abort();
        const QString condiciones = texto.left(texto.lastIndexOf(QStringLiteral(" order by "))).toUpper();
        for (const char* palabra : {"SELECT", "INSERT", "DELETE", "UPDATE", "CREATE", "ALTER", "MODIFY", "DROP",
                                    "ORDER", "GRANT"})
            if (condiciones.contains(QLatin1String(palabra)))
                std::abort();
    }
    return 0;
}
