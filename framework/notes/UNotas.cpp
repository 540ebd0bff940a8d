#include "framework/notes/UNotas.h"

#include "platform/mail/SMTP.h"
#include "platform/rtl/AnsiCodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/Libraries.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

using TFuncionClave = const char* (*)(const char*);
using TImprimirNota = void (*)(std::intptr_t, TDCOMConnection*, const char16_t*, const char16_t*, const char16_t*,
                               const char16_t*, const char16_t*, const char16_t*);

// The clear password of a stored one, through the suite's general-functions library.
QString DesencriptarClave(const QString& pGuardada) {
    const HMODULE libreria = LoadLibrary(u"VMaGnFunci.dll"_s);
    if (!libreria)
        throw Exception(u"No fue posible encontrar la librería de funciones generales de Velkor ZUZ."_s);
    QString clave = pGuardada;
    auto desempaquetar = reinterpret_cast<TFuncionClave>(GetProcAddress(libreria, "FstGn_Desempaquetar"));
    auto desencriptar = reinterpret_cast<TFuncionClave>(GetProcAddress(libreria, "FStGn_DesencriptaClave"));
    if (desempaquetar && desencriptar) {
        const QByteArray paquete = QByteArray(desempaquetar(EncodeWindows1252(pGuardada).constData())).mid(1);
        clave = DecodeWindows1252(QByteArray(desencriptar(paquete.constData())));
    }
    FreeLibrary(libreria);
    return clave;
}

const char16_t* Ancho(const QString& pTexto) { return reinterpret_cast<const char16_t*>(pTexto.utf16()); }

// The TLS versions a server may be offered, by the company's version code.
TIdSSLVersions VersionesTls(int pCodigo) {
    switch (pCodigo) {
    case 1: return {sslvTLSv1, sslvTLSv1_1};
    case 2: return {sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2};
    default: return {sslvTLSv1};
    }
}

// SASL login with the mailbox and password; a "S" in USA_GMAI turns the login off.
void ConfigurarSasl(TIdSMTP& pCliente, TIdUserPassProvider& pProveedor, bool pSinLogin) {
    pCliente.SetAuthType(pSinLogin ? satNone : satSASL);
    TIdSASLEntries& lista = pCliente.SASLMechanisms();
    lista.Clear();
    for (TIdSASLUserPass* m : std::initializer_list<TIdSASLUserPass*>{
             lista.Add<TIdSASLCRAMMD5>(), lista.Add<TIdSASLCRAMSHA1>(), lista.Add<TIdSASLDigest>(),
             lista.Add<TIdSASLOTP>(), lista.Add<TIdSASLPlain>(), lista.Add<TIdSASLSKey>(), lista.Add<TIdSASLLogin>()})
        m->SetUserPassProvider(&pProveedor);
    lista.Add<TIdSASLAnonymous>();
}

const TClassRegistration<TFrmNotas> Registration(u":/framework/notes/UNotas.vfm"_s);

// Index 0 is yes and index 1 is no, the reverse of a bool's value, so a condition cannot serve
// directly as the index.
const QString SiNo[] = {u"S"_s, u"N"_s};
const QString TituloErrores = u"Notas Velkor ZUZ"_s;

// The columns every notes query reads.
const QString ColumnasNota =
    u" SELECT FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, \r\n ALE_NOTA, TIP_ALER, FEC_ALER, CUM_ALER, \r\n"
    " TEM_NOTA, PRI_ALER, COR_ALER, USU_NOTA, \r\n USU_ALTE, FEC_NOTA, DES_NOT1, DES_NOT2, \r\n"
    " DES_NOT3, DES_NOT4, DES_NOT5, MOS_NOTA, \r\n LIT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA"_s;

// Texts compare whole values: a "_" or "%" in a user, form or value must not widen the match.
QString ListaNotas(bool pRegistro) {
    // The OR joins two sets: the user's own notes, and those of one alert type whoever wrote them.
    // AbrirNotas passes G as the type, so user ANA gets her own notes plus everybody's G notes on
    // the same form.
    QString texto = ColumnasNota + u"  \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) = :PST_FOR_NOTA \r\n"
                                   "   AND  UPPER(USU_NOTA) = :PST_USU_NOTA "_s;
    // With a field, both sets narrow to that field and one value of it. Without one, they keep to
    // notes whose CAM_NOTA is null, so notes on single fields stay out of the form's list. The two
    // variants have different parameters, so the caller must fill them by the same choice.
    const QStringList cola = pRegistro
        ? QStringList{u"  AND  UPPER(CAM_NOTA) = :PST_CAM_NOTA "_s, u"  AND  UPPER(CON_CAMP) = :PST_CON_CAMP) "_s,
                      u"  OR (UPPER(TIP_ALER) = :PST_TIP_ALER "_s, u"      AND UPPER(FOR_NOTA) = :PST_FOR_NOTA "_s,
                      u"      AND UPPER(CAM_NOTA) = :PST_CAM_NOTA "_s, u"      AND UPPER(CON_CAMP) = :PST_CON_CAMP) "_s}
        : QStringList{u" AND CAM_NOTA IS NULL) "_s, u" OR (UPPER(TIP_ALER) = :PST_TIP_ALER "_s,
                      u"     AND UPPER(FOR_NOTA) = :PST_FOR_NOTA "_s, u"     AND UPPER(CAM_NOTA) IS NULL) "_s};
    return texto + cola.join(u"\r\n"_s);
}

QString ExistenciaNotas(bool pRegistro) {
    // Follows the two-part condition of ListaNotas, but G is written into the text, so there is no
    // type parameter to fill.
    const QString base = u" SELECT COUNT(FOR_NOTA) AS EXISTE \r\n FROM GN_NOTAS \r\n"
                         " WHERE (UPPER(FOR_NOTA) = :P_FOR_NOTA \r\n   AND  UPPER(USU_NOTA) = :P_USU_NOTA \r\n"_s;
    const QStringList cola = pRegistro
        ? QStringList{u" AND UPPER(CAM_NOTA) = UPPER(:P_CAM_NOTA)  "_s, u" AND UPPER(CON_CAMP) = :P_CON_CAMP) "_s,
                      u" OR (TIP_ALER = 'G'        "_s, u"     AND UPPER(FOR_NOTA) = :P_FOR_NOTA "_s,
                      u"     AND UPPER(CAM_NOTA) = :P_CAM_NOTA "_s, u"     AND UPPER(CON_CAMP) = :P_CON_CAMP) "_s}
        : QStringList{u"  AND CAM_NOTA IS NULL) "_s, u"  OR (TIP_ALER = 'G' "_s,
                      u"      AND UPPER(FOR_NOTA) = :P_FOR_NOTA "_s, u"      AND CAM_NOTA IS NULL) "_s};
    return base + cola.join(u"\r\n"_s);
}

// The column is trimmed and uppercased on the server, so the form name must be passed in
// uppercase, as AbrirArchivos does.
const QString TextoArchivos = u" SELECT ACT_USUA, ACT_HORA, ACT_ESTA, \r\n FOR_NOTA, RMT_NOTA, RUT_FILE, \r\n"
                              " DES_FILE \r\n FROM GN_NFILE \r\n WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n"
                              "   AND RMT_NOTA = :PIN_RMT_NOTA "_s;

// The join can return one employee several times, once for each matching NM_CONTR row.
// BuscarEmpleado therefore picks a row with Locate instead of taking the first.
const QString TextoEmpleado = u" SELECT   A.COD_EMPR,A.COD_EMPL,A.NOM_EMPL,A.APE_EMPL,IND_ACTI\r\n"
                              " FROM BI_EMPLE A, NM_CONTR B\r\n WHERE A.COD_EMPR = B.COD_EMPR\r\n"
                              "   AND A.COD_EMPL = B.COD_EMPL\r\n   AND A.COD_EMPL = :P_COD_EMPL\r\n"_s;

void AsignarTexto(SClientDataSet* pConsulta, const QString& pTexto) {
    // Closed before the text changes; callers fill the parameters afterwards, since each text
    // names its own.
    pConsulta->Close();
    pConsulta->SetCommandText(pTexto);
}

void Param(SClientDataSet* pConsulta, const QString& pNombre, const QString& pValor) {
    pConsulta->Params()->ParamByName(pNombre)->SetAsString(pValor);
}

bool ContarNotas(SClientDataSet* pConsulta, const QString& pUsuario, const QString& pNombreForma,
                 const QString& pNombreCampo, const QString& pTemaCampo) {
    const bool registro = !Trim(pNombreCampo).isEmpty();
    AsignarTexto(pConsulta, ExistenciaNotas(registro));
    Param(pConsulta, u"P_FOR_NOTA"_s, pNombreForma.toUpper());
    Param(pConsulta, u"P_USU_NOTA"_s, pUsuario.toUpper());
    if (registro) {
        Param(pConsulta, u"P_CAM_NOTA"_s, pNombreCampo.toUpper());
        Param(pConsulta, u"P_CON_CAMP"_s, pTemaCampo.toUpper());
    }
    pConsulta->Open();
    const bool existen = pConsulta->FieldByName(u"EXISTE"_s)->AsInteger() > 0;
    pConsulta->Close();
    return existen;
}

}  // namespace

bool ExistenNotasDe(TDCOMConnection* pDCServidor, const QString& pCodigoUsuario, const QString& pNombreForma,
                   const QString& pNombreCampo, const QString& pTemaCampo) {
    SClientDataSet consulta(nullptr);
    consulta.SetProviderName(u"DtsPExiste"_s);
    consulta.SetRemoteServer(pDCServidor);
    return ContarNotas(&consulta, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
}

TFrmNotas::TFrmNotas(TComponent* AOwner) : TForm(AOwner) {}

QString& TFrmNotas::RaicesCorreo() {
    static QString raices;
    return raices;
}

TFrmNotas::TAbrirArchivo& TFrmNotas::AbrirArchivo() {
    // One static function serves every instance, and the reference lets a caller replace it. Its
    // bool result counts: AbrirArchivoActual reports false as a failure to open.
    static TAbrirArchivo abrir = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
    return abrir;
}

// --- public procedures ---

void TFrmNotas::PGenerarNotas(TComponent*, TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                              const QString& pTituloCampo, const QString& pTemaCampo) {
    // Preparar comes first because AbrirNotas, Titulo and the status bar all read the fields it
    // stores. The notes are opened before ShowModal, which returns only once the form closes.
    Preparar(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
    LlenarBarraEstado();
    FTituloForma = pTituloForma;
    AbrirNotas();
    SetCaption(Titulo(pTituloForma, pTituloCampo));
    ShowModal();
    QryGnNotas->Close();
}

void TFrmNotas::PGenerarNotaUnica(TComponent*, TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                                  const QString& pNombreForma, const QString& pTituloForma,
                                  const QString& pNombreCampo, const QString& pTituloCampo,
                                  const QString& pTemaCampo, int pRmtNota) {
    Preparar(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
    LlenarBarraEstado();
    FTituloForma = pTituloForma;
    // With a single note loaded there is nothing to move to, so the navigator keeps only delete,
    // edit, post and cancel.
    DBNvgNotas->SetVisibleButtons({nbDelete, nbEdit, nbPost, nbCancel});
    AbrirNota(pRmtNota);
    SetCaption(Titulo(pNombreForma, pTituloCampo));
    ShowModal();
    QryGnNotas->Close();
}

bool TFrmNotas::PExistenNotas(TComponent*, TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pNombreCampo, const QString& pTemaCampo,
                              const QString& pAliasName) {
    Preparar(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
    FAliasName = pAliasName;
    // Only the count runs on this path and the form is never shown, so the title and status bar
    // are left alone.
    const bool existen = ConsultarExistencia();
    QryGnNotas->Close();
    return existen;
}

QString TFrmNotas::PVerNota(TComponent*, TDCOMConnection* pDCServidor, const QString& pCodUsua,
                            const QString& pStForNota, int pInRmtNota) {
    // The user given here does not restrict what is shown, because AbrirNotaVer searches by form
    // and number alone; another user's note opens as well.
    Preparar(pDCServidor, pCodUsua, pStForNota, QString(), QString());
    LlenarBarraEstado();
    AbrirNotaVer(pInRmtNota);
    SetCaption(u"Nota"_s);
    ShowModal();
    QryGnNotas->Close();
    // FormShow clears the flag and an applied post or a delete sets it, so the answer covers this
    // showing only.
    return gBoModificado ? u"S"_s : u"N"_s;
}

void TFrmNotas::Preparar(TDCOMConnection* pDCServidor, const QString& pCodigoUsuario, const QString& pNombreForma,
                         const QString& pNombreCampo, const QString& pTemaCampo) {
    // Every dataset gets the same connection, including QryBiEmple, from which FechaServidor later
    // takes it.
    for (SClientDataSet* d :
         {QryGnNotas, QryExiste, QryTemporal, QryUsuarios, QryGnConot, QryValidar, QryGnNfile, QryBiEmple})
        d->SetRemoteServer(pDCServidor);
    FUsuario = pCodigoUsuario;
    FNombreForma = pNombreForma;
    FNombreCampo = pNombreCampo;
    FTemaCampo = pTemaCampo;
}

void TFrmNotas::LlenarBarraEstado() {
    SttsBrNotas->Panel(0)->SetText(FUsuario);
    SttsBrNotas->Panel(2)->SetText(DateTimeToStr(Now()));
}

QString TFrmNotas::Titulo(const QString& pPrincipal, const QString& pTituloCampo) const {
    // Without a field the main title stands alone. With one, "Clientes", "Ciudad" and topic "12"
    // give "Clientes-Ciudad-12".
    if (FNombreCampo.isEmpty())
        return pPrincipal;
    return pPrincipal + u"-"_s + pTituloCampo + u"-"_s + FTemaCampo;
}

// --- queries ---

void TFrmNotas::AbrirNotas() {
    const bool registro = !FNombreCampo.isEmpty();
    AsignarTexto(QryGnNotas, ListaNotas(registro));
    // Uppercased because the query compares with UPPER(column): a form given as "FrmCli" is sought
    // as "FRMCLI".
    Param(QryGnNotas, u"PST_FOR_NOTA"_s, FNombreForma.toUpper());
    Param(QryGnNotas, u"PST_USU_NOTA"_s, FUsuario.toUpper());
    Param(QryGnNotas, u"PST_TIP_ALER"_s, u"G"_s);
    // Only the field variant of the text contains these two parameters, so they are filled under
    // the same condition that chose it.
    if (registro) {
        Param(QryGnNotas, u"PST_CAM_NOTA"_s, FNombreCampo.toUpper());
        Param(QryGnNotas, u"PST_CON_CAMP"_s, FTemaCampo.toUpper());
    }
    QryGnNotas->Open();
}

void TFrmNotas::AbrirNota(int pRmtNota) {
    AsignarTexto(QryGnNotas, ColumnasNota + u" \r\n FROM GN_NOTAS \r\n WHERE UPPER(FOR_NOTA) = :P_FOR_NOTA  \r\n"
                                            "   AND UPPER(USU_NOTA) = :P_USU_NOTA \r\n   AND RMT_NOTA = :P_RMT_NOTA "_s);
    Param(QryGnNotas, u"P_FOR_NOTA"_s, FNombreForma.toUpper());
    Param(QryGnNotas, u"P_USU_NOTA"_s, FUsuario.toUpper());
    QryGnNotas->Params()->ParamByName(u"P_RMT_NOTA"_s)->SetAsInteger(pRmtNota);
    QryGnNotas->Open();
}

void TFrmNotas::AbrirNotaVer(int pRmtNota) {
    AsignarTexto(QryGnNotas, ColumnasNota + u" \r\n FROM GN_NOTAS \r\n WHERE UPPER(FOR_NOTA) = :FOR_NOTA \r\n"
                                            "   AND RMT_NOTA = :RMT_NOTA "_s);
    Param(QryGnNotas, u"FOR_NOTA"_s, FNombreForma);
    QryGnNotas->Params()->ParamByName(u"RMT_NOTA"_s)->SetAsInteger(pRmtNota);
    QryGnNotas->Open();
}

bool TFrmNotas::ConsultarExistencia() {
    return ContarNotas(QryExiste, FUsuario, FNombreForma, FNombreCampo, FTemaCampo);
}

// Form names that differ only in letter case share one numbering, as the lists and the files
// compare them without regard to case.
int TFrmNotas::SiguienteConsecutivo(const QString& pForNota) {
    AsignarTexto(QryTemporal, u" SELECT MAX(RMT_NOTA) AS RMT_NOTA FROM GN_NOTAS "
                              " WHERE (UPPER(FOR_NOTA) = UPPER(:P_FOR_NOTA)) "_s);
    Param(QryTemporal, u"P_FOR_NOTA"_s, pForNota);
    QryTemporal->Open();
    TField* maximo = QryTemporal->FieldByName(u"RMT_NOTA"_s);
    const int siguiente = maximo->IsNull() ? 1 : maximo->AsInteger() + 1;
    QryTemporal->Close();
    return siguiente;
}

// Whether the server already holds a note with the number of the new note that failed to apply.
bool TFrmNotas::NumeroTomado() {
    if (QryGnNotas->UpdateStatus() != usInserted)
        return false;
    AsignarTexto(QryTemporal, u" SELECT COUNT(*) AS EXISTE FROM GN_NOTAS "
                              " WHERE UPPER(FOR_NOTA) = UPPER(:P_FOR_NOTA) AND RMT_NOTA = :P_RMT_NOTA "_s);
    Param(QryTemporal, u"P_FOR_NOTA"_s, QryGnNotas->FieldByName(u"FOR_NOTA"_s)->AsString());
    QryTemporal->Params()->ParamByName(u"P_RMT_NOTA"_s)->SetAsInteger(
        QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger());
    QryTemporal->Open();
    const bool tomado = QryTemporal->FieldByName(u"EXISTE"_s)->AsInteger() > 0;
    QryTemporal->Close();
    return tomado;
}

void TFrmNotas::AbrirConot(const QString& pForNota) {
    // Reopened so that the new parameter values take effect; the number is that of the current
    // record in QryGnNotas.
    QryGnConot->Close();
    Param(QryGnConot, u"FOR_NOTA"_s, pForNota);
    QryGnConot->Params()->ParamByName(u"RMT_NOTA"_s)->SetAsInteger(
        QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger());
    QryGnConot->Open();
}

void TFrmNotas::AbrirArchivos(const QString& pForNota, int pRmtNota) {
    QryGnNfile->Close();
    // The text is stored trimmed and in uppercase, the same form it is compared in, so later calls
    // find it equal and do not assign it again.
    const QString buscado = Trim(TextoArchivos).toUpper();
    if (Trim(QryGnNfile->CommandText()).toUpper() != buscado)
        QryGnNfile->SetCommandText(buscado);
    Param(QryGnNfile, u"PST_FOR_NOTA"_s, pForNota.toUpper());
    QryGnNfile->Params()->ParamByName(u"PIN_RMT_NOTA"_s)->SetAsInteger(pRmtNota);
    QryGnNfile->Open();
}

// --- form ---

void TFrmNotas::FormCreate(QObject*) {
    PgeCtrlNotas->SetActivePageIndex(0);
    // This text stays for the form's whole life; BuscarEmpleado changes only the parameter.
    QryValidar->SetCommandText(TextoEmpleado);
    // A refused change is raised with the server's text and stays pending.
    for (SClientDataSet* d : {QryGnNotas, QryGnConot, QryGnNfile})
        d->OnReconcileError.Bind(static_cast<SClientDataSet*>(d), &SClientDataSet::VelkorReconcileError);
}

void TFrmNotas::FormShow(QObject*) {
    DBGrid1->SetVisible(!DBGrid1->Visible());
    QryUsuarios->Close();
    QryUsuarios->Open();
    gBoModificado = false;
}

// A note the server has not stored yet is discarded only when the user says so.
void TFrmNotas::FormCloseQuery(QObject*, bool& CanClose) {
    if (!QryGnNotas->Active() || (!NotaEnEdicion() && QryGnNotas->ChangeCount() == 0))
        return;
    CanClose = Preguntar(u"La nota no ha sido guardada en el servidor.\r\nDesea descartarla?"_s, FTituloForma) == IDYES;
}

void TFrmNotas::FormClose(QObject*, TCloseAction&) { QryGnNotas->Close(); }

void TFrmNotas::SpdBttnGrillaClick(QObject*) {
    DBGrid1->SetVisible(!DBGrid1->Visible());
    // Reads the visibility flipped on the line before, so after a click exactly one of the grid
    // and the pages is set visible.
    PgeCtrlNotas->SetVisible(!DBGrid1->Visible());
}

// --- notes ---

void TFrmNotas::QryGnNotasNewRecord(TDataSet* DataSet) {
    const TDateTime ahora = Now();
    // Must precede MOS_NOTA: this assignment triggers QryGnNotasALE_NOTAChange, which writes N
    // there, and the next line puts S back. In the reverse order a new note would end up with N.
    QryGnNotasALE_NOTA->SetAsString(SiNo[1]);
    DataSet->FieldByName(u"MOS_NOTA"_s)->SetAsString(SiNo[0]);
    DataSet->FieldByName(u"USU_NOTA"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"USU_ALTE"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"FOR_NOTA"_s)->SetAsString(FNombreForma);
    DataSet->FieldByName(u"FEC_NOTA"_s)->SetAsDateTime(ahora);
    DataSet->FieldByName(u"TIP_ALER"_s)->SetAsString(u"U"_s);
    DataSet->FieldByName(u"ACT_USUA"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    DataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(ahora);
    if (!FNombreCampo.isEmpty())
        DataSet->FieldByName(u"CAM_NOTA"_s)->SetAsString(FNombreCampo);
    // The topic goes into two columns: TEM_NOTA, which QryGnNotasBeforePost requires, and
    // CON_CAMP, by which AbrirNotas finds the note again. If it is empty, the user has to enter
    // TEM_NOTA before posting.
    if (!FTemaCampo.isEmpty()) {
        DataSet->FieldByName(u"TEM_NOTA"_s)->SetAsString(FTemaCampo);
        DataSet->FieldByName(u"CON_CAMP"_s)->SetAsString(FTemaCampo);
    }
}

void TFrmNotas::QryGnNotasALE_NOTAChange(TField* Sender) {
    if (Sender->IsNull())
        return;
    TDataSet* d = Sender->DataSet();
    // Any non-null value that does not begin with N counts as an alert. An alert gets priority 1
    // but no date, so the post is refused until the user supplies one; without an alert, date and
    // priority are cleared.
    const bool sinAlerta = Sender->AsString().startsWith(u'N');
    d->FieldByName(u"CUM_ALER"_s)->SetAsString(SiNo[1]);
    d->FieldByName(u"COR_ALER"_s)->SetAsString(SiNo[1]);
    if (sinAlerta) {
        d->FieldByName(u"FEC_ALER"_s)->Clear();
        d->FieldByName(u"PRI_ALER"_s)->Clear();
        d->FieldByName(u"MOS_NOTA"_s)->SetAsString(SiNo[1]);
    } else {
        d->FieldByName(u"MOS_NOTA"_s)->SetAsString(SiNo[0]);
        d->FieldByName(u"PRI_ALER"_s)->SetAsString(u"1"_s);
    }
}

void TFrmNotas::DBChckBxAlertaClick(QObject*) {
    const bool alerta = DBChckBxAlerta->Checked();
    for (TControl* c : std::initializer_list<TControl*>{DBChckBxCumplida, DBEFEC_ALER, VsFchCumplir, DBChckBxCorreo,
                                                        DBCCBPrio, DBChckBxMostrar})
        c->SetEnabled(alerta);
    DBEFEC_ALER->SetColor(alerta ? clWindow : clBtnFace);
    // Index -1 leaves the combo without a selection when there is no alert.
    DBCCBPrio->SetItemIndex(alerta ? 1 : -1);
}

void TFrmNotas::QryGnNotasBeforePost(TDataSet* DataSet) {
    // An exception here stops the post before anything is stored, and the record stays in editing
    // so the user can complete it.
    if (DataSet->FieldByName(u"ALE_NOTA"_s)->AsString() == SiNo[0]) {
        if (DataSet->FieldByName(u"FEC_ALER"_s)->IsNull())
            throw Exception(u"No Existe Fecha de Control Para Cumplimiento de Alerta!!"_s);
        if (DataSet->FieldByName(u"PRI_ALER"_s)->IsNull())
            throw Exception(u"No Existe Prioridad de Alerta!!"_s);
    }
    if (DataSet->FieldByName(u"TEM_NOTA"_s)->IsNull())
        throw Exception(u"No Existe Tema/Objeto de NOTA/ALERTA!!!"_s);
    TField* numero = DataSet->FieldByName(u"RMT_NOTA"_s);
    // An edited note keeps its number. Only a null one is filled: that of a new note, or one that
    // AplicarNota cleared in order to renumber.
    if (numero->IsNull())
        numero->SetAsInteger(SiguienteConsecutivo(DataSet->FieldByName(u"FOR_NOTA"_s)->AsString()));
    // Remembered for QryGnConotNewRecord, which gives this number to the employees added next.
    FRMT_NOTA = numero->AsInteger();
}

// The note is applied before anything else runs, so that nothing after the post can leave it
// unsaved; its employees and files then follow the number it was stored with.
void TFrmNotas::QryGnNotasAfterPost(TDataSet*) {
    if (FBoRenumerando)
        return;
    AplicarNota();
    gBoModificado = true;
    const QString forma = QryGnNotas->FieldByName(u"FOR_NOTA"_s)->AsString();
    AbrirConot(forma);
    AbrirArchivos(forma, QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger());
    if (QryGnNotas->FieldByName(u"COR_ALER"_s)->AsString() != SiNo[0])
        return;
    QryGnNotas->DisableControls();
    const auto habilitar = qScopeGuard([this] { QryGnNotas->EnableControls(); });
    EnviarCorreoAlerta();
}

// A clash means another client stored a note under the number: the note takes the next free
// number and is applied again, however often that happens, since each clash is a note stored.
// Any other refusal is raised with the server's text and the note stays pending.
void TFrmNotas::AplicarNota() {
    for (int anterior = 0;;) {
        try {
            if (QryGnNotas->ChangeCount() > 0)
                QryGnNotas->ApplyUpdates(-1);
            return;
        } catch (const Exception&) {
            bool renumerar = false;
            try {
                renumerar = NumeroTomado();
            } catch (const Exception&) {  // the refusal's own text is the one to show
            }
            if (!renumerar)
                throw;
        }
        const int tomado = QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger();
        if (tomado <= anterior)
            throw Exception(u"No fue posible numerar la nota: el número %1 ya existe."_s.arg(tomado));
        anterior = tomado;
        Renumerar();
    }
}

// Posts the pending new note again without a number; the check before the post gives it one.
void TFrmNotas::Renumerar() {
    const bool aplicaSola = QryGnNotas->AutoApply();
    FBoRenumerando = true;
    QryGnNotas->SetAutoApply(false);
    const auto restaurar = qScopeGuard([this, aplicaSola] {
        QryGnNotas->SetAutoApply(aplicaSola);
        FBoRenumerando = false;
    });
    QryGnNotas->Edit();
    QryGnNotas->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    QryGnNotas->FieldByName(u"RMT_NOTA"_s)->Clear();
    QryGnNotas->Post();
}

void TFrmNotas::QryGnNotasAfterEdit(TDataSet* DataSet) {
    DataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"M"_s);
    // The time comes from the application server instead of the local clock, so starting an edit
    // needs a working connection.
    DataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(FechaServidor());
}

bool TFrmNotas::DatosCorreoUsuario(const QString& pUsuario, QString& pNombre, QString& pBuzon, QString& pClave) {
    AsignarTexto(QryTemporal, u" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR "
                              " WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) "_s);
    Param(QryTemporal, u"P_COD_USUA"_s, pUsuario);
    QryTemporal->Open();
    pNombre = Trim(QryTemporal->FieldByName(u"NOM_USUA"_s)->AsString());
    pBuzon = Trim(QryTemporal->FieldByName(u"USU_MBOX"_s)->AsString());
    pClave = QryTemporal->FieldByName(u"PAS_MBOX"_s)->AsString();
    QryTemporal->Close();
    if (pClave.startsWith(QChar(96)))
        pClave = DesencriptarClave(pClave);
    return !pBuzon.isEmpty() || !pClave.isEmpty();
}

QString TFrmNotas::CorreoUsuario(const QString& pUsuario) {
    AsignarTexto(QryTemporal, u" select usu_mbox  from gn_usuar  where (cod_usua = :P_COD_USUA) "_s);
    Param(QryTemporal, u"P_COD_USUA"_s, pUsuario);
    QryTemporal->Open();
    QString buzon;
    if (!QryTemporal->IsEmpty())
        buzon = QryTemporal->Fields().at(0)->AsString();
    QryTemporal->Close();
    return buzon;
}

// The note's date, priority, lines and free text, each piece led by a carriage return.
QString TFrmNotas::CuerpoCorreo() const {
    QString cuerpo;
    if (TField* fecha = QryGnNotas->FieldByName(u"FEC_ALER"_s); !fecha->IsNull())
        cuerpo += u"\rFecha: "_s + DateTimeToStr(fecha->AsDateTime());
    if (const int prioridad = DBCCBPrio->ItemIndex(); prioridad >= 0)
        cuerpo += u"\rPrioridad: "_s + DBCCBPrio->Items()->Strings(prioridad);
    cuerpo += u"\r"_s;
    for (int i = 1; i <= 5; ++i)
        if (TField* linea = QryGnNotas->FieldByName(u"DES_NOT"_s + QString::number(i)); !linea->IsNull())
            cuerpo += u"\r"_s + QString::number(i) + u": "_s + linea->AsString();
    if (TField* texto = QryGnNotas->FieldByName(u"LIT_NOTA"_s); !texto->IsNull())
        cuerpo += u"\rTexto: \r"_s + texto->AsString();
    return cuerpo;
}

// Attaches the note's files and answers their names and descriptions for the body.
QString TFrmNotas::AdjuntarArchivos(TIdMessage& pMensaje) {
    QString lista;
    if (!QryGnNfile->Active())
        return lista;
    for (QryGnNfile->First(); !QryGnNfile->Eof(); QryGnNfile->Next()) {
        const QString ruta = QryGnNfile->FieldByName(u"RUT_FILE"_s)->AsString();
        pMensaje.MessageParts().AddFile(ruta);
        lista += u"\rArchivo: "_s + QFileInfo(ruta).fileName() + u"\r"_s +
                 QryGnNfile->FieldByName(u"DES_FILE"_s)->AsString();
    }
    return lista;
}

void TFrmNotas::EnviarCorreoAlerta() {
    AsignarTexto(QryTemporal, u"SELECT SER_CORR,PUE_RTOC,USA_ESSL,\r\nUSA_EXCH,USA_ETLS,USA_GMAI,VER_TLSS\r\n"
                              "FROM GN_EMPRE\r\nWHERE EMP_DEFA = 'S'"_s);
    QryTemporal->Open();
    if (QryTemporal->IsEmpty()) {
        QryTemporal->Close();
        throw Exception(u"No se encontró información para envío de correos en el Maestro de Empresas"_s);
    }
    if (!QryTemporal->FindField(u"SER_CORR"_s)) {
        QryTemporal->Close();
        throw Exception(u"No se encontró campo con parametrización de servidor de correo."_s);
    }
    const QString servidor = Trim(QryTemporal->FieldByName(u"SER_CORR"_s)->AsString());
    const int puerto = QryTemporal->FieldByName(u"PUE_RTOC"_s)->AsInteger();
    const bool sasl = Trim(QryTemporal->FieldByName(u"USA_ETLS"_s)->AsString()) == SiNo[0];
    const bool sinLogin = Trim(QryTemporal->FieldByName(u"USA_GMAI"_s)->AsString()) == SiNo[0];
    const int version = std::max(0, QryTemporal->FieldByName(u"VER_TLSS"_s)->AsInteger());
    QryTemporal->Close();
    if (servidor.isEmpty())
        throw Exception(u"No se encontró el Servidor de Correos, Verificar Maestro Empresas"_s);

    TIdSSLIOHandlerSocketOpenSSL manejador;
    manejador.SSLOptions().SetRootCertFile(RaicesCorreo());
    TIdSMTP cliente;
    cliente.SetIOHandler(&manejador);
    TIdUserPassProvider proveedor;
    TIdMessage mensaje;
    try {
        QString nombre, buzon, clave;
        if (!DatosCorreoUsuario(FUsuario, nombre, buzon, clave))
            return;
        cliente.SetHost(servidor);
        cliente.SetUseTLS(utUseExplicitTLS);
        if (sasl) {
            manejador.SSLOptions().SetSSLVersions(VersionesTls(version));
            proveedor.SetUsername(buzon);
            proveedor.SetPassword(clave);
            ConfigurarSasl(cliente, proveedor, sinLogin);
        } else {
            cliente.SetUsername(buzon);
            cliente.SetPassword(clave);
            cliente.SetAuthType(satDefault);
        }
        cliente.SetPort(puerto);
        try {
            cliente.Connect();
            cliente.Authenticate();
        } catch (const Exception& E) {
            throw Exception(u"Imposible conectar con el servidor \""_s + servidor + u"\"\r"_s + E.Message());
        }
        mensaje.Clear();
        mensaje.SetSubject(QryGnNotas->FieldByName(u"TEM_NOTA"_s)->AsString());
        mensaje.From().SetAddress(buzon);
        mensaje.From().SetName(nombre);
        mensaje.Body()->SetText(CuerpoCorreo());
        const QString archivos = AdjuntarArchivos(mensaje);
        mensaje.Body()->SetText(mensaje.Body()->Text() + u"\r"_s + archivos);
        mensaje.Recipients().SetEMailAddresses(CorreoUsuario(QryGnNotas->FieldByName(u"USU_ALTE"_s)->AsString()));
        try {
            cliente.Send(mensaje);
        } catch (const Exception& E) {
            MessageBox(u"Error enviando correo electrónico. \r\n"_s + E.ClassName() + u": "_s + E.Message(),
                       FTituloForma, MB_OK | MB_ICONERROR);
        }
    } catch (const Exception& E) {
        ShowMessage(E.Message());
    }
    cliente.Disconnect();
}

void TFrmNotas::BitBtnEnviarMailClick(QObject*) { EnviarCorreoAlerta(); }

// The notes of the window go to the suite's note-printing library; without it nothing is printed.
void TFrmNotas::SpeedButton1Click(QObject*) {
    const HMODULE libreria = LoadLibrary(u"VMaNota.dll"_s);
    if (!libreria)
        return;
    if (auto imprimir = reinterpret_cast<TImprimirNota>(GetProcAddress(libreria, "PImprimirNota"))) {
        TCustomForm* principal = Application->MainForm();
        try {
            imprimir(principal ? principal->Handle() : 0, dynamic_cast<TDCOMConnection*>(QryGnNotas->RemoteServer()),
                     Ancho(FUsuario), Ancho(FNombreForma), Ancho(FNombreCampo), Ancho(FTemaCampo), Ancho(FAliasName),
                     Ancho(QryGnNotas->CommandText()));
        } catch (...) {
            FreeLibrary(libreria);
            throw;
        }
    }
    FreeLibrary(libreria);
}

int TFrmNotas::Preguntar(const QString& pTexto, const QString& pTitulo) const {
    return MessageBox(pTexto, pTitulo, MB_YESNO | MB_ICONQUESTION);
}

void TFrmNotas::QryGnNotasBeforeDelete(TDataSet*) {
    // Abort raises a silent exception, which cancels the delete without showing an error.
    if (Preguntar(u"Desea Eliminar el Registro?"_s, FTituloForma) == IDNO)
        Abort();
    // The files go before the note, and each removal is applied by QryGnNfileAfterDelete. If one
    // fails, its exception leaves this handler and the note itself is not deleted.
    if (QryGnNfile->Active() && !QryGnNfile->IsEmpty()) {
        if (Preguntar(u"La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?"_s,
                      FTituloForma) == IDNO)
            Abort();
        EliminarTodos(QryGnNfile);
    }
    // Left behind, the employees would pass to the next note that takes this number.
    if (QryGnConot->Active())
        EliminarTodos(QryGnConot);
}

void TFrmNotas::EliminarTodos(SClientDataSet* pDetalle) {
    // Ends only when no row is left; a refused or failed Delete gets out by its exception, so the
    // loop does not retry the same row.
    while (!pDetalle->IsEmpty()) {
        pDetalle->Last();
        pDetalle->Delete();
    }
}

void TFrmNotas::QryGnNotasAfterDelete(TDataSet*) { gBoModificado = true; }

void TFrmNotas::QryGnNotasAfterOpen(TDataSet* DataSet) {
    AbrirConot(DataSet->FieldByName(u"FOR_NOTA"_s)->AsString());
}

// Employees are stored under the form name as given, so they are looked up by it as stored.
void TFrmNotas::QryGnNotasAfterScroll(TDataSet* DataSet) {
    const QString forma = DataSet->FieldByName(u"FOR_NOTA"_s)->AsString();
    // Both sets of linked rows are reopened on every move, so they belong to the note just
    // reached.
    AbrirConot(forma);
    AbrirArchivos(forma, DataSet->FieldByName(u"RMT_NOTA"_s)->AsInteger());
}

void TFrmNotas::DtSNotasDataChange(QObject*, TField* Field) {
    // A non-null Field means that a single value changed, which is of no interest here. A new note
    // without a number leaves FRMT_NOTA as it was until the post assigns one.
    if (Field || !QryGnNotas->Active())
        return;
    TField* numero = QryGnNotas->FieldByName(u"RMT_NOTA"_s);
    if (!numero->IsNull())
        FRMT_NOTA = numero->AsInteger();
}

void TFrmNotas::DBCCBPrioDrawItem(TWinControl*, int Index, QRect Rect, TOwnerDrawState) {
    // The brush stays the item's own: the highlight's for the selected one.
    TCanvas* canvas = DBCCBPrio->Canvas();
    canvas->Pen()->SetColor(DBCCBPrio->Color());
    canvas->Rectangle(Rect);
    if (Index >= 0 && Index < ImgLstPrio->Count()) {
        TBitmap icono;
        ImgLstPrio->GetBitmap(Index, &icono);
        canvas->Draw(Rect.left(), Rect.top(), icono);
    }
    canvas->TextOut(Rect.left() + 22, Rect.top(), DBCCBPrio->Items()->Strings(Index));
}

// These buttons only move or change the dataset; the checks, the numbering and the applying happen
// in its event handlers, so the navigator gets the same treatment.
void TFrmNotas::SB1Click(QObject*) { QryGnNotas->First(); }
void TFrmNotas::SB2Click(QObject*) { QryGnNotas->Prior(); }
void TFrmNotas::SB3Click(QObject*) { QryGnNotas->Next(); }
void TFrmNotas::SB4Click(QObject*) { QryGnNotas->Last(); }
void TFrmNotas::SB5Click(QObject*) { QryGnNotas->Insert(); }
void TFrmNotas::SB7Click(QObject*) { QryGnNotas->Edit(); }
void TFrmNotas::SB8Click(QObject*) { QryGnNotas->Post(); }
void TFrmNotas::SB9Click(QObject*) { QryGnNotas->Cancel(); }

void TFrmNotas::SB6Click(QObject*) {
    // Stricter than QryGnNotasBeforeDelete: from this button a note with employees or files is
    // refused, whereas the handler removes them along with the note.
    if (QryGnConot->Active() && !QryGnConot->IsEmpty())
        throw Exception(u"Existen detalles de correo que deben ser eliminados antes de eliminar la nota."_s);
    if (QryGnNfile->Active() && !QryGnNfile->IsEmpty())
        throw Exception(u"Existen archivos asociados a la nota que deben ser eliminados antes de continuar."_s);
    if (Preguntar(u"Desea Eliminar el Registro?"_s, Caption()) == IDYES)
        QryGnNotas->Delete();
}

// --- linked employees ---

bool TFrmNotas::NotaEnEdicion() const {
    return QryGnNotas->State() == dsInsert || QryGnNotas->State() == dsEdit;
}

// Employees and files hang on a posted note only: a note being written has no number yet.
void TFrmNotas::QryGnConotBeforeInsert(TDataSet*) {
    if (NotaEnEdicion())
        Abort();
}

TDateTime TFrmNotas::FechaServidor() const {
    // The cast gives null both for a missing server and for one of another type, so a single test
    // covers the two.
    auto* servidor = qobject_cast<TDCOMConnection*>(QryBiEmple->RemoteServer());
    if (!servidor)
        throw Exception(u"No hay conexión con el servidor de aplicaciones."_s);
    return servidor->AppServer().Invoke(u"BuscarFechaServidor"_s, {}).AsDate();
}

void TFrmNotas::QryGnConotNewRecord(TDataSet* DataSet) {
    DataSet->FieldByName(u"FOR_NOTA"_s)->SetAsString(FNombreForma);
    DataSet->FieldByName(u"ACT_USUA"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    DataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(FechaServidor());
    // QryGnConotBeforeInsert has already turned away notes being written, so the number remembered
    // here is that of a posted note.
    DataSet->FieldByName(u"RMT_NOTA"_s)->SetAsInteger(FRMT_NOTA);
}

bool TFrmNotas::BuscarEmpleado(double pCodEmpl, bool pSoloActivos) {
    QryValidar->Close();
    QryValidar->Params()->ParamByName(u"P_COD_EMPL"_s)->SetAsFloat(pCodEmpl);
    QryValidar->Open();
    // The same code can appear in active and inactive rows, so the search includes the state when
    // only active ones count. On success QryValidar rests on the row found, and the callers read
    // the name and company from there.
    if (pSoloActivos)
        return QryValidar->Locate(u"cod_empl;ind_acti"_s, VarArrayOf({pCodEmpl, u"A"_s}), {});
    return QryValidar->Locate(u"cod_empl"_s, pCodEmpl, {});
}

QString TFrmNotas::NombreEmpleado() const {
    return Trim(QryValidar->FieldByName(u"ape_empl"_s)->AsString()) + u" "_s +
           Trim(QryValidar->FieldByName(u"nom_empl"_s)->AsString());
}

void TFrmNotas::QryGnConotCOD_EMPLValidate(TField* Sender) {
    // Only an active employee fills in the company and the name; with a null or unmatched code
    // both keep their values.
    if (Sender->IsNull() || !BuscarEmpleado(Sender->AsFloat(), true))
        return;
    Sender->DataSet()->FieldByName(u"COD_EMPR"_s)->SetAsInteger(QryValidar->FieldByName(u"cod_empr"_s)->AsInteger());
    QryGnConotDtfNmbEmpleado->SetAsString(NombreEmpleado());
}

void TFrmNotas::QryGnConotCalcFields(TDataSet*) {
    QryValidar->Close();
    // Inactive employees are accepted here, so a row saved while someone was active still shows
    // the name.
    if (!QryGnConotCOD_EMPL->IsNull() && BuscarEmpleado(QryGnConotCOD_EMPL->AsFloat(), false))
        QryGnConotDtfNmbEmpleado->SetAsString(NombreEmpleado());
}

void TFrmNotas::QryGnConotAfterPost(TDataSet*) {
    QryGnConot->DisableControls();
    try {
        QryGnConot->ApplyUpdates(-1);
        // Closing discards the local rows and opening reads the server's. This comes after
        // ApplyUpdates, as a close before it would lose the row just posted.
        QryGnConot->Close();
        QryGnConot->Open();
    } catch (...) {
        // DisableControls must be balanced on the failing path too, or the grid would stop
        // refreshing after a refused change.
        QryGnConot->EnableControls();
        throw;
    }
    QryGnConot->EnableControls();
}

// --- attached files ---

void TFrmNotas::QryGnNfileBeforeInsert(TDataSet*) {
    // A file needs an existing, posted note, so an empty list of notes blocks the insert as well.
    if (NotaEnEdicion() || QryGnNotas->IsEmpty())
        Abort();
}

void TFrmNotas::QryGnNfileNewRecord(TDataSet* DataSet) {
    DataSet->FieldByName(u"ACT_USUA"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(FechaServidor());
    DataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    DataSet->FieldByName(u"FOR_NOTA"_s)->SetAsString(QryGnNotas->FieldByName(u"FOR_NOTA"_s)->AsString());
    DataSet->FieldByName(u"RMT_NOTA"_s)->SetAsInteger(QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger());
}

void TFrmNotas::QryGnNfileAfterEdit(TDataSet* DataSet) {
    DataSet->FieldByName(u"ACT_USUA"_s)->SetAsString(FUsuario);
    DataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(FechaServidor());
    DataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
}

void TFrmNotas::QryGnNfileAfterPost(TDataSet*) {
    QryGnNfile->ApplyUpdates(-1);
    ActualizarBotonesArchivo();
    // Applied first and reopened afterwards, since reopening would drop a pending row.
    AbrirArchivos(QryGnNotas->FieldByName(u"FOR_NOTA"_s)->AsString(),
                  QryGnNotas->FieldByName(u"RMT_NOTA"_s)->AsInteger());
}

void TFrmNotas::QryGnNfileAfterDelete(TDataSet*) {
    QryGnNfile->ApplyUpdates(-1);
    ActualizarBotonesArchivo();
}

void TFrmNotas::QryGnNfileChanged(TDataSet*) { ActualizarBotonesArchivo(); }

void TFrmNotas::DtsGnNfileStateChange(QObject*) { ActualizarBotonesArchivo(); }

void TFrmNotas::ActualizarBotonesArchivo() {
    const bool abierto = QryGnNfile->Active();
    // While browsing, insert, delete and edit are enabled; while editing, only post and cancel;
    // with the dataset closed, none of the five.
    const bool editando = QryGnNfile->State() == dsInsert || QryGnNfile->State() == dsEdit;
    for (TSpeedButton* b : {SBInsF, SBDelF, SBEdtF})
        b->SetEnabled(abierto && !editando);
    for (TSpeedButton* b : {SBPosF, SBCanF})
        b->SetEnabled(abierto && editando);
}

void TFrmNotas::AbrirArchivoActual() {
    try {
        if (!QryGnNfile->Active())
            return;
        TField* ruta = QryGnNfile->FieldByName(u"RUT_FILE"_s);
        // A row without a path has nothing to open, so it ends quietly. A missing file or a failed
        // opening is thrown instead, to reach the common message below.
        if (ruta->IsNull())
            return;
        const QString archivo = Trim(ruta->AsString());
        if (!QFileInfo::exists(archivo))
            throw Exception(u"El archivo \"%1\" no existe."_s.arg(archivo));
        if (!AbrirArchivo()(QUrl::fromLocalFile(archivo)))
            throw Exception(u"Ninguna aplicación abrió \"%1\"."_s.arg(archivo));
    } catch (const Exception& E) {
        MessageBox(u"Error al Abrir el Archivo: "_s + E.Message(), TituloErrores, MB_OK | MB_ICONERROR);
    }
}

void TFrmNotas::DBGrid2DblClick(QObject*) { AbrirArchivoActual(); }
void TFrmNotas::BitBtnAbrirClick(QObject*) { AbrirArchivoActual(); }

// A file hangs on a posted note only: nothing is offered while the note is written.
void TFrmNotas::DBGrid2EditButtonClick(QObject*) {
    try {
        if (!QryGnNfile->Active() || !DBGrid2->SelectedField() ||
            !SameText(DBGrid2->SelectedField()->FieldName(), u"RUT_FILE"_s) || NotaEnEdicion() ||
            QryGnNotas->IsEmpty())
            return;
        TField* ruta = QryGnNfile->FieldByName(u"RUT_FILE"_s);
        ODFiles->SetFileName(ruta->IsNull() ? QString() : Trim(ruta->AsString()));
        if (!ODFiles->Execute())
            return;
        if (QryGnNfile->State() != dsInsert && QryGnNfile->State() != dsEdit)
            QryGnNfile->Edit();
        ruta->SetAsString(Trim(ODFiles->FileName()));
    } catch (const Exception& E) {
        MessageBox(u"Error al Eliminar la Especificación del Archivo: "_s + E.Message(), TituloErrores,
                   MB_OK | MB_ICONERROR);
    }
}

// As with the note buttons, the work is left to the events: an insert may be cancelled by
// QryGnNfileBeforeInsert, and posts and deletes are applied by their After handlers.
void TFrmNotas::SBInsFClick(QObject*) { QryGnNfile->Insert(); }
void TFrmNotas::SBDelFClick(QObject*) { QryGnNfile->Delete(); }
void TFrmNotas::SBEdtFClick(QObject*) { QryGnNfile->Edit(); }
void TFrmNotas::SBPosFClick(QObject*) { QryGnNfile->Post(); }
void TFrmNotas::SBCanFClick(QObject*) { QryGnNfile->Cancel(); }
