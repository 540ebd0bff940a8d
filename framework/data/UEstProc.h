#pragma once
#include "framework/data/USClientDataSet.h"
#include "platform/com/DCOMConnection.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Timers.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace vcl {
class TGauge;
class TLabel;
}  // namespace vcl

// Shows the progress of a long server run from the process registry GN_RGPRO: a gauge going
// from green through yellow to red, the last employee, the elapsed time and the count done.
// In local mode the caller records the progress in an in-memory registry instead.
class TEstTimer : public QObject {
    Q_OBJECT

public:
    TEstTimer();
    ~TEstTimer() override;

    void Inicializar(vcl::TGauge* pBarra, qint32 pInCantReg, vcl::TLabel* pLblInformacion, vcl::TLabel* pLblTiempo,
                     vcl::TLabel* pLblItemActual, vcl::TLabel* pLblDesProc, bool pBoLocal);
    void ActualizarEstado(vcl::TDCOMConnection* pDcomClient, qint16 pSmCodEmpr, qint32 pInSessionID,
                          vcl::TGauge* pBarra, vcl::TLabel* pLblInformacion, vcl::TLabel* pLblTiempo,
                          vcl::TLabel* pLblItemActual, vcl::TDateTime pDtHorInic, vcl::TLabel* pLblDesProc,
                          const QString& pStResRgpr);
    // One poll.
    void ActEstado();
    void FinalizarEstado();
    void RegistrarProceso(const QString& pStCodUsua, const QString& pStCodProg, qint32 pInIdProc, qint16 pSmCodEmpr,
                          double pDoCodEmpl, const QString& pStNomEmpl, qint32 pSmNroRegi, const QString& pStResRgpr,
                          const QString& pStDesRgpr, vcl::TDateTime pDtFecRgpr, qint32 pInNumRgpr);

public slots:
    void TimerActualizar(QObject* Sender);

public:
    vcl::TDCOMConnection* FDComCnction = nullptr;
    QPointer<vcl::TTimer> FTimer;  // owned by the application object until freed here
    qint16 FCodEmpr = 0;
    qint32 FCantRegis = 0;
    qint32 FInSessionID = 0;
    vcl::TGauge* FBarra = nullptr;
    vcl::TLabel* FLblDesProc = nullptr;
    vcl::TLabel* FLblInfo = nullptr;
    vcl::TLabel* FLblTiempo = nullptr;
    vcl::TLabel* FLblItemActual = nullptr;
    std::unique_ptr<SClientDataSet> FCdsGnRgpro;
    std::unique_ptr<vcl::TClientDataSet> FKdsGnRgpro;
    vcl::TDateTime FDtHorInic = 0;
    double FCodEmpl = 0;
    double FColorRojo = 0;
    double FColorVerde = 255;
    double FPasosDeColor = 0;
    bool FBoLocal = false;
    QString FStKeyPrg;
    // The pause of a remote poll, in milliseconds; a test may replace it.
    std::function<void(int)> FDormir;
    bool FBoSondeando = false;  // a poll is under way
    int FInUso = 0;             // nested calls under way
    bool FBoLiberado = false;   // released while in use: the outermost call frees it

private:
    void Sondear();
    vcl::TDataSet* PolledDataSet();
    void MostrarAvance(vcl::TDataSet* Registro);
    void AvanzarColor();
    void PintarColor();
};

// The module's poller, made by the first InicializarEstado.
void InicializarEstado(vcl::TGauge* pBarra, qint32 pInCantReg, vcl::TLabel* pLblInformacion, vcl::TLabel* pLblTiempo,
                       vcl::TLabel* pLblItemActual, vcl::TLabel* pLblDesProc = nullptr, bool pBoLocal = false);
// Nothing happens before the first InicializarEstado.
void ActualizarEstadoProceso(vcl::TDCOMConnection* pDcomClient, qint16 pSmCodEmpr, qint32 pInSessionID,
                             vcl::TGauge* pBarra, vcl::TLabel* pLblInformacion, vcl::TLabel* pLblTiempo,
                             vcl::TLabel* pLblItemActual, vcl::TDateTime pDtHorInic,
                             vcl::TLabel* pLblDesProc = nullptr, const QString& pStResRgpr = QString());
// Null until the first InicializarEstado.
TEstTimer* EstadoProceso();
// Frees the poller when the module is unloaded.
void LiberarEstado();
