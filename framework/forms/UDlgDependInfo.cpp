/*
 * Fills a grid's dataset with the folder each suite library was loaded from and its version.
 * FormCreate must run before FormShow, because MostrarInfoDependencias empties and fills the
 * in-memory table that CrearDataSetMemoria builds. Each name goes through getLibraryInfo, whose
 * result becomes one row unless it has no folder.
 */
#include "framework/forms/UDlgDependInfo.h"

#include "framework/forms/UDataSetMemoria.h"
#include "framework/forms/VersionInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Libraries.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <QFileInfo>

using namespace vcl;
using namespace Qt::StringLiterals;

const QStringList LibreriasVinculadas{
    u"libplatform_rtl.so"_s,      u"libplatform_vcl.so"_s,       u"libframework_data.so"_s, u"libframework_forms.so"_s,
    u"libframework_controls.so"_s, u"libframework_notes.so"_s, u"libplatform_db.so"_s,
};

namespace {
const TClassRegistration<TDlgDependInfo> Registration(u":/framework/forms/UDlgDependInfo.vfm"_s);
}

TDependInfo TDlgDependInfo::getLibraryInfo(const QString& FileName) {
    TDependInfo result;
    // A library already in the process yields the same module; one that is not gets loaded just
    // for this query, so each success needs the FreeLibrary below.
    const HMODULE module = LoadLibrary(FileName);
    if (module == 0) return result;
    try {
        result.FileName = FileName;
        if (const QString path = GetModuleFileName(module); !path.isEmpty()) {
            result.Ruta = QFileInfo(path).absolutePath();
            if (!result.Ruta.endsWith(u'/')) result.Ruta += u'/';
        }
        // FileName has to be a bare name, since it is joined to the folder: "/opt/app/" and
        // "libplatform_db.so" give "/opt/app/libplatform_db.so".
        const TEXEVersionData version = GetEXEVersionData(result.Ruta + FileName);
        result.Version = version.FileVersion;
        result.Fecha = version.DateModified;
    } catch (const Exception&) {
        // What could be read stays; the dialog reports nothing.
    }
    FreeLibrary(module);
    return result;
}

void TDlgDependInfo::MostrarInfoDependencias(const QStringList& Librerias) {
    cdsMain->EmptyDataSet();
    for (const QString& libreria : Librerias) {
        const TDependInfo info = getLibraryInfo(libreria);
        // An empty folder marks a library that did not load or whose path is unknown, so it gets
        // no row.
        if (Trim(info.Ruta).isEmpty()) continue;
        if (cdsMain->State() == dsEdit || cdsMain->State() == dsInsert) cdsMain->Cancel();
        cdsMain->Append();
        cdsMain->FieldByName(u"LIB_NOMB"_s)->SetAsString(info.FileName);
        cdsMain->FieldByName(u"LIB_FILE"_s)->SetAsString(info.Ruta);
        cdsMain->FieldByName(u"LIB_VERS"_s)->SetAsString(info.Version);
        cdsMain->FieldByName(u"LIB_FECH"_s)->SetAsString(info.Fecha);
        cdsMain->Post();
    }
    cdsMain->First();
}

void TDlgDependInfo::FormCreate(QObject*) {
    CrearDataSetMemoria(cdsMain);
}

void TDlgDependInfo::FormShow(QObject*) {
    MostrarInfoDependencias();
}
