#include "modules/payslip/UMoneda.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;
using namespace vcl;

TFrmMoneda* FrmMoneda = nullptr;

namespace {
const TClassRegistration<TFrmMoneda> Registration(u":/modules/payslip/UMoneda.vfm"_s);
}

void TFrmMoneda::FormCreate(QObject*) { CargarMoneda(); }

// Without the file the edits keep their design texts; a file without the section, or one that
// cannot be read, gives the defaults.
void TFrmMoneda::CargarMoneda() {
    const QString archivo = u"c:\\Velkor\\Version\\textos.ini"_s;
    if (!FileExists(archivo))
        return;
    const TIniFile textos(archivo);
    const struct {
        TEdit* edit;
        QString clave, omision;
    } palabras[] = {
        {EdtUnidad, u"unidad"_s, u"PESO"_s},
        {EdtUnidades, u"unidades"_s, u"PESOS"_s},
        {EdtCentavos, u"Centavos"_s, u"CENTAVOS"_s},
        {EdtTerminal, u"terminal"_s, u"MCTE"_s},
        {EdtFormatoCentavo, u"formato_centavo"_s, u"$U"_s},
    };
    for (const auto& p : palabras)
        p.edit->SetText(textos.ReadString(u"MONTO"_s, p.clave, p.omision));
}
