#pragma once
#include "framework/controls/VDBQBE.h"
#include "framework/controls/VsCmCod.h"
#include "framework/data/USClientDataSet.h"
#include "framework/data/USDCOMConnection.h"
#include "framework/data/USDataSource.h"
#include "framework/forms/UCliAncestro.h"
#include "framework/forms/UqJustOne.h"
#include "framework/notes/VNotas.h"
#include "platform/rtl/Classes.h"
#include "platform/db/DBCtrls.h"
#include "platform/rtl/Libraries.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class TVNavegador;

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
// Addresses the connection to the session's server, by its .NET identities unless "DCOM".
void ConfigurarConexion(SDCOMConnection& Conexion, const TSesionHilo& Sesion);

// A dataset paired with the handler its before-post dispatch runs.
struct TBeforePostEntry {
    vcl::TDataSet* DataSet;
    std::function<void(vcl::TDataSet*)> Handler;
};

// The ancestor of the suite's process forms: it opens the session with the application server
// while it is first shown (connection, login, menu-launch gate, permissions, companies) and
// offers its descendants the company switch and the shared services.
class TFrmFormaProcesos : public TFrmCliAncestro {
    Q_OBJECT
    Q_PROPERTY(vcl::TPanel* GridPanel1 MEMBER GridPanel1 STORED false)
    Q_PROPERTY(vcl::TPanel* PnlMenu MEMBER PnlMenu STORED false)
    Q_PROPERTY(TVNotas* NotasVelkor MEMBER NotasVelkor STORED false)
    Q_PROPERTY(TVsCmbCodigo* cmbEmpresa MEMBER cmbEmpresa STORED false)
    Q_PROPERTY(vcl::TPanel* PnlVelkoR MEMBER PnlVelkoR STORED false)
    Q_PROPERTY(vcl::TImage* ImgVelkoR MEMBER ImgVelkoR STORED false)
    Q_PROPERTY(vcl::TPanel* PnlFrmPrncpal MEMBER PnlFrmPrncpal STORED false)
    Q_PROPERTY(vcl::TPanel* Panel2 MEMBER Panel2 STORED false)
    Q_PROPERTY(vcl::TScrollBox* ScBFrm MEMBER ScBFrm STORED false)
    Q_PROPERTY(vcl::TPanel* PnlOkCancel MEMBER PnlOkCancel STORED false)
    Q_PROPERTY(TVSDBQbe* VSDBQbe1 MEMBER VSDBQbe1 STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtnAcepta MEMBER BitBtnAcepta STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtnCancela MEMBER BitBtnCancela STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtnAyuda MEMBER BitBtnAyuda STORED false)
    Q_PROPERTY(vcl::TPanel* Panel3 MEMBER Panel3 STORED false)
    Q_PROPERTY(vcl::TProgressBar* ProgressBar1 MEMBER ProgressBar1 STORED false)
    Q_PROPERTY(vcl::TPanel* PnlStatus MEMBER PnlStatus STORED false)
    Q_PROPERTY(vcl::TPanel* PD MEMBER PD STORED false)
    Q_PROPERTY(vcl::TPanel* pnlEmpresa MEMBER pnlEmpresa STORED false)
    Q_PROPERTY(vcl::TDBText* dbtEmpresa MEMBER dbtEmpresa STORED false)
    Q_PROPERTY(vcl::TPanel* pnlUsuario MEMBER pnlUsuario STORED false)
    Q_PROPERTY(vcl::TPanel* pnlPrograma MEMBER pnlPrograma STORED false)
    Q_PROPERTY(vcl::TPanel* PnlMotor MEMBER PnlMotor STORED false)
    Q_PROPERTY(TUqJustOne* UqJustOne1 MEMBER UqJustOne1 STORED false)
    Q_PROPERTY(vcl::TMainMenu* MnMnuPrincipal MEMBER MnMnuPrincipal STORED false)
    Q_PROPERTY(vcl::TMenuItem* ExportarDatos1 MEMBER ExportarDatos1 STORED false)
    Q_PROPERTY(vcl::TMenuItem* Texto1 MEMBER Texto1 STORED false)
    Q_PROPERTY(vcl::TMenuItem* XML1 MEMBER XML1 STORED false)
    Q_PROPERTY(vcl::TMenuItem* MnuParametros MEMBER MnuParametros STORED false)
    Q_PROPERTY(vcl::TMenuItem* MnuIGnMarcv MEMBER MnuIGnMarcv STORED false)
    Q_PROPERTY(vcl::TMenuItem* Vacio01 MEMBER Vacio01 STORED false)
    Q_PROPERTY(SDCOMConnection* DCOMCnction MEMBER DCOMCnction STORED false)
    Q_PROPERTY(SClientDataSet* CdsTemporal MEMBER CdsTemporal STORED false)
    Q_PROPERTY(SClientDataSet* QryGnUempr MEMBER QryGnUempr STORED false)
    Q_PROPERTY(SClientDataSet* CdsGnEmpre MEMBER CdsGnEmpre STORED false)
    Q_PROPERTY(SDataSource* DtsFrm MEMBER DtsFrm STORED false)
    Q_PROPERTY(vcl::TSaveDialog* Exportar MEMBER Exportar STORED false)
    Q_PROPERTY(vcl::TApplicationEvents* ApplicationEvents MEMBER ApplicationEvents STORED false)

public:
    explicit TFrmFormaProcesos(vcl::TComponent* AOwner);
    ~TFrmFormaProcesos() override;

    vcl::TPanel* GridPanel1 = nullptr;
    vcl::TPanel* PnlMenu = nullptr;
    TVNotas* NotasVelkor = nullptr;
    TVsCmbCodigo* cmbEmpresa = nullptr;
    vcl::TPanel* PnlVelkoR = nullptr;
    vcl::TImage* ImgVelkoR = nullptr;
    vcl::TPanel* PnlFrmPrncpal = nullptr;
    vcl::TPanel* Panel2 = nullptr;
    vcl::TScrollBox* ScBFrm = nullptr;
    vcl::TPanel* PnlOkCancel = nullptr;
    TVSDBQbe* VSDBQbe1 = nullptr;
    vcl::TBitBtn* BitBtnAcepta = nullptr;
    vcl::TBitBtn* BitBtnCancela = nullptr;
    vcl::TBitBtn* BitBtnAyuda = nullptr;
    vcl::TPanel* Panel3 = nullptr;
    vcl::TProgressBar* ProgressBar1 = nullptr;
    vcl::TPanel* PnlStatus = nullptr;
    vcl::TPanel* PD = nullptr;
    vcl::TPanel* pnlEmpresa = nullptr;
    vcl::TDBText* dbtEmpresa = nullptr;
    vcl::TPanel* pnlUsuario = nullptr;
    vcl::TPanel* pnlPrograma = nullptr;
    vcl::TPanel* PnlMotor = nullptr;
    TUqJustOne* UqJustOne1 = nullptr;
    vcl::TMainMenu* MnMnuPrincipal = nullptr;
    vcl::TMenuItem* ExportarDatos1 = nullptr;
    vcl::TMenuItem* Texto1 = nullptr;
    vcl::TMenuItem* XML1 = nullptr;
    vcl::TMenuItem* MnuParametros = nullptr;
    vcl::TMenuItem* MnuIGnMarcv = nullptr;
    vcl::TMenuItem* Vacio01 = nullptr;
    SDCOMConnection* DCOMCnction = nullptr;
    SClientDataSet* CdsTemporal = nullptr;
    SClientDataSet* QryGnUempr = nullptr;
    SClientDataSet* CdsGnEmpre = nullptr;
    SDataSource* DtsFrm = nullptr;
    vcl::TSaveDialog* Exportar = nullptr;
    vcl::TApplicationEvents* ApplicationEvents = nullptr;

    void PgnVerificarPermisos();
    void PEjePerm();
    // After the form has written the selection's base SQL: the host's pending filter is applied
    // under the company, or else the company's condition is written into the closed dataset.
    void PrepararSeleccion();
    void BeforePostMaestro(vcl::TDataSet* DataSet);
    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);
    using TFrmCliAncestro::ExecRemoteFunction;
    int ExecRemoteFunction(const QString& FunctionName, const vcl::Variant& pDataIn, vcl::Variant& pDataOut,
                           QString& pStError);
    // The next number of a document: -1 no document (or a failure), 0 numbered by hand, -2 beyond
    // the counter's maximum, -3 no counter for the date.
    int Leer_Consecutivo(quint16 Empresa, quint16 Documento, vcl::TDateTime Fecha);
    // Advances the document's counter for the date; false when it cannot.
    bool Actualizar_Consecutivo(quint16 Empresa, quint16 Documento, vcl::TDateTime Fecha);
    // Every report the data modules own shows its preview through DwRptPreview.
    void DwAsignarRptPreview(const QList<vcl::TDataModule*>& DataModules);

    QString gStSvrVersion;
    QString gStSvrDate;
    vcl::HMODULE gHVMaGnFunci = 0;  // not used by this module
    vcl::HMODULE gHVMaError = 0;    // loaded on the first error shown
    bool gBoTraza = false;
    QString gStMaquina;
    std::unique_ptr<std::vector<TBeforePostEntry>> ListaBeforePost;
    qint16 gSmCantHilos = 0;

public slots:  // published handlers, bound by name from resources
    void GnProceFormCreate(QObject* Sender);
    // The OnShow handler: the start-up proper. A descendant's own FormCreate calls this one.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void FormResize(QObject* Sender);
    void cmbEmpresaChange(QObject* Sender);
    void NotasVelkorClick(QObject* Sender);
    void ImgVelkoRClick(QObject* Sender);
    void MnuIGnMarcvClick(QObject* Sender);
    void BitBtnCancelaClick(QObject* Sender);
    void AppException(QObject* Sender, vcl::Exception* E);
    void MostrarAyuda(QObject* Sender);
    void ObjectMouseEnter(QObject* Sender);
    void ObjectMouseLeave(QObject* Sender);
    void ApplicationEventsModalBegin(QObject* Sender);
    void ApplicationEventsModalEnd(QObject* Sender);
    void Texto1Click(QObject* Sender);
    void XML1Click(QObject* Sender);
    void BitBtnAyudaClick(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void MostrarAdmonTareas(QObject* Sender);
    void DwRptPreview(QObject* Sender);

private:
    void ObtenerIPs();
    void EstilizarComponentes();
    void EstilizarNavegador(TVNavegador* Navegador);
    // The status panel shows the control's hint while the mouse is over it.
    void AsignarHover(vcl::TControl* Control);
    void InicializarParametros();
    void AsignarEventosAplicacion();
    int Login(vcl::Variant& DataOut);
    void ValidarLanzamiento(int Resultado);
    bool ValidarIngreso(const QString& Mensaje, bool Bloqueado);
    void MostrarMotor(const QString& Motor, const QString& Base, const QString& Servidor);
    void AsignarConexion();
    void LlenarEmpresas(const QString& Codigos, const QString& Nombres);
    void SeleccionarEmpresa();
    void AsignarFormatoFecha(const QString& Formato);
    void IniciarSeleccion();
    void AplicarFiltroPendiente(SClientDataSet& DataSet);
    void CargarCursorAyuda();
    void ActualizarIconoNotas();
    void ColorearPie();
    void CargarVariablesProceso();
    void InicializarLenguaje();
    void RestaurarPie();
    // The form and every data grid it owns.
    void HabilitarConGrillas(bool Value);
    void ExportarDatos(int Tipo);
    void ExportarTexto(vcl::TDataSet* DataSet);
    bool CampoExportable(const vcl::TField* Field) const;
    QString TituloForma() const;

    // The number Leer_Consecutivo last answered, for the advance that follows it.
    struct TConsecutivoLeido {
        quint16 Empresa = 0;
        quint16 Documento = 0;
        quint16 Ano = 0;
        quint16 Mes = 0;
        int Numero = 0;
    };
    TConsecutivoLeido FConsecutivoLeido;
};
