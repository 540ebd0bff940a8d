#include "framework/forms/UGnProce.h"

QString gStTipoConexion;
QString gStDatoLogin0;
QString gStServidor;
QString gStUsuarioHost;
QString gStDatoLogin2Host;
QString gStEmprTipoPerm;
QString gStFiltroInicial;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;

QString gStNombProg;
QString gStUsuarioWindows;
QString gStCodiUsua;
QString gStDatoLogin2;
qint16 gSmPosTipoUsua = 0;
QString gStTipoUsua;
QString gStCodiEmpr;
QString gStEmprOrigen;
bool gBoFiltroPendiente = false;
QString gStIPCliente;

QString gStMotor;
qint32 gInSessionID = 0;
QString gStPermiso1;
QString gStPermEjecutar;
bool gBoAuditor = false;

std::unique_ptr<vcl::TStringList> gLstVarProceso;
std::unique_ptr<vcl::TStringList> gLstFiltro;
qintptr gHAdmonTareas = 0;

TSesionHilo CopiarSesionHilo() {
    return {gStDatoLogin0, gStCodiUsua,   gStDatoLogin2,  gStTipoUsua,      gStCodiEmpr,      gStNombProg,     gStIPCliente,
            gStTipoConexion, gStServidor, gStServerGUID, gStServerName, gStServerGUIDNet, gStServerNameNet, gStPublicKeyToken};
}
