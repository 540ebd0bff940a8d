/*
 * Checks how the two clean-up calls react to the server's numeric answer, using a small COM server
 * that gives back a chosen answer and counts its calls. The class is registered in a temporary
 * registry, and each case opens its own connection so that its count starts from zero.
 */
#include "framework/data/UGnLibre.h"

#include "platform/com/ComRegistry.h"
#include "platform/com/DCOMConnection.h"
#include "tests/platform/rtl/ScopedEnv.h"
#include "tests/support/ErrorText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The clean-up counts every answer of EjecutarSQL but 1 as success: after 0 or 2 the next
// statement still goes, after 1 the call stops with the server's text.
TEST(GnLibreLimpieza, AnswersOtherThanOneAreSuccess) {
    QTemporaryDir carpeta;
    // Must be set before RegisterComClass, so that the registration goes to the temporary file and
    // not to the user's registry.
    const ScopedEnv registro("VELKOR_COM_REGISTRY", (carpeta.path() + u"/com.ini"_s).toUtf8());
    const TGUID clase = CreateGUID();
    RegisterComClass({clase, u"Prueba.Respuestas"_s, QStringLiteral(VELKOR_ANSWER_SERVER), u"CreateAnswerServer"_s, {}});
    std::unique_ptr<TDtmGnLibre> dtm(CreateForm<TDtmGnLibre>(nullptr));
    const struct {
        qint16 respuesta;
        const char* errorLog;
        int llamadasLog;
        const char* errorRegistro;
    } cases[] = {
        {0, "", 2, ""},
        {2, "", 2, ""},
        {1, "Exception: Error al Borrar el Detalle del Log de Errores: rechazado", 1,
         "Exception: Error al Borrar el Registro del Proceso: rechazado"},
    };
    for (const auto& c : cases) {
        TDCOMConnection conexion(nullptr);
        conexion.SetServerGUID(GUIDToString(clase));
        // The wanted answer travels in the company argument. The error log takes two statements
        // when the first is accepted, and stops after one when it is refused.
        EXPECT_EQ(ErrorText([&] { dtm->LimpiarLogErrores(&conexion, c.respuesta, 7, u"NOMINA"_s, u"VNmVolan"_s); }),
                  QString::fromUtf8(c.errorLog))
            << c.respuesta;
        EXPECT_EQ(conexion.AppServer().Invoke(u"Llamadas"_s).AsInteger(), c.llamadasLog) << c.respuesta;
        EXPECT_EQ(ErrorText([&] { dtm->LimpiarRegistroProc(&conexion, c.respuesta, 7, u"NOMINA"_s, u"VNmVolan"_s); }),
                  QString::fromUtf8(c.errorRegistro))
            << c.respuesta;
        // The process registry takes one more statement on the same connection, so the total is 3
        // after answers 0 and 2, and 2 after answer 1.
        EXPECT_EQ(conexion.AppServer().Invoke(u"Llamadas"_s).AsInteger(), c.llamadasLog + 1) << c.respuesta;
    }
}

}  // namespace
