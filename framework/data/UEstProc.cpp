/*
 * Shows how far a long process has come by polling one registry record and painting it on a gauge
 * and labels supplied by the caller. Inicializar picks remote or local mode, makes that mode's
 * dataset and resets the display, so it has to run before a poll or a record. In remote mode
 * ActualizarEstado stores connection and key, polls at once and starts a timer that repeats the
 * poll. In local mode RegistrarProceso writes the record itself and polls it directly, without the
 * timer. Painting runs the message queue inside a poll, so FBoSondeando bars a nested poll and
 * FInUso postpones freeing the poller.
 */
#include "framework/data/UEstProc.h"

#include "framework/data/UGnFechas.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QThread>
#include <cmath>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Owns the shared poller until LiberarEstado; when a call is under way at that moment, ownership
// passes to the outermost TUso.
std::unique_ptr<TEstTimer> gEstTimer;

// Red fills the low byte and green the next one, blue stays 0: 255 and 127.5 give 255 | (128 <<
// 8). Both inputs must lie in 0..255, since a larger red would spill into the green byte.
TColor RojoVerde(double Rojo, double Verde) {
    return TColor(int(std::lround(Rojo)) | (int(std::lround(Verde)) << 8));
}

// The poller in use: a release meanwhile frees it once the outermost use is over.
struct TUso {
    explicit TUso(TEstTimer* pTimer) : Timer(pTimer) { ++Timer->FInUso; }
    ~TUso() {
        // The count drops first, so only the outermost guard reaches 0. The object may be gone
        // after this line, hence a guard has to be the first local of a method and the last one
        // destroyed.
        if (--Timer->FInUso == 0 && Timer->FBoLiberado) delete Timer;
    }
    // A copy would count down twice for a single count up.
    TUso(const TUso&) = delete;
    TUso& operator=(const TUso&) = delete;
    TEstTimer* Timer;
};

// A null argument keeps the control stored earlier, so later calls may pass just what changes. The
// pointers are not owned: a stored control has to outlive the polls that paint it.
template <class T>
void Reemplazar(T*& Guardado, T* Nuevo) {
    if (Nuevo) Guardado = Nuevo;
}

}  // namespace

TEstTimer::TEstTimer() : FDormir([](int ms) { QThread::msleep(ms); }) {
    FTimer = new TTimer(Application);
    FTimer->SetInterval(10000);
    // Stays off until ActualizarEstado, because a tick before Inicializar would find no dataset.
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject* Sender) { TimerActualizar(Sender); };
}

TEstTimer::~TEstTimer() {
    // If the application object has freed the timer first, the QPointer is null and this does
    // nothing.
    delete FTimer.data();
}

// May be called again for a new run: the chosen mode gets a fresh dataset, which drops the old
// record and parameters, while controls passed as null stay in use.
void TEstTimer::Inicializar(TGauge* pBarra, qint32 pInCantReg, TLabel* pLblInformacion, TLabel* pLblTiempo,
                            TLabel* pLblItemActual, TLabel* pLblDesProc, bool pBoLocal) {
    FBoLocal = pBoLocal;
    if (FBoLocal) {
        FKdsGnRgpro = std::make_unique<TClientDataSet>(nullptr);
    } else {
        FCdsGnRgpro = std::make_unique<SClientDataSet>(nullptr);
        FCdsGnRgpro->Params()->Clear();
    }
    FCantRegis = pInCantReg;
    Reemplazar(FBarra, pBarra);
    Reemplazar(FLblInfo, pLblInformacion);
    Reemplazar(FLblTiempo, pLblTiempo);
    Reemplazar(FLblItemActual, pLblItemActual);
    Reemplazar(FLblDesProc, pLblDesProc);

    if (FLblInfo) FLblInfo->SetCaption(QString());
    if (FLblTiempo) FLblTiempo->SetCaption(u"0D:0H:0M:0S"_s);
    if (FLblItemActual) FLblItemActual->SetCaption(u"0 de "_s + IntToStr(FCantRegis));
    if (pLblDesProc) pLblDesProc->SetCaption(u"Procesando..."_s);

    FCodEmpl = 0;
    FColorRojo = 0;
    FColorVerde = 255;
    // An empty selection has no step: the colour stays green.
    FPasosDeColor = FCantRegis > 0 ? 255.0 / (FCantRegis / 2.0) : 0.0;
    if (FBarra) {
        FBarra->SetMaxValue(FCantRegis);
        FBarra->SetProgress(0);
        FBarra->SetForeColor(RojoVerde(FColorRojo, FColorVerde));
    }
}

void TEstTimer::ActualizarEstado(TDCOMConnection* pDcomClient, qint16 pSmCodEmpr, qint32 pInSessionID, TGauge* pBarra,
                                 TLabel* pLblInformacion, TLabel* pLblTiempo, TLabel* pLblItemActual,
                                 TDateTime pDtHorInic, TLabel* pLblDesProc, const QString& pStResRgpr) {
    // Needed although ActEstado has a guard of its own: the timer line below still reads members
    // after a poll in which LiberarEstado may have run.
    const TUso uso(this);
    FDComCnction = pDcomClient;
    FCodEmpr = pSmCodEmpr;
    FInSessionID = pInSessionID;
    Reemplazar(FBarra, pBarra);
    Reemplazar(FLblInfo, pLblInformacion);
    Reemplazar(FLblTiempo, pLblTiempo);
    Reemplazar(FLblItemActual, pLblItemActual);
    Reemplazar(FLblDesProc, pLblDesProc);
    FDtHorInic = pDtHorInic;
    // Stopped during the immediate poll and started afresh afterwards, so the first tick comes a
    // full interval after that poll.
    FTimer->SetEnabled(false);
    FStKeyPrg = pStResRgpr;
    ActEstado();
    if (!FBoLocal) FTimer->SetEnabled(true);
}

TDataSet* TEstTimer::PolledDataSet() {
    if (FBoLocal) {
        // Before the first RegistrarProceso the local dataset has no fields; null tells Sondear
        // that there is nothing to show yet.
        if (!FKdsGnRgpro || !FKdsGnRgpro->FindField(u"COD_EMPL"_s)) return nullptr;
        return FKdsGnRgpro.get();
    }
    // Reopening fetches the registry again; a dataset left open would go on showing the figures of
    // the first poll.
    FCdsGnRgpro->Close();
    FCdsGnRgpro->SetRemoteServer(FDComCnction);
    FCdsGnRgpro->SetProviderName(u"DtsPGnRgpro"_s);
    TParams* params = FCdsGnRgpro->Params();
    // The parameters outlast the close, so they are created once for each dataset made by
    // Inicializar.
    if (params->Count() == 0) {
        params->CreateParam(ftSmallint, u"PSM_COD_EMPR"_s, ptInput);
        params->CreateParam(ftInteger, u"PIN_RMT_IPRO"_s, ptInput);
        params->CreateParam(ftString, u"PST_COD_PROG"_s, ptInput);
        params->CreateParam(ftString, u"PST_COD_USUA"_s, ptInput);
    }
    params->ParamByName(u"PSM_COD_EMPR"_s)->SetAsSmallInt(FCodEmpr);
    params->ParamByName(u"PIN_RMT_IPRO"_s)->SetAsInteger(FInSessionID);
    FCdsGnRgpro->Open();
    return FCdsGnRgpro.get();
}

void TEstTimer::ActEstado() {
    // The poll lets the message queue run: a timer tick or a press in there must not poll again
    // under it.
    if (FBoSondeando) return;
    const TUso uso(this);
    FBoSondeando = true;
    // Declared after the guard and therefore run before it, so the flag is cleared while the
    // object still exists, also when the poll raises.
    const auto fin = qScopeGuard([this] { FBoSondeando = false; });
    Sondear();
}

void TEstTimer::Sondear() {
    TDataSet* registro = PolledDataSet();
    if (!registro) return;
    if (!Trim(FStKeyPrg).isEmpty()) registro->Locate(u"RES_RGPR"_s, Trim(FStKeyPrg), loCaseInsensitive);
    // With a count of 0 the display keeps its reset state. The record is not touched after this
    // call, because a handler run by the painting may replace the dataset through Inicializar.
    if (registro->FieldByName(u"NRO_REGI"_s)->AsInteger() > 0) MostrarAvance(registro);
    if (!FBoLocal) {
        // With the default FDormir this blocks the calling thread for 2 x 666 = 1332 ms per remote
        // poll.
        FDormir(666);
        FDormir(666);
    }
}

void TEstTimer::MostrarAvance(TDataSet* Registro) {
    TField* codEmpl = Registro->FieldByName(u"COD_EMPL"_s);
    const qint32 hechos = Registro->FieldByName(u"NRO_REGI"_s)->AsInteger();
    if (FLblInfo) FLblInfo->SetCaption(codEmpl->AsString() + u' ' + Trim(Registro->FieldByName(u"NOM_EMPL"_s)->AsString()));

    // The remote span ends at the server's clock, so the start time given to ActualizarEstado
    // should come from that clock too.
    const TDateTime fin = FBoLocal ? Now() : FDComCnction->AppServer().Invoke(u"BuscarFechaServidor"_s, {}).AsDate();
    if (FLblTiempo) FLblTiempo->SetCaption(GnFechas::TimeEllapsed(FDtHorInic, fin));

    // The registry may correct the expected count: started with 100 and told 250, the gauge's
    // maximum becomes 250 before the progress is set, and the caption reads "40 de 250". A total
    // of 0 changes nothing.
    const qint32 total = Registro->FieldByName(u"NUM_RGPR"_s)->AsInteger();
    if (total > 0 && total != FCantRegis) {
        FCantRegis = total;
        if (FBarra) FBarra->SetMaxValue(total);
    }
    const QString descripcion = Trim(Registro->FieldByName(u"DES_RGPR"_s)->AsString());
    if (FLblDesProc && !descripcion.isEmpty()) FLblDesProc->SetCaption(descripcion);

    if (FLblItemActual) FLblItemActual->SetCaption(IntToStr(hechos) + u" de "_s + IntToStr(FCantRegis));
    FCodEmpl = codEmpl->AsFloat();
    if (FBarra) {
        FBarra->SetProgress(hechos);
        AvanzarColor();
        PintarColor();  // last: the message queue runs in there
    }
}

// Toward yellow while less than half is done, toward red afterwards, one step per poll.
void TEstTimer::AvanzarColor() {
    // For 10 records the step is 255 / 5 = 51, so five polls bring red to 255; exactly half done
    // still counts as the first half. For 1 record the step is 510, which is why both colours are
    // clamped.
    const double avance = FBarra->MaxValue() > 0 ? double(FBarra->Progress()) / FBarra->MaxValue() : 0.0;
    if (avance > 0.5) {
        FColorVerde -= FPasosDeColor;
        if (FColorVerde < 0) FColorVerde = 0;
    } else {
        FColorRojo += FPasosDeColor;
        if (FColorRojo > 255) FColorRojo = 255;
    }
}

void TEstTimer::PintarColor() {
    FBarra->SetForeColor(RojoVerde(FColorRojo, FColorVerde));
    FBarra->Repaint();
    // Handlers run here may call back into the poller or release it, so nothing that relies on its
    // state should follow.
    Application->ProcessMessages();
}

// Stops just the ticks; a poll under way runs to its end, and dataset and controls stay ready for
// another ActualizarEstado.
void TEstTimer::FinalizarEstado() {
    FTimer->SetEnabled(false);
}

void TEstTimer::RegistrarProceso(const QString& pStCodUsua, const QString& pStCodProg, qint32 pInIdProc,
                                 qint16 pSmCodEmpr, double pDoCodEmpl, const QString& pStNomEmpl, qint32 pSmNroRegi,
                                 const QString& pStResRgpr, const QString& pStDesRgpr, TDateTime pDtFecRgpr,
                                 qint32 pInNumRgpr) {
    if (!FBoLocal) return;
    // A count of 0 means the caller gives none, and the one from Inicializar is used.
    const qint32 total = pInNumRgpr == 0 ? FCantRegis : pInNumRgpr;
    try {
        if (!FKdsGnRgpro->Active()) {
            TFieldDefs* defs = FKdsGnRgpro->FieldDefs();
            defs->Clear();
            defs->Add(u"RMT_IPRO"_s, ftInteger);
            defs->Add(u"COD_EMPR"_s, ftSmallint);
            defs->Add(u"COD_EMPL"_s, ftFloat);
            defs->Add(u"NOM_EMPL"_s, ftString, 128);
            defs->Add(u"NRO_REGI"_s, ftInteger);
            defs->Add(u"COD_USUA"_s, ftString, 8);
            defs->Add(u"COD_PROG"_s, ftString, 8);
            defs->Add(u"RES_RGPR"_s, ftString, 1);
            defs->Add(u"DES_RGPR"_s, ftString, 255);
            defs->Add(u"FEC_RGPR"_s, ftDateTime);
            defs->Add(u"NUM_RGPR"_s, ftFloat);
            FKdsGnRgpro->CreateDataSet();
        }
        // Keeps a single row, which is why the poll below can pass an empty key.
        FKdsGnRgpro->EmptyDataSet();
        FKdsGnRgpro->Append();
        FKdsGnRgpro->FieldByName(u"NRO_REGI"_s)->SetAsInteger(pSmNroRegi);
        FKdsGnRgpro->FieldByName(u"COD_EMPL"_s)->SetAsFloat(pDoCodEmpl);
        FKdsGnRgpro->FieldByName(u"NOM_EMPL"_s)->SetAsString(pStNomEmpl);
        FKdsGnRgpro->FieldByName(u"RES_RGPR"_s)->SetAsString(pStResRgpr);
        FKdsGnRgpro->FieldByName(u"DES_RGPR"_s)->SetAsString(pStDesRgpr);
        FKdsGnRgpro->FieldByName(u"FEC_RGPR"_s)->SetAsDateTime(pDtFecRgpr);
        FKdsGnRgpro->FieldByName(u"NUM_RGPR"_s)->SetAsFloat(total);
        FKdsGnRgpro->FieldByName(u"COD_EMPR"_s)->SetAsInteger(pSmCodEmpr);
        FKdsGnRgpro->FieldByName(u"RMT_IPRO"_s)->SetAsInteger(pInIdProc);
        FKdsGnRgpro->FieldByName(u"COD_PROG"_s)->SetAsString(pStCodProg);
        FKdsGnRgpro->FieldByName(u"COD_USUA"_s)->SetAsString(pStCodUsua);
        FKdsGnRgpro->Post();
    } catch (const Exception& E) {
        // Drops the half-filled row, so that the next call does not start with a pending insert.
        if (FKdsGnRgpro->Active()) FKdsGnRgpro->Cancel();
        throw Exception(u"Iniciar Registro del Proceso: "_s + E.Message());
    }
    // Passes the stored connection, controls and start time back in, so the elapsed time counts
    // from the last ActualizarEstado.
    ActualizarEstado(FDComCnction, pSmCodEmpr, pInIdProc, FBarra, FLblInfo, FLblTiempo, FLblItemActual, FDtHorInic,
                     nullptr, QString());
}

void TEstTimer::TimerActualizar(QObject*) {
    ActEstado();
}

void InicializarEstado(TGauge* pBarra, qint32 pInCantReg, TLabel* pLblInformacion, TLabel* pLblTiempo,
                       TLabel* pLblItemActual, TLabel* pLblDesProc, bool pBoLocal) {
    if (!gEstTimer) gEstTimer = std::make_unique<TEstTimer>();
    gEstTimer->Inicializar(pBarra, pInCantReg, pLblInformacion, pLblTiempo, pLblItemActual, pLblDesProc, pBoLocal);
}

void ActualizarEstadoProceso(TDCOMConnection* pDcomClient, qint16 pSmCodEmpr, qint32 pInSessionID, TGauge* pBarra,
                             TLabel* pLblInformacion, TLabel* pLblTiempo, TLabel* pLblItemActual, TDateTime pDtHorInic,
                             TLabel* pLblDesProc, const QString& pStResRgpr) {
    if (gEstTimer)
        gEstTimer->ActualizarEstado(pDcomClient, pSmCodEmpr, pInSessionID, pBarra, pLblInformacion, pLblTiempo,
                                    pLblItemActual, pDtHorInic, pLblDesProc, pStResRgpr);
}

TEstTimer* EstadoProceso() {
    return gEstTimer.get();
}

void LiberarEstado() {
    // Once released, the pointer is null and a new InicializarEstado can make another poller while
    // the old one finishes its calls.
    if (gEstTimer && gEstTimer->FInUso > 0)
        gEstTimer.release()->FBoLiberado = true;
    gEstTimer.reset();
}
