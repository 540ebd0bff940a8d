/*
 * Runs the pay-slip process from its parameter form. "Datos" checks the parameters, builds the
 * employee query and locks the form; the accept button then starts a worker thread that sends the
 * request to the application server over a connection of its own. Meanwhile the UI thread pumps
 * messages until the worker ends, loads the two result packets into the data module and shows the
 * report. FCorrida marks the run in progress, so that handlers reached through the pumping can
 * refuse to interfere. The module can also be unloaded during that pumping, in which case the
 * waiting code leaves by EModuloDescargado without touching the form again.
 */
#include "modules/payslip/UNmVolan.h"

#include "framework/data/UEstProc.h"
#include "framework/data/UGnFechas.h"
#include "framework/data/UGnLibre.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMensaje.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/com/ComInit.h"
#include "platform/vcl/ClassRegistry.h"

#include <QScopeGuard>

#include <chrono>
#include <thread>

#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

using namespace vcl;
using namespace Qt::StringLiterals;

// Starts null; the message dialog tests it before bringing this form to the front.
TFrmNmRDesp* FrmNmRDesp = nullptr;

namespace {

const TClassRegistration<TFrmNmRDesp> Registration(u":/modules/payslip/UNmVolan.vfm"_s);

// RGB(233, 233, 233): the colour of a locked parameter.
constexpr TColor ColorBloqueado = TColor(0xE9E9E9);

// Adds one code, quoted, to a list of codes joined by a comma and a blank.
void AgregarValor(QString& pStLista, QChar pChCodigo) {
    if (!pStLista.isEmpty())
        pStLista += u", "_s;
    pStLista += u'\'' + pChCodigo + u'\'';
}

// The codes of the checked boxes, in the order given.
QString ListaCodigos(std::initializer_list<std::pair<const TCheckBox*, QChar>> pCajas) {
    // With the boxes for G and D checked the result is 'G', 'D'; with none checked it is empty,
    // which VerificarDatos refuses.
    QString lista;
    for (const auto& [caja, codigo] : pCajas)
        if (caja->Checked())
            AgregarValor(lista, codigo);
    return lista;
}

// The text as a 16-bit integer; the default when it is not one.
qint16 EnteroCorto(const QString& pStTexto, qint16 pSmDefecto) {
    // Parsed as a full int and then checked against the range: "70000" gives the default, where a
    // plain cast would have wrapped it to 4464.
    int valor = 0;
    if (!TryStrToInt(pStTexto, valor) || valor < std::numeric_limits<qint16>::min()
        || valor > std::numeric_limits<qint16>::max())
        return pSmDefecto;
    return qint16(valor);
}

// Checks one edit's format only; that the two dates are in order is left to VerificarDatos.
void ValidarFecha(const TEdit* pEdit) {
    TDateTime fecha = 0;
    if (!TryStrToDateTime(pEdit->Text(), fecha))
        throw Exception(u"Formato de Fecha Invalido!!!"_s);
}

// A picked date goes into the edit; a cancelled pick leaves it alone.
void CopiarFecha(const TVsFecha* pBoton, TEdit* pEdit) {
    if (pBoton->Fecha() != u"Unknown"_s)
        pEdit->SetText(pBoton->Fecha());
}

// Prefixes the worker's failures and a failure to load its results alike, so the clerk reads both
// as errors of the run.
const QString ErrorHilo = u"Error en la ejecución del hilo de Liquidación: "_s;

// COM for the worker's thread, for as long as it runs.
struct TApartamento {
    TApartamento() { CoInitialize(nullptr); }
    ~TApartamento() { CoUninitialize(); }
    // Not copyable: each CoInitialize must be matched by exactly one CoUninitialize, and a copy
    // would add a second.
    TApartamento(const TApartamento&) = delete;
    TApartamento& operator=(const TApartamento&) = delete;
};

const QString CorridaEnCurso = u"Hay una liquidación en curso: espere a que termine."_s;

// Raised on the running handler's thread once the unload has freed the module under it.
struct EModuloDescargado {};

// Lets the message queue run; afterwards nothing of the module is touched when the unload came meanwhile.
void ProcesarMensajes(const TCorrida& pCorrida) {
    // pCorrida must be held by the caller and not through the form, because the form may be gone
    // when this call returns.
    Application->ProcessMessages();
    if (pCorrida.Descargada)
        throw EModuloDescargado();
}

// A message box runs a message loop of its own, so the unload can arrive while it is open; hence
// the same test as in ProcesarMensajes.
void Mensaje(const TCorrida& pCorrida, const QString& pStTexto, const QString& pStTitulo, int pInTipo) {
    Application->MessageBox(pStTexto, pStTitulo, pInTipo);
    if (pCorrida.Descargada)
        throw EModuloDescargado();
}

}  // namespace

// Failures leave the thread as an Exception with readable text, which TerminarCorrida raises again
// on the UI thread through FatalMessage.
void TThLiquidador::Execute() {
    // Declared ahead of the connection so that it is destroyed after it: COM must outlast the
    // objects that use it on this thread.
    const TApartamento apartamento;
    try {
        SDCOMConnection conexion(nullptr);
        Liquidar(conexion);
    } catch (const Exception& E) {
        throw Exception(ErrorHilo + E.Message());
    } catch (const std::exception& E) {
        throw Exception(ErrorHilo + QString::fromLocal8Bit(E.what()));
    }
}

// Works from the session copied into the thread and never reads the form. The steps build on one
// another: open the connection, name the server when the type is not DCOM, log in, and only then
// send the request.
void TThLiquidador::Liquidar(SDCOMConnection& Conexion) {
    Variant login = VarArrayOf({FSesion.StDatoLogin0, FSesion.StCodiUsua, FSesion.StDatoLogin2, FSesion.StTipoUsua,
                                StrToInt(FSesion.StCodiEmpr), FSesion.StNombProg, FSesion.StIPCliente,
                                FSesion.StTipoConexion, u"N"_s});
    Variant salida = VarArrayCreate({0, -1}, varVariant);
    Variant mensaje = QString();
    // Closed first, so that the settings of the session are applied before the connection opens.
    Conexion.SetConnected(false);
    ConfigurarConexion(Conexion, FSesion);
    Conexion.SetConnected(true);
    if (FSesion.StTipoConexion != u"DCOM"_s) {
        Variant tipo = FSesion.StTipoConexion, servidor = FSesion.StServidor;
        Conexion.AppServer().Invoke(u"Set_Appserver"_s, {tipo, servidor});
    }
    if (Conexion.AppServer().Invoke(u"ProgramLogin"_s, {login, salida, mensaje}).AsInteger() != 0)
        throw Exception(u"Error al iniciar sesión: "_s + VarToStr(mensaje));
    // Passed empty for the server to fill. Two packets, with bounds 0 and 1, give a difference of
    // 1 and pass the test below; a single one gives 0 and is refused.
    Variant resultados = VarArrayCreate({0, -1}, varVariant);
    // A result other than 0 does not stop the run here: the packets are still taken, and
    // TerminarCorrida reports the run as ended with errors.
    FInResultado = Conexion.AppServer().Invoke(u"Procesar"_s, {FDataIn, resultados, mensaje}).AsInteger();
    // A refused request answers no packets, only its message.
    if (!VarIsArray(resultados) || VarArrayHighBound(resultados) - VarArrayLowBound(resultados) < 1)
        throw Exception(VarToStr(mensaje));
    // Kept as members for the UI thread, which reads them only after the worker has finished.
    FStDatos = resultados[0].AsString();
    FStConceptos = resultados[1].AsString();
    Conexion.SetConnected(false);
}

// The data module must exist before this form is created, since its query is bound here. Selection
// and run start disabled, and stay so until "Datos" has accepted the parameters.
void TFrmNmRDesp::FormCreate(QObject* Sender) {
    DtsFrm->SetDataSet(DtmNmRDesp->QryNmContr);
    VSDBQbe1->SetDataSet(DtmNmRDesp->QryNmContr);
    gStNombProg = u"VNmVolan"_s;
    TFrmFormaProcesos::FormCreate(Sender);
    const TDateTime hoy = Date();
    EdtFecInic->SetText(FormatDateTime(u"dd/mm/yyyy"_s, GnFechas::PrimerDiaDelMes(hoy)));
    EdtFecTerm->SetText(FormatDateTime(u"dd/mm/yyyy"_s, GnFechas::UltimoDiaDelMes(hoy)));
    VSDBQbe1->SetEnabled(false);
    BitBtnAcepta->SetEnabled(false);
    DtmGnLibre->gStCodUsua = gStCodiUsua;
    DtmGnLibre->gStCodProg = gStNombProg;
    DtmGnLibre->gStTituloRpt = u"Reporte de Errores"_s;
    DtmGnLibre->gStRptDefinicion.clear();
    DwAsignarRptPreview({DtmNmRDesp});
}

void TFrmNmRDesp::EdtFecInicExit(QObject*) { ValidarFecha(EdtFecInic); }

void TFrmNmRDesp::EdtFecTermExit(QObject*) { ValidarFecha(EdtFecTerm); }

void TFrmNmRDesp::VsFecInicClick(QObject*) { CopiarFecha(VsFecInic, EdtFecInic); }

void TFrmNmRDesp::VsFecTermClick(QObject*) { CopiarFecha(VsFecTerm, EdtFecTerm); }

// With nothing chosen the former table stays in place, but VerificarDatos rejects that state
// before a query is built from it.
void TFrmNmRDesp::RdGrpTablasClick(QObject*) {
    switch (RdGrpTablas->ItemIndex()) {
    case 0: DtmNmRDesp->gStTabla = u"NM_PRENO"_s; break;
    case 1: DtmNmRDesp->gStTabla = u"NM_ACUMU"_s; break;
    default: break;
    }
}

// A new parameter control must be listed here, otherwise it could still be edited after the query
// was built from its old value.
QList<TControl*> TFrmNmRDesp::ControlesParametro() const {
    return {VsCmbCdgBanco, EdtSecuencial, EdtBanco, VsFecInic, VsFecTerm, RdGrpTablas, RdGrpOrden,
            CBUnoPorHoja, CBIncluirFijos, EdtFecInic, EdtFecTerm, EdtMensaje, GrpBoxFormaPagoNomina,
            GrpBoxtip_nomi, BbtMoneda, chkSinCorreo, ChkAgrupaReg, ChckBxListados9};
}

// Editing and running exclude each other: locked parameters allow selection and run, unlocked ones
// disable both. So the query that runs cannot lag behind the listed controls.
void TFrmNmRDesp::BloquearParametros(bool pBoBloquear) {
    for (TControl* control : ControlesParametro())
        control->SetEnabled(!pBoBloquear);
    const TColor color = pBoBloquear ? ColorBloqueado : clWindow;
    for (TControl* control : std::initializer_list<TControl*>{EdtFecInic, EdtFecTerm, EdtMensaje, VsCmbCdgBanco,
                                                              EdtSecuencial, EdtBanco})
        control->SetColor(color);
    // The execute permission keeps selection and run disabled whatever "Datos" does.
    const bool ejecutar = pBoBloquear && gStPermEjecutar != u"N"_s;
    VSDBQbe1->SetEnabled(ejecutar);
    BitBtnAcepta->SetEnabled(ejecutar);
}

// Returns to editing; "Datos" must be pressed again before the next run.
void TFrmNmRDesp::BtnParametrosClick(QObject*) {
    RechazarDuranteCorrida();
    BloquearParametros(false);
}

// The order matters: VerificarDatos stores the parameters in the data module, GenerarSQlDatos
// writes the query from them, and the selection is then prepared on that query. Locking comes
// last, so an error on the way leaves the parameters open for correction.
void TFrmNmRDesp::BtnDatosClick(QObject*) {
    RechazarDuranteCorrida();
    try {
        VerificarDatos();
    } catch (const Exception& E) {
        throw Exception(E.Message());
    }
    DtmNmRDesp->GenerarSQlDatos();
    VSDBQbe1->Inicializar(gBoAuditor);
    PrepararSeleccion();
    BloquearParametros(true);
}

// Needed because the wait for the worker pumps messages, so the buttons can still be clicked
// during a run.
void TFrmNmRDesp::RechazarDuranteCorrida() const {
    if (FCorrida)
        throw Exception(CorridaEnCurso);
}

// The case numbers are the positions of the items in RdGrpOrden, so both must change together. An
// index outside the list gives an empty clause; VerificarDatos has already refused -1, the value
// for no choice.
QString TFrmNmRDesp::ClausulaOrden(int pInItem) {
    switch (pInItem) {
    case 0: return u"ORDER BY A.COD_EMPL, A.NRO_CONT"_s;
    case 1: return u"ORDER BY B.APE_EMPL, B.NOM_EMPL"_s;
    case 2: return u"ORDER BY A.COD_CENP, B.APE_EMPL, B.NOM_EMPL"_s;
    case 3: return u"ORDER BY A.COD_CCOS, B.APE_EMPL, B.NOM_EMPL"_s;
    case 4: return u"ORDER BY A.RMT_NIVE, B.APE_EMPL, B.NOM_EMPL"_s;
    case 5: return u"ORDER BY A.COD_TNOM, B.APE_EMPL, B.NOM_EMPL"_s;
    case 6: return u"ORDER BY A.COD_CARG, B.APE_EMPL, B.NOM_EMPL"_s;
    case 7: return u"ORDER BY A.COD_CARE, B.APE_EMPL, B.NOM_EMPL"_s;
    default: return {};
    }
}

// The letters reach the server as they stand here, through gStTiposDeNomina in ParametrosCorrida.
QString TFrmNmRDesp::ObtenerTiposNomina() const {
    return ListaCodigos({{ChkBoxnom_norm, u'N'},
                         {ChkBoxnom_extr, u'E'},
                         {ChkBoxnom_adic, u'A'},
                         {ChkBoxnom_cesa, u'C'},
                         {ChkBoxnom_prim, u'P'},
                         {ChkBoxnom_prix, u'X'},
                         {ChkBoxnom_vaca, u'V'},
                         {ChkBoxnom_defi, u'D'}});
}

QString TFrmNmRDesp::ObtenerFormasPago() const {
    return ListaCodigos(
        {{ChcBoxConsignacion, u'G'}, {ChcBoxEfectivo, u'E'}, {ChcBoxDesprendible, u'D'}, {ChcBoxCheque, u'C'}});
}

// Stops at the first failed check. The data module is written only once order, source and dates
// have passed, so a failure in those leaves its previous parameters whole.
void TFrmNmRDesp::VerificarDatos() {
    if (RdGrpOrden->ItemIndex() < 0)
        throw VelkorException(u"No Existe Ordenamiento de Datos Seleccionado!!!"_s);
    if (RdGrpTablas->ItemIndex() < 0)
        throw VelkorException(u"No Existe Fuente de Datos Seleccionada!!!"_s);
    if (EdtFecInic->Text().isEmpty() || EdtFecTerm->Text().isEmpty())
        throw VelkorException(u"No existe Rango de Fechas Seleccionado Para el Reporte!!!"_s);
    // Equal dates pass, giving a period of one day. Text that is no date makes StrToDateTime throw
    // instead.
    if (StrToDateTime(EdtFecInic->Text()) > StrToDateTime(EdtFecTerm->Text()))
        throw VelkorException(u"Existe Un Error En El Rango de Fechas Seleccionado Para el Reporte!!!"_s);
    DtmNmRDesp->gStTiposDeFormaDePago = ObtenerFormasPago();
    if (DtmNmRDesp->gStTiposDeFormaDePago.isEmpty())
        throw VelkorException(u"No Existe Selección de Formas de Pago Para Reporte!!!"_s);
    DtmNmRDesp->gStTiposDeNomina = ObtenerTiposNomina();
    if (DtmNmRDesp->gStTiposDeNomina.isEmpty())
        throw VelkorException(u"No Existe Tipo de Nómina Seleccionada Para Reporte!!!"_s);
    // Text that is no 16-bit number is not an error: the bank falls back to 0, meaning every bank,
    // and the sequence to 1.
    DtmNmRDesp->gSmBanco = EnteroCorto(EdtBanco->Text(), 0);
    DtmNmRDesp->gSmSecuencial = EnteroCorto(EdtSecuencial->Text(), 1);
    DtmNmRDesp->gStMensage = EdtMensaje->Text();
}

// Keeps the two mail options opposite: choosing to mail unchecks and disables chkSinCorreo, and
// giving it up checks and enables it again.
void TFrmNmRDesp::ChckBxListados9Click(QObject*) {
    const bool porCorreo = ChckBxListados9->Checked();
    if (porCorreo) {
        // Each time the option is turned on the message starts empty, so lines typed earlier have
        // to be entered again.
        FrmNmMsjInst->Memo1->Lines()->Clear();
        FrmNmMsjInst->Show();
    }
    chkSinCorreo->SetChecked(!porCorreo);
    chkSinCorreo->SetEnabled(!porCorreo);
}

// The two click handlers can set each other off, but the chain ends: when this one answers the
// other, ChckBxListados9 is already unchecked.
void TFrmNmRDesp::chkSinCorreoClick(QObject*) {
    if (chkSinCorreo->Checked())
        ChckBxListados9->SetChecked(false);
}

void TFrmNmRDesp::cmbEmpresaChange(QObject* Sender) {
    if (FCorrida) {
        // The combo already shows the new choice when this event arrives, so it is put back to the
        // company in force before the change is refused.
        cmbEmpresa->SetItemIndex(cmbEmpresa->Codigos()->IndexOf(gStCodiEmpr));
        throw Exception(CorridaEnCurso);
    }
    TFrmFormaProcesos::cmbEmpresaChange(Sender);
    TbsProgreso->SetTabVisible(false);
    DtmGnLibre->gSmCodigoEmpresa = qint16(Application->Tag());
}

// Items and Codigos run in parallel: the code at a position belongs to the text at the same
// position. Reading starts at the current row, so the query must be open and on its first row when
// this is called.
void TFrmNmRDesp::LlenarComboEntidades() {
    VsCmbCdgBanco->Items()->Clear();
    VsCmbCdgBanco->Codigos()->Clear();
    VsCmbCdgBanco->Items()->Add(u"TODAS"_s);
    VsCmbCdgBanco->Codigos()->Add(u"0"_s);
    SClientDataSet* entidades = DtmNmRDesp->QryNmEntid;
    for (; !entidades->Eof(); entidades->Next()) {
        // Type and name are joined as in "BAN-CENTRAL". VsCmbCdgBancoChange takes the type back
        // from the first three characters, so this layout must not change alone.
        VsCmbCdgBanco->Items()->Add(Trim(entidades->FieldByName(u"TIP_ENTI"_s)->AsString()) + u"-"_s
                                    + Trim(entidades->FieldByName(u"NOM_ENTI"_s)->AsString()));
        VsCmbCdgBanco->Codigos()->Add(entidades->FieldByName(u"COD_ENTI"_s)->AsString());
    }
}

void TFrmNmRDesp::VsCmbCdgBancoChange(QObject*) {
    const int indice = VsCmbCdgBanco->ItemIndex();
    // Stays empty when nothing is selected; that clears the edit, which VerificarDatos then reads
    // as bank 0.
    QString codigo;
    if (indice >= 0) {
        codigo = VsCmbCdgBanco->Codigos()->Strings(indice);
        // Searches by code and type together, so that a code found under another type does not
        // match.
        DtmNmRDesp->QryNmEntid->Locate(
            u"COD_ENTI;TIP_ENTI"_s,
            VarArrayOf({Variant(StrToIntDef(codigo, 0)), Variant(VsCmbCdgBanco->Items()->Strings(indice).left(3))}));
    }
    if (EdtBanco->Text() != codigo)
        EdtBanco->SetText(codigo);
}

void TFrmNmRDesp::BbtMonedaClick(QObject*) { FrmMoneda->ShowModal(); }

void TFrmNmRDesp::btnErroresClick(QObject*) { DtmGnLibre->GenerarRptError(gInSessionID, CdsGnEmpre, false); }

void TFrmNmRDesp::PgeProcesoResize(QObject*) {
    // Centres the button: a page 600 wide and a button 100 wide give 300 - 50 = 250.
    btnActualizar->SetLeft(PgeProceso->Width() / 2 - btnActualizar->Width() / 2);
}

// Makes the query end in the given ordering. A clause already there leaves the query as it is,
// another ordering is replaced, and with none the clause becomes a new last line.
void TFrmNmRDesp::VerOrd(const QString& lStrOrd, SClientDataSet* pQry) {
    TStrings* lineas = pQry->SQL();
    bool presente = false;
    bool reemplazada = false;
    for (int i = 0; i < lineas->Count() && !presente; ++i) {
        const QString linea = lineas->Strings(i);
        // Where this ordering starts, in either case of letters. "WHERE A.COD_EMPL > 5 order by
        // A.NRO_CONT" is cut there, and keeps its condition in front of the new clause.
        const qsizetype orden = linea.indexOf(u"order by"_s, 0, Qt::CaseInsensitive);
        if (linea.contains(lStrOrd, Qt::CaseInsensitive))
            presente = true;
        else if (orden >= 0) {
            // The selection writes its conditions and its ordering on one line: keep the conditions.
            lineas->Put(i, linea.left(orden) + lStrOrd);
            reemplazada = true;
        }
    }
    if (presente)
        return;
    if (!reemplazada)
        lineas->Add(lStrOrd);
    // The new text takes effect only when the query is opened again.
    pQry->Close();
    pQry->Open();
}

// Both ends of a run are timed with the server's date, so the elapsed time does not mix two
// clocks.
TDateTime TFrmNmRDesp::FechaServidor() {
    return DCOMCnction->AppServer().Invoke(u"BuscarFechaServidor"_s, {}).AsDate();
}

// Correo: the e-mail message of the run, empty with format 0 when there is none.
Variant TFrmNmRDesp::ParametrosCorrida(const TMensajeCorreo& Correo) const {
    // The values carry no names, so their order is the agreement with the server and cannot change
    // on one side alone. The query text is taken as VerOrd left it, which is why the ordering must
    // be settled first.
    return VarArrayOf({DtmNmRDesp->QryNmContr->CommandText(), ChckBxListados9->Checked(),
                       Variant::FromDate(gDtFechaInicial), Variant::FromDate(gDtFechaFinal), ChkAgrupaReg->Checked(),
                       DtmNmRDesp->gStTabla, DtmNmRDesp->gStTiposDeNomina, Variant(DtmNmRDesp->gSmBanco),
                       CBIncluirFijos->Checked(), ChckBNoSal->Checked(), CBUnoPorHoja->Checked(), Correo.Cuerpo, Correo.Asunto,
                       Correo.Saludo, Variant(qint32(Correo.Formato)), Variant(gInSessionID), Variant(quint8(1))});
}

// Starts the worker and stays in this call until the report has been shown or the run has failed;
// the form keeps responding only because TerminarCorrida pumps messages.
void TFrmNmRDesp::BitBtnAceptaClick(QObject*) {
    RechazarDuranteCorrida();
    gDtFechaInicial = StrToDateTime(EdtFecInic->Text());
    gDtFechaFinal = StrToDateTime(EdtFecTerm->Text());
    DtmNmRDesp->gByOrden = quint8(RdGrpOrden->ItemIndex());
    VerOrd(ClausulaOrden(RdGrpOrden->ItemIndex()), DtmNmRDesp->QryNmContr);
    DtmGnLibre->InicLog();
    DtmGnLibre->LimpiarLogErrores(DCOMCnction, qint16(Application->Tag()), gInSessionID, gStCodiUsua, gStNombProg);
    gDtHorInic = FechaServidor();
    // Counted after VerOrd, which may have reopened the query; the closing message uses it as the
    // total.
    const int cantidad = DtmNmRDesp->QryNmContr->RecordCount();
    InicializarEstado(GgePorProc, cantidad, LblNomEmpl, LblEllapsed, LblItemActual, nullptr, false);
    Variant parametros;
    // Without employees no mail dialog appears and the worker gets an unassigned Variant; the run
    // still starts and ends by what the server answers.
    if (cantidad > 0) {
        const TMensajeCorreo correo = ChckBxListados9->Checked() ? PedirMensajeCorreo() : TMensajeCorreo{};
        parametros = ParametrosCorrida(correo);
    }

    // Created suspended, so that priority, request and session are all in place before Start lets
    // it run.
    TThLiquidador hilo(true);
    hilo.SetPriority(tpHigher);
    hilo.SetDataIn(parametros);
    hilo.SetSesion(CopiarSesionHilo());
    // Refers to the thread on this stack frame, which stays alive until this handler returns. The
    // local pointer keeps the Descargada flag readable after the form, and FCorrida with it, has
    // been destroyed.
    const auto corrida = std::make_shared<TCorrida>(hilo);
    FCorrida = corrida;
    hilo.Start();
    try {
        TerminarCorrida(*corrida, cantidad);
    } catch (const EModuloDescargado&) {
        return;  // the unload waited for the worker and ran the clean-up; the form is gone
    } catch (...) {
        // The clerk sees the error that ended the run, not a clean-up that failed after it.
        try {
            LimpiarCorrida(hilo);
        } catch (const Exception&) {
        }
        throw;
    }
    LimpiarCorrida(hilo);
}

// FCorrida is released before the call to the server, so a failure there does not keep the form
// refusing later runs. The callers hold their own pointer to the run, so Hilo stays valid after
// the reset.
void TFrmNmRDesp::LimpiarCorrida(TThLiquidador& Hilo) {
    EstadoProceso()->FinalizarEstado();
    Hilo.WaitFor();
    FCorrida.reset();
    DtmGnLibre->LimpiarRegistroProc(DCOMCnction, qint16(Application->Tag()), gInSessionID, gStCodiUsua, gStNombProg);
}

// Called for the unload, from inside the message pumping of the click handler that is still
// waiting further down the stack. That handler cannot go on until this returns, and then finds
// Descargada set.
void TFrmNmRDesp::EsperarCorrida() {
    // A pointer of its own, because LimpiarCorrida resets the member while the run is still needed
    // here.
    const std::shared_ptr<TCorrida> corrida = FCorrida;
    if (!corrida)
        return;
    // Set on every way out, also when the clean-up throws: the waiting handler must not return to
    // a freed form.
    const auto descargada = qScopeGuard([&corrida] { corrida->Descargada = true; });
    while (!corrida->Hilo.Finished()) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    LimpiarCorrida(corrida->Hilo);
}

// Waits for the worker on the UI thread and then presents its outcome. Whatever it throws passes
// through BitBtnAceptaClick, which cleans up unless the unload has already done so.
void TFrmNmRDesp::TerminarCorrida(const TCorrida& Corrida, int pInCantReg) {
    TThLiquidador& hilo = Corrida.Hilo;
    TbsProgreso->SetTabVisible(true);
    ProcesarMensajes(Corrida);
    PgeProceso->SetActivePage(TbsProgreso);
    Mensaje(Corrida,
            u"Podrá consultar el estado del proceso en la pestaña \"Estadísticas del Proceso\".\r"
            u"Una vez terminado el proceso se indicará la finalización del mismo."_s,
            NotasVelkor->TituloForma(), MB_OK | MB_ICONINFORMATION);
    // The pause of 10 ms keeps the loop from using a whole processor while messages are still
    // handled promptly.
    while (!hilo.Finished()) {
        ProcesarMensajes(Corrida);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joins the finished thread, so its results and its error are complete before they are read
    // below.
    hilo.WaitFor();
    Variant entrada = VarArrayOf({Variant(qint32(Application->Tag())), Variant(gInSessionID)});
    Variant estadistica = VarArrayCreate({0, -1}, varVariant);
    Variant mensaje = QString();
    TDateTime fin = 0;
    try {
        DCOMCnction->AppServer().Invoke(u"Progreso"_s, {entrada, estadistica, mensaje});
        TbsProgreso->SetTabVisible(false);
        fin = FechaServidor();
    } catch (const Exception&) {
        // A server lost during the run fails these calls as well: the worker's error tells why.
        if (hilo.FatalException())
            throw Exception(hilo.FatalMessage());
        throw;
    }
    ProcesarMensajes(Corrida);
    // An exception does not cross from one thread to another by itself, so the worker's is raised
    // anew here, before results it never delivered are loaded.
    if (hilo.FatalException())
        throw Exception(hilo.FatalMessage());
    try {
        DtmNmRDesp->CargarResultados(hilo.Datos(), hilo.Conceptos());
    } catch (const Exception& E) {
        throw Exception(ErrorHilo + E.Message());
    }
    // Errors in single records do not withhold the slips: the results are already loaded, the
    // detail button is enabled and the report still opens.
    const bool conErrores = hilo.Resultado() != 0;
    btnErrores->SetEnabled(conErrores);
    // Reads, for example, 48 of 50: the first number comes from the server's statistics, the
    // second from the rows counted before the start.
    Mensaje(Corrida,
            u"Tiempo Total de Liquidación: "_s + DtmGnLibre->TimeEllapsed(gDtHorInic, fin) + u"\r"_s
                + u"Registros procesados: "_s + IntToStr(estadistica[2].AsInteger()) + u" de "_s + IntToStr(pInCantReg)
                + u"\r"_s
                + (conErrores ? u"Proceso Terminado con Errores. Ver Detalle."_s : u"Proceso Terminado Exitosamente."_s),
            NotasVelkor->TituloForma(), MB_OK | (conErrores ? MB_ICONERROR : MB_ICONINFORMATION));
    ProcesarMensajes(Corrida);
    // FCorrida is still set during this call, so a handler reached from within it refuses to start
    // a second run.
    DtmNmRDesp->frxDesprendible->ShowReport();
}

// Useful while a run is waiting, when the pumping lets the click through. It asks over the form's
// connection, as the worker has its own, and finds the run by the session number that was sent
// with the request.
void TFrmNmRDesp::btnActualizarClick(QObject*) {
    ActualizarEstadoProceso(DCOMCnction, qint16(Application->Tag()), gInSessionID, GgePorProc, LblNomEmpl,
                            LblEllapsed, LblItemActual, gDtHorInic, LblSubProc);
}
