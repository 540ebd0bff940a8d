#pragma once
// The values the host hands over to a process form of the demo program, before the user's.
#include "framework/forms/UGnProce.h"
#include "platform/rtl/FormatSettings.h"
#include "suite/appserver/server/Registration.h"
#include "suite/libs/VMaParams/VMaParams.h"

inline void ValoresDelHost() {
    vcl::Application->OnException.Clear();
    vcl::Application->OnHint.Clear();
    SetParams(u"");
    gStNombProg = QStringLiteral("VNmVolan");
    gStServidor.clear();
    gStDatoLogin2Host = QStringLiteral("dato2");
    gStFiltroInicial.clear();
    gStServerGUID = QString::fromLatin1(AppServerClassID);
    gStServerName = QString::fromLatin1(AppServerProgID);
    gStServerGUIDNet = QString::fromLatin1(AppServerClassIDNet);
    gStServerNameNet = QString::fromLatin1(AppServerProgIDNet);
    gStFechaCliente = QStringLiteral("05/03/2026");
    vcl::FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
}
