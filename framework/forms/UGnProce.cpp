/*
 * Runs the base process form of the suite: start-up, login, permission check, company choice,
 * initial filter, export and document counters. FormCreate drives the start-up in a fixed order:
 * host values go into the session globals, the connection is configured and opened, and the login
 * answer then feeds the permissions, the company list, the date format and the first selection.
 * Choosing a company runs cmbEmpresaChange, which informs the server and reloads what depends on
 * the company. The globals carry the session between these steps. CdsTemporal is a scratch dataset
 * shared by several queries, so nothing may rely on its contents between calls.
 */
#include "framework/forms/UGnProce.h"

#include "framework/controls/UVNavegador.h"
#include "framework/controls/VsFecha.h"
#include "framework/forms/UDlgMarcavar.h"
#include "framework/forms/UGnAcerc.h"
#include "framework/forms/UVLngDefi.h"
#include "platform/db/DBGrids.h"
#include "platform/report/Report.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/OsInfo.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WideStrings.h"
#include "platform/vcl/ClassRegistry.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

QString gStTipoConexion;
QString gStDatoLogin0;
QString gStServidor;
QString gStUsuarioHost;
QString gStDatoLogin2Host;
// Holds two texts in turn. Until login it is the host's text, from which InicializarParametros
// cuts the company and the user type; FormCreate then replaces it with element 11 of the login
// answer, from which PgnVerificarPermisos reads the permission flags.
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
// 1-based position of the type letter inside gStEmprTipoPerm; 0 means that no type letter was
// found.
qint16 gSmPosTipoUsua = 0;
QString gStTipoUsua;
QString gStCodiEmpr;
// The company the session started with. It stays put when the user picks another company, which is
// how ColorearPie notices the difference.
QString gStEmprOrigen;
// True from the moment InicializarParametros recognises the host's filter until the filter is
// applied or dropped. While it is set, cmbEmpresaChange leaves the selection alone so that the
// filter is not replaced by an empty query.
bool gBoFiltroPendiente = false;
QString gStIPCliente;

QString gStMotor;
qint32 gInSessionID = 0;
QString gStPermiso1;
QString gStPermEjecutar;
bool gBoAuditor = false;

// Created in FormCreate before the first company change, because CargarVariablesProceso clears and
// refills it without a null test. Closing or destroying the form releases it, so handlers that can
// run at other times test the pointer first.
std::unique_ptr<vcl::TStringList> gLstVarProceso;
std::unique_ptr<vcl::TStringList> gLstFiltro;
qintptr gHAdmonTareas = 0;

// Fills in the identities for the kind of connection and must run before the connection is opened.
// The .NET values are blanked first, so a connection object used earlier for the other kind keeps
// nothing of it.
void ConfigurarConexion(SDCOMConnection& Conexion, const TSesionHilo& Sesion) {
    Conexion.SetComputerName(Sesion.StServidor);
    Conexion.SetServerGUID(Sesion.StServerGUID);
    Conexion.SetServerName(Sesion.StServerName);
    Conexion.SetServerGUIDNet(QString());
    Conexion.SetServerNameNet(QString());
    Conexion.SetPublicKeyToken(QString());
    if (Sesion.StTipoConexion != u"DCOM"_s) {
        // The other kind of server is reached on this machine by its .NET identities.
        Conexion.SetComputerName(QString());
        Conexion.SetServerGUID(Sesion.StServerGUIDNet);
        Conexion.SetServerGUIDNet(Sesion.StServerGUIDNet);
        Conexion.SetServerName(Sesion.StServerNameNet);
        Conexion.SetServerNameNet(Sesion.StServerNameNet);
        Conexion.SetPublicKeyToken(Sesion.StPublicKeyToken);
    }
}

// The values are matched by position, so this order must follow the fields of TSesionHilo. They
// are all strings: two swapped entries would still compile and would send, for example, the user
// code where the company is expected.
TSesionHilo CopiarSesionHilo() {
    return {gStDatoLogin0, gStCodiUsua,   gStDatoLogin2,  gStTipoUsua,      gStCodiEmpr,      gStNombProg,     gStIPCliente,
            gStTipoConexion, gStServidor, gStServerGUID, gStServerName, gStServerGUIDNet, gStServerNameNet, gStPublicKeyToken};
}

namespace {

using namespace vcl;

const TClassRegistration<TFrmFormaProcesos> Registration(u":/framework/forms/UGnProce.vfm"_s);

const QString TextoEstado = u"VelkoR - Sistema de Gestión Humana"_s;
const QString ArchivoAyuda = u"c:\\Velkor\\Version\\help.ini"_s;

// ExportarDatos tests for teTexto alone and takes any other value as XML, so a new kind needs its
// own branch there.
enum TTipoExportacion { teTexto = 1, teXML = 2 };

// The character at a 1-based position; empty outside the text.
QString Letra(const QString& S, int Posicion) {
    // Positions outside the text give an empty string, so callers can ask for the letters after
    // the type letter without checking the length: position 4 of "12C" is simply empty.
    return Posicion >= 1 && Posicion <= S.size() ? S.mid(Posicion - 1, 1) : QString();
}

// The 1-based position of the user-type letter: the first "C", else "D", else "A"; 0 when none.
int PosicionTipoUsuario(const QString& S) {
    // The order of the letters decides, not their place in the text: "1AC" gives 3, because "C" is
    // looked for before "A". The search is case-sensitive.
    for (const QChar letter : {u'C', u'D', u'A'})
        if (const int p = int(S.indexOf(letter)); p >= 0)
            return p + 1;
    return 0;
}

// The answer's element, or a clear login error when the answer is shorter.
const Variant& Elemento(const Variant& DataOut, int Index) {
    // Login starts with an array whose bounds are 0 and -1, so an answer the server did not fill
    // fails here for any index instead of being read out of range.
    if (!VarIsArray(DataOut) || Index < VarArrayLowBound(DataOut) || Index > VarArrayHighBound(DataOut))
        throw Exception(u"Error al iniciar sesión: la respuesta del servidor está incompleta."_s);
    return DataOut[Index];
}

// Puts the default cursor back however the handler ends.
struct TRestaurarCursor {
    ~TRestaurarCursor() { Screen->SetCursor(crDefault); }
};

// For the elements an answer may lack, 14 and 15: the caller keeps or chooses a default, where
// Elemento would raise.
bool TieneElemento(const Variant& DataOut, int Index) { return VarIsArray(DataOut) && VarArrayHighBound(DataOut) >= Index; }

// Takes the pending text of the menu-launch library and blanks it; empty without the library.
QString TomarParametrosLanzamiento() {
    const HMODULE library = LoadLibrary(u"VMaParams.dll"_s);
    if (!library)
        return {};
    QString pending;
    using TGetParams = void (*)(BSTR*);
    using TSetParams = void (*)(const char16_t*);
    if (auto get = reinterpret_cast<TGetParams>(GetProcAddress(library, "GetParams"))) {
        // The library hands over a BSTR that this side must free. The text is copied into a
        // QString first, so the result outlives both the BSTR and the library.
        BSTR text = nullptr;
        get(&text);
        pending = BStrToString(text);
        SysFreeString(text);
    }
    if (auto set = reinterpret_cast<TSetParams>(GetProcAddress(library, "SetParams")))
        set(u"");
    FreeLibrary(library);
    return pending;
}

// Takes the launch value of the current user's registry and blanks it.
QString TomarRegistroLanzamiento() {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The false argument keeps OpenKey from creating the key, so a machine without it is left
    // untouched and the answer is empty.
    if (!registry.KeyExists(u"RaDizUduzOda"_s) || !registry.OpenKey(u"RaDizUduzOda"_s, false))
        return {};
    const QString value = registry.ReadString(u"CusVerV"_s);
    registry.WriteString(u"CusVerV"_s, QString());
    return value;
}

}  // namespace

TFrmFormaProcesos::TFrmFormaProcesos(TComponent* AOwner) : TFrmCliAncestro(AOwner) {}

// The application's events must not outlive the form they call.
TFrmFormaProcesos::~TFrmFormaProcesos() {
    // Another form may have bound its own handler since; comparing the receiver with this form
    // leaves such a handler in place.
    if (Application->OnHint.Data() == this)
        Application->OnHint.Clear();
    if (Application->OnException.Data() == this)
        Application->OnException.Clear();
}

QString TFrmFormaProcesos::TituloForma() const { return NotasVelkor->TituloForma(); }

// Sets up the component registry with the linked-libraries menu item and the translation
// component. Both have this form as owner and are also held by the registry; its guarded slots let
// either side free them first without a second release. Assigning a new registry frees the one it
// replaces, together with its components.
void TFrmFormaProcesos::GnProceFormCreate(QObject*) {
    gLstComponentes = std::make_unique<TVListComponents>();
    auto* dependencias = new TMenuItem(this);
    gLstComponentes->Add(dependencias);
    dependencias->SetName(u"MnuParametrosDependInfo"_s);
    dependencias->SetCaption(u"Librerías Vinculadas"_s);
    dependencias->OnClick.Bind(static_cast<TFrmCliAncestro*>(this), &TFrmCliAncestro::MostrarLibreriasVinculadas);
    MnuParametros->Add(dependencias);
    auto* lenguaje = new TVLngDefi(this);
    gLstComponentes->Add(lenguaje);
    lenguaje->SetName(u"VLngDefiVelkor"_s);
    ScBFrm->SetAnchors(TAnchors(akLeft | akTop | akRight));
}

// The start-up sequence, where each step relies on the ones before it: the parameters configure
// the connection, the connection allows the login, and the login answer supplies everything after
// it. An exception or Abort at any point ends the sequence, so the later globals may still hold
// their earlier values.
void TFrmFormaProcesos::FormCreate(QObject*) {
    Application->SetTitle(TituloForma());
    gLstVarProceso = std::make_unique<TStringList>();
    ObtenerIPs();
    VSDBQbe1->SetFlat(false);
    EstilizarComponentes();
    InicializarParametros();
    AsignarEventosAplicacion();

    DCOMCnction->SetConnected(true);
    // ConfigurarConexion leaves the computer name blank for this kind of connection, so the server
    // is told here, before the login, which kind it is and which machine it should work with.
    if (gStTipoConexion != u"DCOM"_s) {
        Variant kind = gStTipoConexion, computer = gStServidor;
        DCOMCnction->AppServer().Invoke(u"Set_Appserver"_s, {kind, computer});
    }
    // The answer is read by position: 0 engine, 1 and 2 base and server, 3 and 4 refusal text and
    // blocked flag, 6 whether the user has companies, 7 and 8 company codes and names, 9 and 10
    // server version and date, 11 company, type and permission text, 12 session number, 13 date
    // format, 14 thread count, 15 trace flag. The last two are optional.
    Variant DataOut;
    const int resultado = Login(DataOut);
    ListaBeforePost = std::make_unique<std::vector<TBeforePostEntry>>();
    gStMaquina = GetComputerName();
    // Waits for the login because the verdict depends on its result, and comes before any other
    // use of the answer, so a start outside the menu is reported as such and not as an incomplete
    // answer.
    ValidarLanzamiento(resultado);

    if (!ValidarIngreso(Elemento(DataOut, 3).AsString(), Elemento(DataOut, 4).AsBoolean())) {
        Application->Terminate();
        Abort();  // silent: the refusal was shown, and the caller frees the form
    }
    Application->SetTitle(TituloForma());
    gStMotor = Elemento(DataOut, 0).AsString();
    // Must precede PgnVerificarPermisos, which would otherwise judge the host's text instead of
    // the server's.
    gStEmprTipoPerm = Elemento(DataOut, 11).AsString();
    PgnVerificarPermisos();
    AsignarConexion();
    // Has to come before MostrarMotor, which picks the panel colour by this flag. A shorter answer
    // leaves the flag as it was.
    if (TieneElemento(DataOut, 15))
        gBoTraza = DataOut[15].AsBoolean();
    MostrarMotor(gStMotor, Elemento(DataOut, 1).AsString(), Elemento(DataOut, 2).AsString());
    gStSvrVersion = Elemento(DataOut, 9).AsString();
    gStSvrDate = Elemento(DataOut, 10).AsString();

    // A user without companies gets the message and the start-up stops here without an exception:
    // the company list, the date format, the first selection and the session number below are not
    // set.
    if (!Elemento(DataOut, 6).AsBoolean()) {
        MessageBox(u"El Usuario \""_s + gStCodiUsua + u"\" no tiene permisos para la(s) empresa(s) del sistema."_s,
                   Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    // The list is filled and an entry selected before IniciarSeleccion, since the change handler
    // it calls reads the selected index. The date format also reaches the query buttons before
    // that first selection.
    LlenarEmpresas(Elemento(DataOut, 7).AsString(), Elemento(DataOut, 8).AsString());
    SeleccionarEmpresa();
    AsignarFormatoFecha(Elemento(DataOut, 13).AsString());
    IniciarSeleccion();
    CargarCursorAyuda();
    ActualizarIconoNotas();
    gInSessionID = Elemento(DataOut, 12).AsInteger();
    gSmCantHilos = TieneElemento(DataOut, 14) ? qint16(DataOut[14].AsInteger()) : qint16(0);
    // Both a missing element and an explicit 0 end up as one thread.
    if (gSmCantHilos == 0)
        gSmCantHilos = 1;
}

void TFrmFormaProcesos::ObtenerIPs() {
    const QStringList addresses = HostIPv4Addresses();
    // The first address the host reports, or an empty string when it has none, because value()
    // does not fail on an empty list.
    gStIPCliente = addresses.value(0);
}

namespace {

void EstilizarBoton(TSpeedButton* Boton, const QString& Glyph) {
    Boton->Glyph()->LoadFromResourceName(Glyph);
    Boton->SetNumGlyphs(2);
    Boton->SetWidth(28);
    Boton->SetHeight(28);
}

}  // namespace

void TFrmFormaProcesos::AsignarHover(TControl* Control) {
    Control->OnMouseEnter.Bind(this, &TFrmFormaProcesos::ObjectMouseEnter);
    Control->OnMouseLeave.Bind(this, &TFrmFormaProcesos::ObjectMouseLeave);
}

void TFrmFormaProcesos::EstilizarComponentes() {
    // Components lists what the form owns, whatever panel each one sits on, so nested controls are
    // reached without walking the parents. The form's own NotasVelkor and VSDBQbe1 are left out
    // and keep their designed look.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* notas = qobject_cast<TVNotas*>(c); notas && notas != NotasVelkor) {
            EstilizarBoton(notas, u"NOTAS"_s);
            AsignarHover(notas);
        } else if (auto* fecha = qobject_cast<TVsFecha*>(c)) {
            EstilizarBoton(fecha, u"Fecha"_s);
        } else if (auto* qbe = qobject_cast<TVSDBQbe*>(c); qbe && qbe != VSDBQbe1) {
            EstilizarBoton(qbe, u"QBE"_s);
            AsignarHover(qbe);
        } else if (auto* navegador = qobject_cast<TVNavegador*>(c)) {
            EstilizarNavegador(navegador);
        }
    }
}

void TFrmFormaProcesos::EstilizarNavegador(TVNavegador* Navegador) {
    Navegador->SetHeight(28);
    // The standard hints go in only when the navigator has none, so texts set in the designer are
    // kept.
    if (Navegador->Hints()->Count() == 0)
        for (const QString& hint : TVNavegador::HintsBotones())
            Navegador->Hints()->Add(hint);
    // The navigator's buttons are its child controls, not components of the form, so the loop in
    // EstilizarComponentes does not meet them; they are recognised by their class name.
    for (int i = 0; i < Navegador->ControlCount(); ++i)
        if (TControl* hijo = Navegador->Controls(i); hijo->ClassName() == u"TNavButton"_s)
            AsignarHover(hijo);
}

void TFrmFormaProcesos::InicializarParametros() {
    gStUsuarioWindows = GetUserName();
    gBoFiltroPendiente = false;
    // The filter counts as pending only when it mentions a field of the selection's dataset. This
    // is a substring test in upper case: the filter "and cod_empl = 5" matches a field named
    // COD_EMPL. With no dataset, no fields or no match the filter is ignored.
    if (!Trim(gStFiltroInicial).isEmpty() && VSDBQbe1->DataSet()) {
        const QString filtro = UpperCase(Trim(gStFiltroInicial));
        for (const TField* field : VSDBQbe1->DataSet()->Fields())
            if (filtro.contains(UpperCase(field->FieldName()))) {
                gBoFiltroPendiente = true;
                break;
            }
    }
    // These are process-wide, so they are cleared before the host's values are taken; otherwise a
    // user or company from an earlier form would survive when the host supplies none.
    gStCodiUsua.clear();
    gStDatoLogin2.clear();
    gStCodiEmpr.clear();
    if (!gStUsuarioHost.isEmpty()) {
        gStCodiUsua = gStUsuarioHost;
        pnlUsuario->SetCaption(gStUsuarioWindows + u":"_s + gStCodiUsua);
        NotasVelkor->SetUsuario(gStCodiUsua);
    }
    if (!gStDatoLogin2Host.isEmpty())
        gStDatoLogin2 = gStDatoLogin2Host;
    if (!gStEmprTipoPerm.isEmpty()) {
        // With "12CSN" the type letter is at position 3: the company becomes "12", the type "C",
        // and the letters after it are left for PgnVerificarPermisos. A text with no type letter
        // stops the start-up.
        gSmPosTipoUsua = qint16(PosicionTipoUsuario(gStEmprTipoPerm));
        if (gSmPosTipoUsua == 0)
            throw Exception(u"Tipo de Usuario Inválido"_s);
        gStCodiEmpr = gStEmprTipoPerm.left(gSmPosTipoUsua - 1);
        gStEmprOrigen = gStCodiEmpr;
        gStTipoUsua = Letra(gStEmprTipoPerm, gSmPosTipoUsua);
    }
    // Comes last here and before FormCreate opens the connection, which takes its server and
    // identities from these properties.
    ConfigurarConexion(*DCOMCnction, CopiarSesionHilo());
}

void TFrmFormaProcesos::AsignarEventosAplicacion() {
    Application->OnHint.Bind(this, &TFrmFormaProcesos::MostrarAyuda);
    Application->OnException.Bind(this, &TFrmFormaProcesos::AppException);
}

// Sends the session values as one array whose order the server relies on, with the company as a
// number. Result 1 raises with the server's message; the other results go back to the caller, and
// ValidarLanzamiento decides about 2.
int TFrmFormaProcesos::Login(Variant& DataOut) {
    Variant DataIn = VarArrayOf({gStDatoLogin0, gStCodiUsua, gStDatoLogin2, gStTipoUsua, StrToInt(gStCodiEmpr),
                                 gStNombProg, gStIPCliente, gStTipoConexion});
    Variant Msg = QString();
    DataOut = VarArrayCreate({0, -1}, varVariant);
    const int resultado = DCOMCnction->AppServer().Invoke(u"ProgramLogin"_s, {DataIn, DataOut, Msg}).AsInteger();
    if (resultado == 1)
        throw Exception(u"Error al iniciar sesión: "_s + VarToStr(Msg));
    return resultado;
}

// The one-shot launch texts are taken (and blanked) on every start-up; a session the server
// does not know passes only when the menu left one of them.
void TFrmFormaProcesos::ValidarLanzamiento(int Resultado) {
    // Both texts are taken before the condition is tested. Inside it, the short-circuit would skip
    // the second call whenever the first one found a text, and the registry value would remain for
    // a later start.
    const QString parametros = TomarParametrosLanzamiento();
    const QString registro = TomarRegistroLanzamiento();
    if (parametros.isEmpty() && registro.isEmpty() && Resultado == 2)
        throw Exception(
            u"No ha ejecutado el programa a través del Menú VELKOR ZUZ o el tiempo de sesión ha sido superado."_s);
}

// Shows why the user may not enter and answers false; ending the application is left to
// FormCreate. A missing user is reported before the blocked flag is looked at. If showing the
// server's text raises, a fixed text takes its place, and the answer is still a refusal.
bool TFrmFormaProcesos::ValidarIngreso(const QString& Mensaje, bool Bloqueado) {
    if (gStCodiUsua.isEmpty()) {
        MessageBox(u"VelkoR\rNo Existe Usuario de Conexión a VelkoR!!"_s, QString(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!Bloqueado)
        return true;
    try {
        MessageBox(u"VelkoR\r"_s + Mensaje, TituloForma(), MB_OK | MB_ICONERROR);
    } catch (const Exception&) {
        MessageBox(u"VelkoR\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"_s, TituloForma(),
                   MB_OK | MB_ICONERROR);
    }
    return false;
}

void TFrmFormaProcesos::MostrarMotor(const QString& Motor, const QString& Base, const QString& Servidor) {
    QString texto = u"    Motor :"_s + Motor;
    // For Oracle the answer's second element is shown as the server and the base stays blank; the
    // other engines show both elements.
    if (Motor != u"ORA"_s)
        texto += u"  Base: "_s + Base + u"  Servidor: "_s + Servidor;
    else
        texto += u"  Base:"_s + QString(14, u' ') + u"  Servidor: "_s + Base;
    texto += u"     Protocolo: "_s + gStTipoConexion;
    Vacio01->SetCaption(texto);
    // TColor keeps blue in the high byte and red in the low one, so these are red, blue and green.
    // An engine not listed leaves the panel's colour alone, and tracing, tested last, overrides
    // whatever the engine chose.
    if (Motor == u"ORA"_s)
        PnlMotor->SetColor(TColor(0x0000FF));
    else if (Motor == u"MSSQL"_s)
        PnlMotor->SetColor(TColor(0xFF0000));
    else if (Motor == u"PG"_s)
        PnlMotor->SetColor(TColor(0x008000));
    if (gBoTraza)
        PnlMotor->SetColor(TColor(0x06FFFF));
}

// Derives access and execution rights from the server's text. With "12CSN" the letter C is at 3,
// the first flag is "S" and the execute flag "N": the form opens, but PEjePerm disables accepting
// and querying. Type D may execute; type A may not, and is marked as auditor. "12C" has no execute
// flag and is refused, as are a text without a type letter and an empty user.
void TFrmFormaProcesos::PgnVerificarPermisos() {
    gBoAuditor = false;
    QString acceso = u"N"_s, ejecutar = u"N"_s;
    if (!gStCodiUsua.isEmpty()) {
        // The flags follow the type letter of the answer's own text, found by the host text's rule.
        const int p = PosicionTipoUsuario(gStEmprTipoPerm);
        gSmPosTipoUsua = qint16(p);
        const QString tipo = p > 0 ? Letra(gStEmprTipoPerm, p) : QString();
        gStPermiso1 = p > 0 ? Letra(gStEmprTipoPerm, p + 1) : QString();
        gStPermEjecutar = p > 0 ? Letra(gStEmprTipoPerm, p + 2) : QString();
        if (!gStPermEjecutar.isEmpty() || (!tipo.isEmpty() && tipo != u"C"_s))
            acceso = u"S"_s;
        if (acceso == u"S"_s) {
            if (tipo == u"C"_s) {
                ejecutar = gStPermEjecutar;
            } else if (tipo == u"A"_s) {
                ejecutar = u"N"_s;
                gBoAuditor = true;
            } else if (tipo == u"D"_s) {
                ejecutar = u"S"_s;
            }
            gStPermEjecutar = ejecutar;
            PEjePerm();
        }
    }
    if (acceso != u"S"_s) {
        MessageBox(u"El Usuario No Tiene Permiso Para Acceder Al Programa"_s, QString(), MB_OK);
        Application->Terminate();
        Abort();  // the start-up ends here
    }
}

void TFrmFormaProcesos::PEjePerm() {
    // Execution also needs a first flag of "S" or "N". With any other combination neither branch
    // applies and the buttons keep the state they had.
    if (gStPermEjecutar == u"N"_s) {
        BitBtnAcepta->SetEnabled(false);
        VSDBQbe1->SetEnabled(false);
    } else if (gStPermEjecutar == u"S"_s && (gStPermiso1 == u"S"_s || gStPermiso1 == u"N"_s)) {
        BitBtnAcepta->SetEnabled(true);
        VSDBQbe1->SetEnabled(true);
    }
}

// Runs after the login, when the user is known, and before ActualizarIconoNotas asks NotasVelkor
// whether there are notes.
void TFrmFormaProcesos::AsignarConexion() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* notas = qobject_cast<TVNotas*>(Components(i))) {
            notas->SetServidor(DCOMCnction);
            notas->SetUsuario(gStCodiUsua);
            notas->SetForma(Name());
            notas->SetHint(u"Notas "_s + Application->Title());
            notas->SetShowHint(true);
        }
}

void TFrmFormaProcesos::LlenarEmpresas(const QString& Codigos, const QString& Nombres) {
    TStringList codigos, nombres;
    codigos.SetCommaText(Codigos);
    nombres.SetCommaText(Nombres);
    cmbEmpresa->Codigos()->Clear();
    cmbEmpresa->Items()->Clear();
    // The code and name lists must stay parallel, because the selected index is used to look up
    // the code. The codes set the length: a missing name becomes a blank entry and surplus names
    // are dropped.
    for (int i = 0; i < codigos.Count(); ++i) {
        cmbEmpresa->Codigos()->Add(codigos[i]);
        cmbEmpresa->Items()->Add(i < nombres.Count() ? nombres[i] : QString());
    }
}

void TFrmFormaProcesos::SeleccionarEmpresa() {
    // A company that is not in the list gives -1, which falls back to the first entry.
    cmbEmpresa->SetItemIndex(std::max(cmbEmpresa->Codigos()->IndexOf(gStCodiEmpr), 0));
}

// Runs when the user picks a company and once from IniciarSeleccion. The application's tag and the
// server receive the new company before the queries, and the language step at the end reads the
// company back from that tag.
void TFrmFormaProcesos::cmbEmpresaChange(QObject*) {
    if (cmbEmpresa->ItemIndex() < 0) {
        MessageDlg(u"Usuario No tiene permiso de acceso a ésta empresa!!!"_s, mtError, {mbOK});
        Application->Terminate();
    } else {
        gStCodiEmpr = cmbEmpresa->Codigos()->Strings(cmbEmpresa->ItemIndex());
    }
    const int empresa = StrToInt(gStCodiEmpr);
    Application->SetTag(empresa);
    Variant dataIn = VarArrayOf({qint32(empresa)});
    DCOMCnction->AppServer().Invoke(u"AsignaEmpresa"_s, {dataIn});
    if (!gBoFiltroPendiente) {
        VSDBQbe1->FCodEmpr = gStCodiEmpr;
        // The condition 1=0 matches no row, so after a company change the selection is empty until
        // the user queries again, instead of showing rows of the previous company.
        VSDBQbe1->Vquery(u" And  1=0"_s);
    }
    CdsGnEmpre->Close();
    CdsGnEmpre->Params()->ParamByName(u"PSM_COD_EMPR"_s)->SetAsSmallInt(empresa);
    CdsGnEmpre->Open();
    ColorearPie();
    CargarVariablesProceso();
    InicializarLenguaje();
}

// A language that cannot be loaded or applied leaves the screens as they are.
void TFrmFormaProcesos::InicializarLenguaje() {
    try {
        // The translations must be loaded before they are applied, first to this form and then to
        // the data modules the application owns directly.
        InicLanguage(CdsTemporal, qint16(Application->Tag()), gStNombProg);
        Traducir(this);
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (auto* modulo = qobject_cast<TDataModule*>(Application->Components(i)))
                Traducir(modulo);
    } catch (...) {
    }
}

void TFrmFormaProcesos::ColorearPie() {
    // The footer changes colour while the user works in a company other than the starting one. The
    // codes are compared as text, so "012" and "12" count as different companies.
    const TColor color = gStCodiEmpr != gStEmprOrigen ? clInfoBk : clBtnFace;
    for (TPanel* panel : {PD, pnlUsuario, pnlPrograma, pnlEmpresa})
        panel->SetColor(color);
}

void TFrmFormaProcesos::CargarVariablesProceso() {
    gLstVarProceso->Clear();
    // CdsTemporal is shared, so any filter and SQL left on it are removed before the query and
    // again after it, on failure too. A leftover filter would hide rows from the next query.
    auto limpiar = [this] {
        CdsTemporal->Close();
        CdsTemporal->SetFilter(QString());
        CdsTemporal->SetFiltered(false);
        CdsTemporal->SetCommandText(QString());
    };
    limpiar();
    try {
        CdsTemporal->SetCommandText(
            u"SELECT COD_VARI FROM GN_DMARC\r\nWHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG\r\n"_s);
        CdsTemporal->Params()->ParamByName(u"P_COD_PROG"_s)->SetAsString(UpperCase(Trim(gStNombProg)));
        CdsTemporal->Open();
        // Names are stored trimmed and in upper case. The list is handed to the marking dialog,
        // which MnuIGnMarcvClick does not open while the list is empty.
        for (CdsTemporal->First(); !CdsTemporal->Eof(); CdsTemporal->Next())
            gLstVarProceso->Add(UpperCase(Trim(CdsTemporal->FieldByName(u"COD_VARI"_s)->AsString())));
    } catch (...) {
        limpiar();
        throw;
    }
    limpiar();
}

void TFrmFormaProcesos::AsignarFormatoFecha(const QString& Formato) {
    TDateTime fecha = 0;
    // The client date is text in the format in force until now, so it has to be parsed before
    // ShortDateFormat changes and written again afterwards. Parsed later, day and month could be
    // swapped. A text that is not a date gives 0 and is left unchanged.
    if (!TryStrToDateTime(gStFechaCliente, fecha))
        fecha = 0;
    FormatSettings().ShortDateFormat = Formato;
    if (fecha != 0)
        gStFechaCliente = DateTimeToStr(fecha);
    VSDBQbe1->SetFormatoFecha(Formato);
    // Looks one level deep: called with the application and then with each component it owns, it
    // reaches the query buttons of the open forms and data modules. VSDBQbe1 is set directly, so
    // it does not depend on this form being owned by the application.
    auto asignar = [&](const TComponent* Owner) {
        for (int i = 0; i < Owner->ComponentCount(); ++i)
            if (auto* qbe = qobject_cast<TVSDBQbe*>(Owner->Components(i)))
                qbe->SetFormatoFecha(Formato);
    };
    asignar(Application);
    for (int i = 0; i < Application->ComponentCount(); ++i)
        asignar(Application->Components(i));
}

void TFrmFormaProcesos::IniciarSeleccion() {
    VSDBQbe1->Inicializar(false);
    // Selecting an entry from code does not fire OnChange, so the handler is called by hand to
    // load the starting company's data.
    if (cmbEmpresa->OnChange)
        cmbEmpresa->OnChange(cmbEmpresa);
    auto* dataSet = qobject_cast<SClientDataSet*>(VSDBQbe1->DataSet());
    if (!dataSet)
        gBoFiltroPendiente = false;  // nothing it could apply to: company changes reach the selection
    // A form that writes its selection's SQL later gets the filter then (PrepararSeleccion).
    else if (gBoFiltroPendiente && !Trim(dataSet->CommandText()).isEmpty())
        AplicarFiltroPendiente(*dataSet);
}

void TFrmFormaProcesos::AplicarFiltroPendiente(SClientDataSet& DataSet) {
    // Cleared first, so the filter is used once even if opening the dataset fails, and later
    // company changes reset the selection again.
    gBoFiltroPendiente = false;
    VSDBQbe1->FCodEmpr = gStCodiEmpr;
    // The button's company condition names the table's alias: a join's COD_EMPR alone is ambiguous.
    DataSet.SetCommandText(DataSet.CommandText() + VSDBQbe1->CondicionEmpresa() + u" "_s + Trim(gStFiltroInicial));
    DataSet.Open();
}

// With a filter still pending it is added to the SQL the dataset holds by then, and the dataset is
// opened. Otherwise the query button gets the company and an empty condition.
void TFrmFormaProcesos::PrepararSeleccion() {
    auto* dataSet = qobject_cast<SClientDataSet*>(VSDBQbe1->DataSet());
    if (gBoFiltroPendiente && dataSet) {
        AplicarFiltroPendiente(*dataSet);
        return;
    }
    gBoFiltroPendiente = false;
    VSDBQbe1->FCodEmpr = gStCodiEmpr;
    VSDBQbe1->AsignarConsulta(QString());
}

void TFrmFormaProcesos::CargarCursorAyuda() {
    Screen->SetCursors(5, QCursor(Qt::WhatsThisCursor));
    Screen->SetCursor(crDefault);
    pnlPrograma->SetCaption(gStNombProg);
}

void TFrmFormaProcesos::ActualizarIconoNotas() {
    NotasVelkor->Glyph()->LoadFromResourceName(NotasVelkor->ExistenNotas() ? u"NOTASB"_s : u"NOTAS"_s);
    NotasVelkor->Repaint();
}

void TFrmFormaProcesos::NotasVelkorClick(QObject*) { ActualizarIconoNotas(); }

void TFrmFormaProcesos::ImgVelkoRClick(QObject*) {
    // Declared before the dialog and therefore destroyed after it: the cursor goes back once the
    // dialog is gone, also when ShowModal raises.
    const TRestaurarCursor restaurar;
    std::unique_ptr<TFrmGnAcerc> acerca(CreateForm<TFrmGnAcerc>(this));
    acerca->PGn_Acercade(TituloForma(), gStNombProg, gStFechaCliente, gStVersionCliente, gStSvrDate, gStSvrVersion);
    acerca->ShowModal();
}

void TFrmFormaProcesos::MnuIGnMarcvClick(QObject*) {
    if (!gLstVarProceso || gLstVarProceso->Count() == 0)
        return;
    // The dialog works on the list through a plain pointer while gLstVarProceso keeps the
    // ownership. It is modal and is freed at the end of this method. Constructing it with new does
    // not run AfterConstruction, hence the explicit call before it is shown.
    std::unique_ptr<TDlgMarcavar> dialogo(new TDlgMarcavar(this, DCOMCnction, gLstVarProceso.get()));
    dialogo->AfterConstruction();
    dialogo->ShowModal();
}

void TFrmFormaProcesos::BitBtnCancelaClick(QObject*) { Close(); }

void TFrmFormaProcesos::AppException(QObject*, Exception* E) {
    const TRestaurarCursor restaurar;
    // The library is loaded at the first error and its handle kept, so later errors reuse it.
    if (!gHVMaError) {
        gHVMaError = LoadLibrary(u"VMaError.dll"_s);
        if (!gHVMaError)
            throw Exception(u"No se ha sido posible cargar la librería de Errores: VMaError.dll."_s);
    }
    using TMostrarError = void (*)(std::intptr_t, const char16_t*, const char16_t*, std::int32_t, const char16_t*,
                                   const char16_t*);
    auto mostrar = reinterpret_cast<TMostrarError>(GetProcAddress(gHVMaError, "PGnMostrarError"));
    if (!mostrar)
        return;
    // The one-letter kind for the library: "G" stays when there is no exception object, and "X"
    // stands for a class not tested below.
    QString tipo = u"G"_s;
    if (E) {
        if (dynamic_cast<EOutOfMemory*>(E))
            throw *static_cast<EOutOfMemory*>(E);
        tipo = dynamic_cast<EOutOfResources*>(E)  ? u"R"_s
               : dynamic_cast<EDatabaseError*>(E) ? u"D"_s
               : dynamic_cast<EConvertError*>(E)  ? u"C"_s
                                                  : u"X"_s;
    }
    // utf16() points into the string's own buffer, so the three texts are held in locals that last
    // through the call; pointers taken from temporaries would dangle.
    const QString titulo = TituloForma();
    const QString clase = E ? E->ClassName() : QString();
    const QString mensaje = E ? E->Message() : QString();
    mostrar(std::intptr_t(Handle()), reinterpret_cast<const char16_t*>(titulo.utf16()),
            reinterpret_cast<const char16_t*>(tipo.utf16()), 0, reinterpret_cast<const char16_t*>(clase.utf16()),
            reinterpret_cast<const char16_t*>(mensaje.utf16()));
}

void TFrmFormaProcesos::MostrarAyuda(QObject*) {
    PD->SetCaption(Application->Hint().isEmpty() ? TextoEstado : Application->Hint());
}

void TFrmFormaProcesos::ObjectMouseEnter(QObject* Sender) {
    if (auto* control = qobject_cast<TControl*>(Sender); control && !Trim(control->Hint()).isEmpty())
        PD->SetCaption(control->Hint());
}

void TFrmFormaProcesos::ObjectMouseLeave(QObject*) {
    // Pending messages run first, so a caption written by one of their handlers is then replaced
    // by the resting text and not the other way round.
    Application->ProcessMessages();
    RestaurarPie();
}

void TFrmFormaProcesos::RestaurarPie() { PD->SetCaption(TextoEstado); }

void TFrmFormaProcesos::HabilitarConGrillas(bool Value) {
    SetEnabled(Value);
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* grilla = qobject_cast<TDBGrid*>(Components(i)))
            grilla->SetEnabled(Value);
}

void TFrmFormaProcesos::ApplicationEventsModalBegin(QObject*) {
    HabilitarConGrillas(false);
    Application->ProcessMessages();
}

void TFrmFormaProcesos::ApplicationEventsModalEnd(QObject*) {
    HabilitarConGrillas(true);
    Application->ProcessMessages();
}

void TFrmFormaProcesos::FormResize(QObject*) {
    // Keeps the button panel centred: a client width of 800 and a panel of 200 put its left edge
    // at 300.
    PnlOkCancel->SetLeft((ClientWidth() - PnlOkCancel->Width()) / 2);
}

void TFrmFormaProcesos::CambiarAltura(int Alto) { Constraints()->SetMaxHeight(Alto - 18); }

void TFrmFormaProcesos::CambiarTamano(int Alto, int Ancho) {
    Constraints()->SetMaxHeight(Alto - 18);
    Constraints()->SetMaxWidth(Ancho - 2);
}

void TFrmFormaProcesos::FormClose(QObject*, TCloseAction&) {
    try {
        Variant programa = gStNombProg;
        // Reports the exit to the server. An error here is swallowed so that a lost connection
        // does not keep the form from closing; the list is then released by FormDestroy instead.
        DCOMCnction->AppServer().Invoke(u"ActualizarSalidas"_s, {programa});
        gLstVarProceso.reset();
    } catch (const Exception&) {
    }
}

void TFrmFormaProcesos::FormDestroy(QObject*) {
    gLstVarProceso.reset();
    // Freed while the form still exists: the components leave the form's owner list as they go, so
    // the form does not free them a second time.
    gLstComponentes.reset();
}

// A shared handler that forwards to the one stored for the dataset. The first matching entry ends
// the search even if it has no handler, and before FormCreate has built the list the post goes
// ahead without a call.
void TFrmFormaProcesos::BeforePostMaestro(TDataSet* DataSet) {
    if (!ListaBeforePost)
        return;
    for (const TBeforePostEntry& entry : *ListaBeforePost)
        if (entry.DataSet == DataSet) {
            if (entry.Handler)
                entry.Handler(DataSet);
            return;
        }
}

int TFrmFormaProcesos::ExecRemoteFunction(const QString& FunctionName, const Variant& pDataIn, Variant& pDataOut,
                                          QString& pStError) {
    return TFrmCliAncestro::ExecRemoteFunction(DCOMCnction, FunctionName, pDataIn, pDataOut, pStError);
}

void TFrmFormaProcesos::Texto1Click(QObject*) {
    Exportar->SetDefaultExt(u"txt"_s);
    Exportar->SetFilter(u"Texto|*.txt"_s);
    if (Exportar->Execute() && !Exportar->FileName().isEmpty())
        ExportarDatos(teTexto);
}

void TFrmFormaProcesos::XML1Click(QObject*) {
    Exportar->SetDefaultExt(u"xml"_s);
    Exportar->SetFilter(u"Archivos XML|*.xml"_s);
    if (Exportar->Execute() && !Exportar->FileName().isEmpty())
        ExportarDatos(teXML);
}

void TFrmFormaProcesos::ExportarDatos(int Tipo) {
    TDataSet* dataSet = DtsFrm->DataSet();
    if (!dataSet)
        throw Exception(u"No hay datos para exportar."_s);
    Screen->SetCursor(crHourGlass);
    // ExportarTexto puts the cursor back itself, so the guard below serves the XML branch,
    // including its exceptions.
    if (Tipo == teTexto) {
        ExportarTexto(dataSet);
        return;
    }
    struct TRestaurarCursor {
        ~TRestaurarCursor() { Screen->SetCursor(crDefault); }
    } restaurar;
    auto* cliente = qobject_cast<TClientDataSet*>(dataSet);
    if (!cliente)
        throw Exception(u"Los datos de la forma no se pueden exportar a XML."_s);
    cliente->SaveToFile(Exportar->FileName());
}

// The lines gathered so far are saved whatever stops the walk; the first error is raised after
// the record, the controls and the cursor are back.
void TFrmFormaProcesos::ExportarTexto(TDataSet* DataSet) {
    TStringList lineas;
    std::exception_ptr error;
    DataSet->DisableControls();
    TBookmark marca;
    try {
        marca = DataSet->GetBookmark();
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            QStringList campos;
            // One line per record: the exportable fields as displayed, joined by tabs, with no
            // heading line. Using DisplayText means the file carries the formatted values, not the
            // raw ones.
            for (const TField* field : DataSet->Fields())
                if (CampoExportable(field))
                    campos << field->DisplayText();
            lineas.Add(campos.join(u'\t'));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Runs one closing step and keeps its error only if none came earlier, so a failed save does
    // not prevent the return to the starting record and the original cause is the one reported.
    auto paso = [&error](const std::function<void()>& Accion) {
        try {
            Accion();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    paso([&] { lineas.SaveToFile(Exportar->FileName(), TTextEncoding::ANSI); });
    paso([&] {
        // The bookmark is empty when the walk failed before taking it; in that case the dataset
        // stays where it is.
        if (!marca.isEmpty() && DataSet->BookmarkValid(marca))
            DataSet->GotoBookmark(marca);
    });
    DataSet->EnableControls();
    Screen->SetCursor(crDefault);
    if (error)
        std::rethrow_exception(error);
}

bool TFrmFormaProcesos::CampoExportable(const TField* Field) const {
    if (Field->Calculated() || Field->Lookup())
        return false;
    // The three audit columns below go out only for users PgnVerificarPermisos marked as auditors.
    // Calculated and lookup fields are left out for everyone.
    if (gBoAuditor)
        return true;
    const QString nombre = UpperCase(Field->FieldName());
    return nombre != u"ACT_USUA"_s && nombre != u"ACT_HORA"_s && nombre != u"ACT_ESTA"_s;
}

void TFrmFormaProcesos::BitBtnAyudaClick(QObject*) {
    // mid() counts from 0, so the key is the second and third characters of the program name:
    // "SNMCONTR" gives "NM", the entry looked up in the AYUDAS section.
    const QString clave = UpperCase(gStNombProg.mid(1, 2));
    if (!FileExists(ArchivoAyuda)) {
        MessageDlg(u"Archivo "_s + ArchivoAyuda + u"\rNo Existe en el Disco Duro!!"_s, mtInformation, {mbOK});
        Screen->SetCursor(crDefault);
        return;
    }
    const QString archivo = TIniFile(ArchivoAyuda).ReadString(u"AYUDAS"_s, clave, QString());
    if (archivo.isEmpty()) {
        MessageDlg(u"No Existe Seccion en Archivo "_s + ArchivoAyuda + u"\rPara Modulo "_s + clave, mtInformation,
                   {mbOK});
        Screen->SetCursor(crDefault);
        return;
    }
    Application->SetHelpFile(archivo);
    const TCustomForm* principal = Application->MainForm();
    Application->HelpCommand(HELP_CONTEXT, principal ? principal->HelpContext() : 0);
}

void TFrmFormaProcesos::FormKeyPress(QObject*, QChar& Key) {
    TWinControl* activo = ActiveControl();
    // Inside a grid the Tab key is left to the grid. Elsewhere it moves the focus, backwards with
    // Shift, and the key is blanked so that it is not processed again; if there is no next control
    // it passes through.
    if (qobject_cast<TDBGrid*>(activo) || Key != u'\t')
        return;
    const bool atras = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (TWinControl* siguiente = FindNextControl(activo, !atras, true)) {
        siguiente->SetFocus();
        Key = QChar();
    }
}

void TFrmFormaProcesos::MostrarAdmonTareas(QObject*) {
    if (!gHAdmonTareas)
        return;
    // QWidget::find knows only the windows of this process and answers null for a stale or foreign
    // handle, in which case nothing happens.
    if (QWidget* ventana = QWidget::find(WId(gHAdmonTareas))) {
        ventana->showNormal();
        ventana->raise();
        ventana->activateWindow();
    }
}

void TFrmFormaProcesos::DwAsignarRptPreview(const QList<TDataModule*>& DataModules) {
    // Binds the preview handler of the reports each module owns directly; null entries in the list
    // are skipped by the loop condition.
    for (const TComponent* modulo : DataModules)
        for (int i = 0; modulo && i < modulo->ComponentCount(); ++i)
            if (auto* reporte = qobject_cast<TfrxReport*>(modulo->Components(i)))
                reporte->OnPreview.Bind(this, &TFrmFormaProcesos::DwRptPreview);
}

void TFrmFormaProcesos::DwRptPreview(QObject* Sender) {
    auto* reporte = qobject_cast<TfrxReport*>(Sender);
    if (!reporte || !reporte->PreviewForm())
        return;
    // Leaving just the system menu keeps the close button and removes minimise and maximise from
    // the preview window.
    reporte->PreviewForm()->SetBorderIcons(TBorderIcons(biSystemMenu));
    reporte->PreviewForm()->SetCaption(Application->Title());
}

namespace {

// One select of the counter query: the counter's number and maximum for one kind of period.
QString SelectContador(const QString& Columnas, const QString& Tablas, const QStringList& Condiciones) {
    return u"select "_s + Columnas + u" from "_s + Tablas + u" where "_s + Condiciones.join(u" and "_s);
}

// Three selects in a union, told apart by per_cons, so a counter answers through the one for its
// own kind: "P" reads the number kept in gn_conse and reports a maximum of 0, meaning no limit;
// "A" reads the year's gn_perco row, stored under month 0; "M" reads the row of the month.
QString ConsultaContador() {
    const QStringList comunes = {u"c.cod_empr = :cod_empr"_s, u"d.cod_empr = :cod_empr"_s,
                                 u"d.cod_docu = :cod_docu"_s, u"c.cod_cons = d.cod_cons"_s};
    const QStringList periodo = comunes + QStringList{u"p.cod_empr = :cod_empr"_s, u"c.cod_cons = p.cod_cons"_s,
                                                      u"d.con_line = 'S'"_s, u"p.ano_peri = :ano_peri"_s};
    return SelectContador(u"c.num_cons num_cons,0 max_cons"_s, u"gn_conse c,gn_docum d"_s,
                          comunes + QStringList{u"d.con_line = 'S'"_s, u"c.per_cons = 'P'"_s})
           + u" union "_s
           + SelectContador(u"p.num_cons num_cons,p.max_cons max_cons"_s, u"gn_conse c,gn_docum d,gn_perco p"_s,
                            periodo + QStringList{u"c.per_cons = 'A'"_s, u"p.mes_peri = 0"_s})
           + u" union "_s
           + SelectContador(u"p.num_cons num_cons,p.max_cons max_cons"_s, u"gn_conse c,gn_docum d,gn_perco p"_s,
                            periodo + QStringList{u"c.per_cons = 'M'"_s, u"p.mes_peri = :mes_peri"_s});
}

}  // namespace

// Answers the current number without advancing it. 0 means the document is not numbered
// automatically (con_line is "N"), -1 an unknown document or any error, -3 no counter for the
// period, and -2 a counter past its maximum: with a maximum of 100, number 100 is still returned
// and 101 gives -2.
int TFrmFormaProcesos::Leer_Consecutivo(quint16 Empresa, quint16 Documento, TDateTime Fecha) {
    try {
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(QString());
        CdsTemporal->SetCommandText(
            u" select con_line from gn_docum    where  cod_empr = :cod_empr and         cod_docu = :cod_docu     "_s);
        CdsTemporal->Params()->ParamByName(u"cod_empr"_s)->SetAsInteger(Empresa);
        CdsTemporal->Params()->ParamByName(u"cod_docu"_s)->SetAsInteger(Documento);
        CdsTemporal->Open();
        if (CdsTemporal->IsEmpty())
            return -1;
        if (Trim(CdsTemporal->FieldByName(u"con_line"_s)->AsString()) == u"N"_s)
            return 0;
        quint16 ano = 0, mes = 0, dia = 0;
        DecodeDate(Fecha, ano, mes, dia);
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(QString());
        CdsTemporal->SetCommandText(ConsultaContador());
        CdsTemporal->Params()->ParamByName(u"cod_empr"_s)->SetAsInteger(Empresa);
        CdsTemporal->Params()->ParamByName(u"cod_docu"_s)->SetAsInteger(Documento);
        CdsTemporal->Params()->ParamByName(u"ano_peri"_s)->SetAsInteger(ano);
        CdsTemporal->Params()->ParamByName(u"mes_peri"_s)->SetAsInteger(mes);
        CdsTemporal->Open();
        if (CdsTemporal->IsEmpty())
            return -3;
        const int numero = CdsTemporal->FieldByName(u"num_cons"_s)->AsInteger();
        const int maximo = CdsTemporal->FieldByName(u"max_cons"_s)->AsInteger();
        if (maximo != 0 && numero > maximo)
            return -2;
        // Remembered only for a number that was really handed to the caller;
        // Actualizar_Consecutivo compares it with the document and period it is asked to advance.
        FConsecutivoLeido = {Empresa, Documento, ano, mes, numero};
        return numero;
    } catch (const Exception&) {
        return -1;
    }
}

// The counter advances only from the number last read for that document and period, in one
// locking update: a client that read the number before another advanced it gets false and reads
// again, so no number is handed out twice. A counter without maximum (0) always advances.
bool TFrmFormaProcesos::Actualizar_Consecutivo(quint16 Empresa, quint16 Documento, TDateTime Fecha) {
    // Taking the reading also clears it, whatever happens next, so one reading serves one update.
    const TConsecutivoLeido leido = std::exchange(FConsecutivoLeido, {});
    try {
        const QString empresa = QString::number(Empresa);
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(u" select d.con_line,d.cod_cons,c.per_cons  from   gn_docum d"_s
                                    u" left outer join gn_conse c on d.cod_empr = c.cod_empr and"_s
                                    u" d.cod_cons = c.cod_cons  where  d.cod_empr = "_s
                                    + empresa + u" and "_s + u"        d.cod_docu = "_s + QString::number(Documento)
                                    + u"     "_s);
        CdsTemporal->Open();
        if (CdsTemporal->IsEmpty())
            return false;
        // The outer join returns a row even when the document has no counter. A document that is
        // not numbered automatically has nothing to advance and counts as success; one that is,
        // but has no known period kind, ends in false below.
        if (Trim(CdsTemporal->FieldByName(u"con_line"_s)->AsString()) != u"S"_s)
            return true;
        const QString contador = QString::number(CdsTemporal->FieldByName(u"cod_cons"_s)->AsInteger());
        const QString periodo = UpperCase(Trim(CdsTemporal->FieldByName(u"per_cons"_s)->AsString()).left(1));
        quint16 ano = 0, mes = 0, dia = 0;
        DecodeDate(Fecha, ano, mes, dia);
        const QString anual = u" update gn_perco  set    num_cons = num_cons + 1  where  cod_empr = "_s + empresa
                              + u" and "_s + u"        cod_cons = "_s + contador + u" and "_s
                              + u"        ano_peri = "_s + QString::number(ano);
        QString sentencia;
        // The test uses "less than or equal", so the last number can still be consumed: with a
        // maximum of 100, a counter at 100 moves to 101, and Leer_Consecutivo then answers -2.
        if (periodo == u"A"_s)
            sentencia = anual + u" and "_s + u"        (max_cons = 0 or num_cons <= max_cons)  and "_s
                        + u"        mes_peri = 0 "_s;
        else if (periodo == u"M"_s)
            sentencia = anual + u" and "_s + u"        (max_cons = 0 or num_cons <= max_cons) and "_s
                        + u"        mes_peri = "_s + QString::number(mes);
        else if (periodo == u"P"_s)
            sentencia = u" update gn_conse  set    num_cons = num_cons + 1  where  cod_empr = "_s + empresa
                        + u" and "_s + u"        cod_cons = "_s + contador;
        else
            return false;
        // The earlier reading applies only if it belongs to the same counter row. A "P" counter
        // ignores the date, an "A" counter needs the same year, and an "M" counter the same year
        // and month; otherwise the update goes out without the number condition.
        const bool mismoPeriodo = periodo == u"P"_s || (leido.Ano == ano && (periodo == u"A"_s || leido.Mes == mes));
        if (leido.Numero > 0 && leido.Empresa == Empresa && leido.Documento == Documento && mismoPeriodo)
            sentencia += u" and num_cons = "_s + QString::number(leido.Numero);
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(sentencia);
        CdsTemporal->Execute();
        return true;
    } catch (const Exception&) {
        return false;
    }
}
