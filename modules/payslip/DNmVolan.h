#pragma once
#include "framework/data/USClientDataSet.h"
#include "modules/payslip/SlipScript.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/report/DBDataset.h"
#include "platform/report/Report.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"

#include <QPointer>
#include <QStringList>

// The period of the last run; the main form sets it when a run starts and the slips print it.
extern vcl::TDateTime gDtFechaInicial;
extern vcl::TDateTime gDtFechaFinal;

// The pay-slip data module: the employee query, the run's result datasets and the slip template.
// Its datasets reach the application server through the connection of the main form, whose
// option boxes it reads as well.
class TDtmNmRDesp : public vcl::TDataModule {
    Q_OBJECT
    Q_PROPERTY(SClientDataSet* QryNmContr MEMBER QryNmContr STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsNmContr MEMBER DtsNmContr STORED false)
    Q_PROPERTY(SClientDataSet* QryNmEntid MEMBER QryNmEntid STORED false)
    Q_PROPERTY(vcl::TClientDataSet* TblDatos MEMBER TblDatos STORED false)
    Q_PROPERTY(vcl::TClientDataSet* TblConceptos MEMBER TblConceptos STORED false)
    Q_PROPERTY(vcl::TfrxReport* frxDesprendible MEMBER frxDesprendible STORED false)
    Q_PROPERTY(vcl::TfrxDBDataset* frxDBDatos MEMBER frxDBDatos STORED false)
    Q_PROPERTY(vcl::TfrxDBDataset* frxDBConceptos MEMBER frxDBConceptos STORED false)
    Q_PROPERTY(vcl::TfrxPDFExport* frxPDFExport1 MEMBER frxPDFExport1 STORED false)

public:
    explicit TDtmNmRDesp(vcl::TComponent* AOwner);

    SClientDataSet* QryNmContr = nullptr;
    vcl::TDataSource* DtsNmContr = nullptr;
    SClientDataSet* QryNmEntid = nullptr;
    vcl::TClientDataSet* TblDatos = nullptr;
    vcl::TClientDataSet* TblConceptos = nullptr;
    vcl::TfrxReport* frxDesprendible = nullptr;
    vcl::TfrxDBDataset* frxDBDatos = nullptr;
    vcl::TfrxDBDataset* frxDBConceptos = nullptr;
    vcl::TfrxPDFExport* frxPDFExport1 = nullptr;

    // The run's parameters, as the main form's "Datos" and the run leave them.
    QString gStTabla;               // "NM_PRENO" or "NM_ACUMU"
    QString gStTiposDeFormaDePago;  // 'G', 'E'
    QString gStTiposDeNomina;       // 'N', 'E'
    qint16 gSmBanco = 0;            // 0: every bank
    qint16 gSmSecuencial = 1;
    quint8 gByOrden = 0;
    QString gStMensage;

    // The form whose connection, generic dataset and option boxes the module uses; the main
    // form when none is given.
    void EnlazarForma(vcl::TComponent* pForma);

    // Rewrites the employee query from the parameters and the e-mail options; leaves it closed.
    void GenerarSQlDatos();
    // The first column of the first row of pStCampos from pStTabla where each name equals its
    // value (or satisfies it, for an operator expression), in the current company; Null when no
    // row matches. Quoted literals and numbers are bound as parameters.
    vcl::Variant BuscarValor(const QString& pStCampos, const QString& pStTabla, const QStringList& pLstNombres,
                             const QStringList& pLstValores);
    // Replaces the result datasets with the two packets of a run; both change or neither does.
    // On the UI thread, once the run's worker has finished.
    void CargarResultados(const QString& pStDatos, const QString& pStConceptos);

public slots:  // published handlers, bound by name from the resource
    void QryNmContrCalcFields(vcl::TDataSet* DataSet);
    void TblDatosAfterScroll(vcl::TDataSet* DataSet);
    void frxDesprendibleGetValue(const QString& VarName, vcl::Variant& Value);
    void Page1OnBeforePrint(QObject* Sender);
    void MasterData1OnBeforePrint(QObject* Sender);
    void DetailData1OnBeforePrint(QObject* Sender);
    void GroupFooter1OnBeforePrint(QObject* Sender);

private:
    vcl::TComponent* FormaActual() const;
    // The form, with the module's datasets on its connection (the resource's datasets name the
    // main form's connection, which exists only once that form is created).
    vcl::TComponent& Conectar();
    // Whether the form's check box of that name is checked; a form without it counts unchecked.
    bool Marcado(const QString& Nombre) const;

    QPointer<vcl::TComponent> FForma;
    TSlipScript FScript;
};

extern TDtmNmRDesp* DtmNmRDesp;
