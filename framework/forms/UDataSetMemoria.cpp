/*
 * Rebuilds a client dataset as an empty in-memory table and can then tie it to an XML file. The
 * same reset runs before the file is touched and again if the file step raises.
 */
#include "framework/forms/UDataSetMemoria.h"

#include "platform/rtl/Libraries.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

void CrearVacio(TClientDataSet* pCdsDatos) {
    if (pCdsDatos->Active()) pCdsDatos->Close();
    // With no definitions left, CreateDataSet builds the structure from the dataset's persistent
    // fields.
    pCdsDatos->FieldDefs()->Clear();
    pCdsDatos->CreateDataSet();
    pCdsDatos->EmptyDataSet();
}

QString ArchivoPorDefecto(const TClientDataSet* pCdsDatos) {
    const QFileInfo exe(GetModuleFileName(0));
    return exe.path() + u'/' + exe.completeBaseName() + u'_' + pCdsDatos->Name() + u".xml"_s;
}

}  // namespace

void CrearDataSetMemoria(TClientDataSet* pCdsDatos, bool pBoArchivo, const QString& pStArchivo) {
    CrearVacio(pCdsDatos);
    if (!pBoArchivo) return;
    const QString archivo = Trim(pStArchivo).isEmpty() ? ArchivoPorDefecto(pCdsDatos) : pStArchivo;
    try {
        if (!QFileInfo::exists(archivo)) pCdsDatos->SaveToFile(archivo);
        pCdsDatos->LoadFromFile(archivo);
    } catch (...) {
        CrearVacio(pCdsDatos);
        throw;
    }
}
