/*
 * Declares a dialog that gets its codes and its server connection at construction and runs its
 * queries when shown. The component pointers are published as properties under the same names, so
 * the form resource can fill them. The two slots are the handlers that start the queries and fill
 * the calculated field.
 */
#pragma once
#include "framework/data/USClientDataSet.h"
#include "framework/data/USDCOMConnection.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"

#include <QStringList>
#include <memory>

// Lists the process variables of the program, given by code, that apply to the current
// company and its country.
class TDlgMarcavar : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TDBGrid* DbgGnMarcv MEMBER DbgGnMarcv STORED false)
    Q_PROPERTY(SClientDataSet* QryGnMarcv MEMBER QryGnMarcv STORED false)
    Q_PROPERTY(vcl::TStringField* QryGnMarcvCOD_VARI MEMBER QryGnMarcvCOD_VARI STORED false)
    Q_PROPERTY(vcl::TStringField* QryGnMarcvDtfDesVari MEMBER QryGnMarcvDtfDesVari STORED false)
    Q_PROPERTY(vcl::TMemoField* QryGnMarcvDES_VARI MEMBER QryGnMarcvDES_VARI STORED false)
    Q_PROPERTY(vcl::TStringField* QryGnMarcvVAL_VARI MEMBER QryGnMarcvVAL_VARI STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsGnMarcv MEMBER DtsGnMarcv STORED false)
    Q_PROPERTY(SClientDataSet* QryTemporal MEMBER QryTemporal STORED false)

public:
    // A null pSlCodMarc leaves the code list empty; otherwise its strings are copied, so the
    // caller keeps its own list.
    TDlgMarcavar(vcl::TComponent* AOwner, SDCOMConnection* pConexionDcom, vcl::TStringList* pSlCodMarc);
    TDlgMarcavar(vcl::TComponent* AOwner, const QStringList& pArCodMarc, SDCOMConnection* pConexionDcom);
    ~TDlgMarcavar() override;

    vcl::TDBGrid* DbgGnMarcv = nullptr;
    SClientDataSet* QryGnMarcv = nullptr;
    vcl::TStringField* QryGnMarcvCOD_VARI = nullptr;
    vcl::TStringField* QryGnMarcvDtfDesVari = nullptr;
    vcl::TMemoField* QryGnMarcvDES_VARI = nullptr;
    vcl::TStringField* QryGnMarcvVAL_VARI = nullptr;
    vcl::TDataSource* DtsGnMarcv = nullptr;
    SClientDataSet* QryTemporal = nullptr;

public slots:  // published handlers, bound by name from resources
    void FormShow(QObject* Sender);
    void QryGnMarcvCalcFields(vcl::TDataSet* DataSet);

private:
    void CargarVariables();
    // Leaves Consulta closed with Texto as its command; the caller then sets the parameters and
    // opens it.
    void PrepararConsulta(SClientDataSet* Consulta, const QString& Texto);

    // Country of the current company, set anew by each CargarVariables before the second query is
    // built.
    qint16 fSmPaiEmpr = 1;
    std::unique_ptr<vcl::TStringList> fArCodVari;
    SDCOMConnection* fDcomConnection;  // not owned
};
