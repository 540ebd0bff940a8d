#include "framework/forms/UGnProce.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SesionHilo, IsACopyTakenBeforeTheRun) {
    gStDatoLogin0 = u"d0"_s;
    gStCodiUsua = u"NOMINA"_s;
    gStDatoLogin2 = u"d2"_s;
    gStTipoUsua = u"C"_s;
    gStCodiEmpr = u"1"_s;
    gStNombProg = u"VNmVolan"_s;
    gStIPCliente = u"10.0.0.7"_s;
    gStTipoConexion = u"DCOM"_s;
    gStServidor = u"srv"_s;
    gStServerGUID = u"g"_s;
    gStServerName = u"n"_s;
    gStServerGUIDNet = u"gn"_s;
    gStServerNameNet = u"nn"_s;
    gStPublicKeyToken = u"t"_s;
    const TSesionHilo copia = CopiarSesionHilo();
    gStCodiEmpr = u"2"_s;  // a company change while the worker runs
    const QStringList got = {copia.StDatoLogin0, copia.StCodiUsua,     copia.StDatoLogin2,    copia.StTipoUsua,
                             copia.StCodiEmpr,   copia.StNombProg,     copia.StIPCliente,     copia.StTipoConexion,
                             copia.StServidor,   copia.StServerGUID,   copia.StServerName,    copia.StServerGUIDNet,
                             copia.StServerNameNet, copia.StPublicKeyToken};
    EXPECT_EQ(got, QStringList({u"d0"_s, u"NOMINA"_s, u"d2"_s, u"C"_s, u"1"_s, u"VNmVolan"_s, u"10.0.0.7"_s, u"DCOM"_s,
                                u"srv"_s, u"g"_s, u"n"_s, u"gn"_s, u"nn"_s, u"t"_s}));
}
