/*
 * Shows program, version, memory and disk details in a set of labels. PGn_Acercade only stores the
 * texts, so it has to be called before the form is shown; FormShow then copies them to the labels
 * and asks the system for the memory and disk figures at that moment.
 */
#include "framework/forms/UGnAcerc.h"

#include "platform/rtl/Formats.h"
#include "platform/rtl/OsInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {
const TClassRegistration<TFrmGnAcerc> Registration(u":/framework/forms/UGnAcerc.vfm"_s);
}

void TFrmGnAcerc::PGn_Acercade(const QString& pApplicationName, const QString& pFileName,
                               const QString& pFechaCliente, const QString& pVersionCliente,
                               const QString& pFechaServidor, const QString& pVersionServidor) {
    FApplicationName = pApplicationName;
    FFileName = pFileName;
    FFechaCliente = pFechaCliente;
    FVersionCliente = pVersionCliente;
    FFechaServidor = pFechaServidor;
    FVersionServidor = pVersionServidor;
}

void TFrmGnAcerc::FormShow(QObject*) {
    MostrarMemoria();
    MostrarPrograma();
    LblFechaCliente->SetCaption(FFechaCliente);
    LblFechaServidor->SetCaption(FFechaServidor);
    nVersionCliente->SetCaption(FVersionCliente);
    nVersionServidor->SetCaption(FVersionServidor);
    // A drive that cannot be read shows no free space rather than a negative one.
    const double libre = double(std::max<std::int64_t>(DiskFree(), 0));
    // Bytes become megabytes: 5368709120 gives 5120.
    lblLibre->SetCaption(FormatFloat(u"#,#"_s, libre / 1024 / 1024) + u" MB libres"_s);
}

void TFrmGnAcerc::MostrarMemoria() {
    const TMemoryStatus memoria = GlobalMemoryStatus();
    // The division is between integers, so a fraction of a KB is dropped: 2047 bytes count as 1.
    LblMemoriaTotal->SetCaption(FormatFloat(u"#,##0"_s, double(memoria.TotalPhys / 1024)) + u" KB"_s);
    LblMemoriaUsada->SetCaption(QString::number(memoria.MemoryLoad) + u" %"_s);
}

// The title keeps only what follows the last hyphen of the application's name.
void TFrmGnAcerc::MostrarPrograma() {
    // Without a file name the running executable's path is shown, and LblCaption keeps the text it
    // already had.
    if (FFileName.isEmpty()) {
        lblArchivo->SetCaption(QCoreApplication::applicationFilePath().toLower());
        return;
    }
    // "Suite - Payroll - Staff" gives "Staff"; a name without a hyphen is kept whole.
    LblCaption->SetCaption(Trim(FApplicationName.section(u'-', -1)));
    lblArchivo->SetCaption(FFileName);
}

void TFrmGnAcerc::OKButtonClick(QObject*) { Close(); }
