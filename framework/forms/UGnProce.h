#pragma once
#include "platform/rtl/Classes.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// The session of the loaded module with the application server. The values are process-wide:
// the load export writes the host's hand-over, the process form's start-up and the login answer
// complete them, and the forms and data modules read them. The current company code is kept in
// the application object's Tag as well. Every writer runs on the UI thread; a worker thread
// reads only the copy taken by CopiarSesionHilo before it starts.

// Host hand-over, written by the load export.
extern QString gStTipoConexion;    // "DCOM" or another kind of server
extern QString gStDatoLogin0;      // opaque: passed on in the login, never interpreted
extern QString gStServidor;        // the server computer
extern QString gStUsuarioHost;
extern QString gStDatoLogin2Host;  // opaque, as gStDatoLogin0
extern QString gStEmprTipoPerm;    // company digits, user-type letter, nine permission flags
extern QString gStFiltroInicial;   // the preset employee condition, as the filter extraction left it
extern QString gStVersionCliente;
extern QString gStFechaCliente;
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

// Derived at start-up, before the login.
extern QString gStNombProg;
extern QString gStUsuarioWindows;
extern QString gStCodiUsua;
extern QString gStDatoLogin2;
extern qint16 gSmPosTipoUsua;  // 1-based, in gStEmprTipoPerm
extern QString gStTipoUsua;
extern QString gStCodiEmpr;
extern QString gStEmprOrigen;  // the start-up company; never changed afterwards
extern bool gBoFiltroPendiente;
extern QString gStIPCliente;

// From the login answer and the permission step.
extern QString gStMotor;
extern qint32 gInSessionID;
extern QString gStPermiso1;
extern QString gStPermEjecutar;
extern bool gBoAuditor;

// Lists; null while they do not exist.
extern std::unique_ptr<vcl::TStringList> gLstVarProceso;
extern std::unique_ptr<vcl::TStringList> gLstFiltro;
extern qintptr gHAdmonTareas;  // never set by this module

// What a worker thread needs of the session, taken before it starts: a company change during
// the run rewrites gStCodiEmpr.
struct TSesionHilo {
    QString StDatoLogin0;
    QString StCodiUsua;
    QString StDatoLogin2;
    QString StTipoUsua;
    QString StCodiEmpr;
    QString StNombProg;
    QString StIPCliente;
    QString StTipoConexion;
    QString StServidor;
    QString StServerGUID;
    QString StServerName;
    QString StServerGUIDNet;
    QString StServerNameNet;
    QString StPublicKeyToken;
};

TSesionHilo CopiarSesionHilo();
