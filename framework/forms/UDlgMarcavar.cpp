/*
 * Queries the variables whose codes were handed to the constructor and shows them in a grid.
 * FormShow starts CargarVariables, which first reads the country of the current company with
 * QryTemporal and then uses both values as parameters of QryGnMarcv. The company comes from
 * Application's Tag, so that has to be set before the dialog is shown.
 */
#include "framework/forms/UDlgMarcavar.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// The resource reader creates the dialog with no codes and no connection.
const TClassRegistration<TDlgMarcavar> Registration(u":/framework/forms/UDlgMarcavar.vfm"_s, [](TComponent* AOwner) {
    return new TDlgMarcavar(AOwner, nullptr, nullptr);
});

}  // namespace

TDlgMarcavar::TDlgMarcavar(TComponent* AOwner, SDCOMConnection* pConexionDcom, TStringList* pSlCodMarc)
    : TForm(AOwner), fArCodVari(std::make_unique<TStringList>()), fDcomConnection(pConexionDcom) {
    if (pSlCodMarc)
        fArCodVari->Assign(pSlCodMarc);
}

TDlgMarcavar::TDlgMarcavar(TComponent* AOwner, const QStringList& pArCodMarc, SDCOMConnection* pConexionDcom)
    : TForm(AOwner), fArCodVari(std::make_unique<TStringList>()), fDcomConnection(pConexionDcom) {
    for (const QString& codigo : pArCodMarc)
        fArCodVari->Add(codigo);
}

TDlgMarcavar::~TDlgMarcavar() = default;

void TDlgMarcavar::FormShow(QObject*) { CargarVariables(); }

void TDlgMarcavar::PrepararConsulta(SClientDataSet* Consulta, const QString& Texto) {
    Consulta->Close();
    Consulta->SetRemoteServer(fDcomConnection);
    Consulta->SetProviderName(u"DtsPTemporal"_s);
    // The filter and text of an earlier use are cleared, so nothing of them affects the new
    // statement.
    Consulta->SetFilter(QString());
    Consulta->SetFiltered(false);
    Consulta->SetCommandText(QString());
    Consulta->SetCommandText(Texto);
}

void TDlgMarcavar::CargarVariables() {
    const qint16 empresa = qint16(Application->Tag());
    PrepararConsulta(QryTemporal, u"SELECT * FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR"_s);
    QryTemporal->Params()->ParamByName(u"CODEMPR"_s)->SetAsSmallInt(empresa);
    QryTemporal->Open();
    // Country 1 applies when the company has no row.
    fSmPaiEmpr = 1;
    if (!QryTemporal->IsEmpty())
        fSmPaiEmpr = qint16(QryTemporal->FieldByName(u"PAI_EMPR"_s)->AsInteger());

    QString condicion;
    // Codes "A1" and "B2" become (COD_VARI = 'A1') OR (COD_VARI = 'B2').
    for (int i = 0; i < fArCodVari->Count(); ++i) {
        if (!Trim(condicion).isEmpty())
            condicion += u" OR "_s;
        condicion += u"(COD_VARI = "_s + QuotedStr(fArCodVari->Strings(i)) + u")"_s;
    }
    PrepararConsulta(QryGnMarcv, u" SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_MARCV  WHERE ((EMP_VARI = :EMPVARI) "
                                 "OR (EMP_VARI = 0)) AND        ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0))"_s);
    // The outer parentheses keep the ORs from widening the company and country conditions, in
    // which rows with 0 match whatever the company or country.
    QryGnMarcv->SetCommandText(QryGnMarcv->CommandText() + u" AND ("_s + condicion + u")"_s);
    QryGnMarcv->Params()->ParamByName(u"EMPVARI"_s)->SetAsSmallInt(empresa);
    QryGnMarcv->Params()->ParamByName(u"PAIVARI"_s)->SetAsSmallInt(fSmPaiEmpr);
    QryGnMarcv->Open();
}

// Repeats the memo description of the row in a string field.
void TDlgMarcavar::QryGnMarcvCalcFields(TDataSet*) {
    QryGnMarcvDtfDesVari->SetAsString(QryGnMarcvDES_VARI->AsString());
}
