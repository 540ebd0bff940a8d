#include "framework/forms/UGnProce.h"
#include "modules/payslip/CNmVolan.h"

#include <cstdlib>

// Any filter ends, and yields nothing or a token beginning with "AND"; no token keeps a quote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString filtro = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const QString resultado = ExtraerFiltro(filtro);
    if (!resultado.isEmpty() && !resultado.toUpper().startsWith(QStringLiteral("AND")))
        std::abort();
    if (resultado.contains(u'"'))
        std::abort();
    for (int i = 0; i < gLstFiltro->Count(); ++i)
        if (gLstFiltro->Get(i).contains(u'"'))
            std::abort();
    return 0;
}
