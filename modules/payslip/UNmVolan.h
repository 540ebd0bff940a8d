#pragma once
#include "framework/controls/VsCmCod.h"
#include "framework/controls/VsFecha.h"
#include "framework/data/USClientDataSet.h"
#include "framework/forms/UGnProce.h"
#include "platform/db/DBGrids.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Threads.h"

#include <QList>
#include <QString>

#include <memory>

// The run's worker: its own connection and login to the application server, then Procesar.
// It reads only its copy of the session and its parameters; the form reads the answer and the
// two result packets once it has finished, and loads the packets on the UI thread.
struct TMensajeCorreo;

class TThLiquidador : public vcl::TThread {
public:
    explicit TThLiquidador(bool pBoSusp) : TThread(pBoSusp) {}

    void SetDataIn(const vcl::Variant& Value) { FDataIn = Value; }
    void SetSesion(const TSesionHilo& Value) { FSesion = Value; }
    qint32 Resultado() const { return FInResultado; }
    const QString& Datos() const { return FStDatos; }
    const QString& Conceptos() const { return FStConceptos; }

protected:
    void Execute() override;

private:
    void Liquidar(SDCOMConnection& Conexion);
    void Configurar(SDCOMConnection& Conexion) const;

    vcl::Variant FDataIn;
    TSesionHilo FSesion;
    qint32 FInResultado = 0;
    QString FStDatos;
    QString FStConceptos;
};

// A run while it lasts: its worker, and whether the unload has freed the module under the handler.
struct TCorrida {
    explicit TCorrida(TThLiquidador& pHilo) : Hilo(pHilo) {}
    TThLiquidador& Hilo;
    bool Descargada = false;
};

// The module's main form, embedded in the host's window: the parameters of a pay-slip run,
// their checks, the employee selection and the run's statistics.
class TFrmNmRDesp : public TFrmFormaProcesos {
    Q_OBJECT
    Q_PROPERTY(vcl::TLabel* Label3 MEMBER Label3 STORED false)
    Q_PROPERTY(vcl::TEdit* EdtFecInic MEMBER EdtFecInic STORED false)
    Q_PROPERTY(vcl::TEdit* EdtFecTerm MEMBER EdtFecTerm STORED false)
    Q_PROPERTY(TVsFecha* VsFecInic MEMBER VsFecInic STORED false)
    Q_PROPERTY(TVsFecha* VsFecTerm MEMBER VsFecTerm STORED false)
    Q_PROPERTY(vcl::TRadioGroup* RdGrpTablas MEMBER RdGrpTablas STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBUnoPorHoja MEMBER CBUnoPorHoja STORED false)
    Q_PROPERTY(vcl::TGroupBox* GrpBoxFormaPagoNomina MEMBER GrpBoxFormaPagoNomina STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChcBoxConsignacion MEMBER ChcBoxConsignacion STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChcBoxEfectivo MEMBER ChcBoxEfectivo STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChcBoxDesprendible MEMBER ChcBoxDesprendible STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChcBoxCheque MEMBER ChcBoxCheque STORED false)
    Q_PROPERTY(vcl::TRadioGroup* RdGrpOrden MEMBER RdGrpOrden STORED false)
    Q_PROPERTY(vcl::TGroupBox* GrpBoxtip_nomi MEMBER GrpBoxtip_nomi STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_norm MEMBER ChkBoxnom_norm STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_extr MEMBER ChkBoxnom_extr STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_adic MEMBER ChkBoxnom_adic STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_cesa MEMBER ChkBoxnom_cesa STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_prim MEMBER ChkBoxnom_prim STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_vaca MEMBER ChkBoxnom_vaca STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_defi MEMBER ChkBoxnom_defi STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkBoxnom_prix MEMBER ChkBoxnom_prix STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIncluirFijos MEMBER CBIncluirFijos STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChkAgrupaReg MEMBER ChkAgrupaReg STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChckBxListados9 MEMBER ChckBxListados9 STORED false)
    Q_PROPERTY(vcl::TCheckBox* chkSinCorreo MEMBER chkSinCorreo STORED false)
    Q_PROPERTY(vcl::TCheckBox* ChckBNoSal MEMBER ChckBNoSal STORED false)
    Q_PROPERTY(vcl::TLabel* Label4 MEMBER Label4 STORED false)
    Q_PROPERTY(vcl::TEdit* EdtMensaje MEMBER EdtMensaje STORED false)
    Q_PROPERTY(vcl::TLabel* Label5 MEMBER Label5 STORED false)
    Q_PROPERTY(vcl::TEdit* EdtSecuencial MEMBER EdtSecuencial STORED false)
    Q_PROPERTY(vcl::TLabel* LblBanco MEMBER LblBanco STORED false)
    Q_PROPERTY(vcl::TEdit* EdtBanco MEMBER EdtBanco STORED false)
    Q_PROPERTY(TVsCmbCodigo* VsCmbCdgBanco MEMBER VsCmbCdgBanco STORED false)
    Q_PROPERTY(vcl::TBitBtn* BbtMoneda MEMBER BbtMoneda STORED false)
    Q_PROPERTY(vcl::TButton* BtnParametros MEMBER BtnParametros STORED false)
    Q_PROPERTY(vcl::TButton* BtnDatos MEMBER BtnDatos STORED false)
    Q_PROPERTY(vcl::TButton* btnErrores MEMBER btnErrores STORED false)
    Q_PROPERTY(vcl::TPageControl* PgeProceso MEMBER PgeProceso STORED false)
    Q_PROPERTY(vcl::TTabSheet* ts1 MEMBER ts1 STORED false)
    Q_PROPERTY(vcl::TDBGrid* dbgrd1 MEMBER dbgrd1 STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbsProgreso MEMBER TbsProgreso STORED false)
    Q_PROPERTY(vcl::TLabel* LblSubProc MEMBER LblSubProc STORED false)
    Q_PROPERTY(vcl::TGroupBox* grp1 MEMBER grp1 STORED false)
    Q_PROPERTY(vcl::TGauge* GgePorProc MEMBER GgePorProc STORED false)
    Q_PROPERTY(vcl::TLabel* LblNomEmpl MEMBER LblNomEmpl STORED false)
    Q_PROPERTY(vcl::TLabel* LblEllapsed MEMBER LblEllapsed STORED false)
    Q_PROPERTY(vcl::TLabel* LblItemActual MEMBER LblItemActual STORED false)
    Q_PROPERTY(vcl::TButton* btnActualizar MEMBER btnActualizar STORED false)
    Q_PROPERTY(SClientDataSet* QryError MEMBER QryError STORED false)

public:
    using TFrmFormaProcesos::TFrmFormaProcesos;

    vcl::TLabel* Label3 = nullptr;
    vcl::TEdit* EdtFecInic = nullptr;
    vcl::TEdit* EdtFecTerm = nullptr;
    TVsFecha* VsFecInic = nullptr;
    TVsFecha* VsFecTerm = nullptr;
    vcl::TRadioGroup* RdGrpTablas = nullptr;
    vcl::TCheckBox* CBUnoPorHoja = nullptr;
    vcl::TGroupBox* GrpBoxFormaPagoNomina = nullptr;
    vcl::TCheckBox* ChcBoxConsignacion = nullptr;
    vcl::TCheckBox* ChcBoxEfectivo = nullptr;
    vcl::TCheckBox* ChcBoxDesprendible = nullptr;
    vcl::TCheckBox* ChcBoxCheque = nullptr;
    vcl::TRadioGroup* RdGrpOrden = nullptr;
    vcl::TGroupBox* GrpBoxtip_nomi = nullptr;
    vcl::TCheckBox* ChkBoxnom_norm = nullptr;
    vcl::TCheckBox* ChkBoxnom_extr = nullptr;
    vcl::TCheckBox* ChkBoxnom_adic = nullptr;
    vcl::TCheckBox* ChkBoxnom_cesa = nullptr;
    vcl::TCheckBox* ChkBoxnom_prim = nullptr;
    vcl::TCheckBox* ChkBoxnom_vaca = nullptr;
    vcl::TCheckBox* ChkBoxnom_defi = nullptr;
    vcl::TCheckBox* ChkBoxnom_prix = nullptr;
    vcl::TCheckBox* CBIncluirFijos = nullptr;
    vcl::TCheckBox* ChkAgrupaReg = nullptr;
    vcl::TCheckBox* ChckBxListados9 = nullptr;
    vcl::TCheckBox* chkSinCorreo = nullptr;
    vcl::TCheckBox* ChckBNoSal = nullptr;
    vcl::TLabel* Label4 = nullptr;
    vcl::TEdit* EdtMensaje = nullptr;
    vcl::TLabel* Label5 = nullptr;
    vcl::TEdit* EdtSecuencial = nullptr;
    vcl::TLabel* LblBanco = nullptr;
    vcl::TEdit* EdtBanco = nullptr;
    TVsCmbCodigo* VsCmbCdgBanco = nullptr;
    vcl::TBitBtn* BbtMoneda = nullptr;
    vcl::TButton* BtnParametros = nullptr;
    vcl::TButton* BtnDatos = nullptr;
    vcl::TButton* btnErrores = nullptr;
    vcl::TPageControl* PgeProceso = nullptr;
    vcl::TTabSheet* ts1 = nullptr;
    vcl::TDBGrid* dbgrd1 = nullptr;
    vcl::TTabSheet* TbsProgreso = nullptr;
    vcl::TLabel* LblSubProc = nullptr;
    vcl::TGroupBox* grp1 = nullptr;
    vcl::TGauge* GgePorProc = nullptr;
    vcl::TLabel* LblNomEmpl = nullptr;
    vcl::TLabel* LblEllapsed = nullptr;
    vcl::TLabel* LblItemActual = nullptr;
    vcl::TButton* btnActualizar = nullptr;
    SClientDataSet* QryError = nullptr;

    // The checks of "Datos", in their order; stores the code lists and the hidden values in
    // the data module. Throws VelkorException with the first failing check's message.
    void VerificarDatos();
    // The ordering clause of an item of RdGrpOrden; empty for an index without one.
    static QString ClausulaOrden(int pInItem);
    // Applies the ordering clause to the dataset's SQL lines; reopens it unless already there.
    static void VerOrd(const QString& lStrOrd, SClientDataSet* pQry);
    // Fills the bank combo from QryNmEntid, from its current row to its end.
    void LlenarComboEntidades();
    // For the unload: waits for a running worker, keeping the screen alive, and runs the run's
    // clean-up; the handler then leaves without touching the module.
    void EsperarCorrida();
    bool EnCorrida() const { return FCorrida != nullptr; }

public slots:  // published handlers, bound by name from resources
    // Bound in place of the ancestor's show handler: names the program, then runs the start-up.
    void FormCreate(QObject* Sender);
    void EdtFecInicExit(QObject* Sender);
    void EdtFecTermExit(QObject* Sender);
    void VsFecInicClick(QObject* Sender);
    void VsFecTermClick(QObject* Sender);
    void RdGrpTablasClick(QObject* Sender);
    void BtnParametrosClick(QObject* Sender);
    void BtnDatosClick(QObject* Sender);
    void btnErroresClick(QObject* Sender);
    void cmbEmpresaChange(QObject* Sender);
    void VsCmbCdgBancoChange(QObject* Sender);
    void BbtMonedaClick(QObject* Sender);
    void ChckBxListados9Click(QObject* Sender);
    void chkSinCorreoClick(QObject* Sender);
    void PgeProcesoResize(QObject* Sender);
    void BitBtnAceptaClick(QObject* Sender);
    void btnActualizarClick(QObject* Sender);

private:
    QString ObtenerTiposNomina() const;
    QString ObtenerFormasPago() const;
    // Enables or disables the parameter controls, and colours the editable ones to match.
    void BloquearParametros(bool pBoBloquear);
    QList<vcl::TControl*> ControlesParametro() const;
    vcl::Variant ParametrosCorrida(const TMensajeCorreo& Correo) const;
    vcl::TDateTime FechaServidor();
    // From the started worker to the report; the clean-up is the caller's.
    void TerminarCorrida(const TCorrida& Corrida, int pInCantReg);
    // Stops the poller, waits for the worker and removes the run's registry rows.
    void LimpiarCorrida(TThLiquidador& Hilo);
    // Refuses a second run, or a change of its parameters, while a run lasts.
    void RechazarDuranteCorrida() const;

    vcl::TDateTime gDtHorInic = 0;  // the server's time at the start of the last run
    std::shared_ptr<TCorrida> FCorrida;  // while a run lasts; shared with its handler
};

extern TFrmNmRDesp* FrmNmRDesp;
