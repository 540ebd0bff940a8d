/*
 * Builds the contract query of the payslip run, answers single-value lookups, loads result packets
 * and supplies the report's variables and print events. GenerarSQlDatos and BuscarValor both start
 * from Conectar, which ties the datasets to the current form's server connection and hands that
 * form back. A lookup is first turned by ConsultaValor into a statement with numbered markers and
 * a parallel list of values, then run on the form's CdsTemporal dataset. Loaded rows drive the
 * concepts table through the after-scroll filter, and the report events are passed on to FScript.
 */
#include "modules/payslip/DNmVolan.h"

#include "modules/payslip/UNmVolan.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/StdCtrls.h"

#include <QStringList>

#include <algorithm>

using namespace vcl;
using namespace Qt::StringLiterals;

// The module's load sets this before it creates the main form, and the unload clears it after that
// form is freed.
TDtmNmRDesp* DtmNmRDesp = nullptr;
// The two ends of the period, read each time the report asks for gStFecha.
TDateTime gDtFechaInicial = 0;
TDateTime gDtFechaFinal = 0;

namespace {

const TClassRegistration<TDtmNmRDesp> Registration(u":/modules/payslip/DNmVolan.vfm"_s);

QString CompanyText() { return QString::number(Application->Tag()); }

// A name the lookup writes into its statement: a column or table, optionally qualified.
void CheckIdentifier(const QString& Name) {
    const QStringList parts = Name.split(u'.');
    if (parts.size() > 2 || !std::all_of(parts.begin(), parts.end(), IsValidIdent))
        throw EDatabaseError(u"BuscarValor: \"%1\" no es un nombre de tabla o columna válido."_s.arg(Name));
}

// The statement of one lookup and the values its markers :Param1, :Param2... stand for.
class TConsultaValor {
public:
    QString Sql;
    // In marker order: the value at index 0 belongs to :Param1.
    QList<Variant> Valores;

    // A quoted literal, quotes included: the marker of its value, a date when the text is one.
    QString ParametroFecha(const QString& pStValor) {
        // Drops the outer quotes and halves the doubled ones inside, so 'O''Neil' is bound as
        // O'Neil.
        const QString texto = pStValor.mid(1, pStValor.size() - 2).replace(u"''"_s, u"'"_s);
        TDateTime fecha = 0;
        Valores.append(EsFechaValida(texto, fecha) ? Variant::FromDate(fecha) : Variant(texto));
        // Numbered after the append, so markers count from 1 as BuscarValor expects when it binds
        // them.
        return u":Param"_s + QString::number(Valores.size());
    }

    // An operator expression with its quoted literals turned into markers; an unpaired quote is
    // dropped and the text after it kept.
    QString ParametrizarCadena(const QString& pStTexto) {
        // With no values bound yet, IN ('A','B') becomes IN (:Param1,:Param2). Text outside the
        // quotes is copied as it stands.
        QString out;
        qsizetype desde = 0;
        while (desde < pStTexto.size()) {
            const qsizetype abre = pStTexto.indexOf(u'\'', desde);
            if (abre < 0) break;
            out += pStTexto.mid(desde, abre - desde);
            const qsizetype cierra = ClosingQuote(pStTexto, abre);
            if (cierra < 0) {
                // Only the quote is skipped: LIKE 'abc comes out as LIKE abc.
                desde = abre + 1;
                break;
            }
            out += ParametroFecha(pStTexto.mid(abre, cierra - abre + 1));
            desde = cierra + 1;
        }
        return out + pStTexto.mid(desde);
    }

    // A value that begins with a digit: a number, bound as one.
    QString ParametroNumero(const QString& pStNombre, const QString& pStValor) {
        bool isNumber = false;
        const double number = pStValor.toDouble(&isNumber);
        if (!isNumber)
            throw EDatabaseError(u"BuscarValor: el valor \"%1\" de la columna %2 no es un número."_s.arg(pStValor, pStNombre));
        // A whole value is bound as an integer and others as floating point: 12.0 gives 12, while
        // 12.5 stays 12.5.
        Valores.append(number == qint64(number) ? Variant(qint64(number)) : Variant(number));
        return u":Param"_s + QString::number(Valores.size());
    }

private:
    static bool EsFechaValida(const QString& Texto, TDateTime& Fecha) { return TryStrToDate(Texto, Fecha); }

    // The quote that closes the literal opened at Abre; doubled quotes stand inside it.
    static qsizetype ClosingQuote(const QString& Texto, qsizetype Abre) {
        for (qsizetype i = Abre + 1; i < Texto.size(); ++i) {
            if (Texto[i] != u'\'') continue;
            if (i + 1 < Texto.size() && Texto[i + 1] == u'\'') {
                // Steps over the second quote of the pair, which would otherwise be taken for the
                // closing one.
                ++i;
                continue;
            }
            return i;
        }
        return -1;
    }
};

// The lookup's statement, restricted to the current company unless it names COD_EMPR itself.
TConsultaValor ConsultaValor(const QString& pStCampos, const QString& pStTabla, const QStringList& pLstNombres,
                             const QStringList& pLstValores) {
    // The lists are paired by index, so a length mismatch is refused before any text is built.
    if (pLstNombres.size() != pLstValores.size())
        throw EDatabaseError(u"BuscarValor: las listas de columnas y de valores no tienen el mismo número de elementos."_s);
    CheckIdentifier(pStTabla);
    TConsultaValor c;
    c.Sql = u"SELECT "_s + pStCampos + u" FROM "_s + pStTabla + u" WHERE "_s;
    for (qsizetype i = 0; i < pLstNombres.size(); ++i) {
        CheckIdentifier(pLstNombres[i]);
        const QString valor = Trim(pLstValores[i]);
        c.Sql += pLstNombres[i];
        // The first character chooses the form: 'A' becomes = :Param1, 45 becomes = :Param1 bound
        // as a number, and IS NULL is written after the column as an operator expression.
        if (valor.startsWith(u'\''))
            c.Sql += u" = "_s + c.ParametroFecha(valor);
        else if (!valor.isEmpty() && valor[0] >= u'0' && valor[0] <= u'9')
            c.Sql += u" = "_s + c.ParametroNumero(pLstNombres[i], valor);
        else
            c.Sql += u" "_s + c.ParametrizarCadena(pLstValores[i]);
        c.Sql += u" AND "_s;
    }
    // Each condition leaves a trailing " AND ", five characters long. It is either cut off or
    // completed by the company condition, which also makes a valid WHERE when there are no
    // columns.
    if (c.Sql.contains(u"COD_EMPR"_s))
        c.Sql.chop(5);
    else
        c.Sql += u" COD_EMPR = "_s + CompanyText();
    return c;
}

}  // namespace

TDtmNmRDesp::TDtmNmRDesp(TComponent* AOwner) : TDataModule(AOwner) {}

void TDtmNmRDesp::EnlazarForma(TComponent* pForma) { FForma = pForma; }

// A linked form takes precedence; linking null goes back to the main form.
TComponent* TDtmNmRDesp::FormaActual() const { return FForma ? FForma.data() : FrmNmRDesp; }

TComponent& TDtmNmRDesp::Conectar() {
    TComponent* forma = FormaActual();
    if (!forma)
        throw EDatabaseError(u"El módulo de datos de desprendibles no tiene una forma con conexión al servidor."_s);
    // The connection is found by component name. If the form has none, the datasets keep the
    // server they had and no error is raised here.
    if (auto* conexion = qobject_cast<TCustomRemoteServer*>(forma->FindComponent(u"DCOMCnction"_s)))
        for (SClientDataSet* ds : {QryNmContr, QryNmEntid})
            if (ds->RemoteServer() != conexion) ds->SetRemoteServer(conexion);
    return *forma;
}

// A missing form, or a name that is not a check box on it, counts as unchecked.
bool TDtmNmRDesp::Marcado(const QString& Nombre) const {
    const TComponent* forma = FormaActual();
    const auto* box = forma ? qobject_cast<const TCheckBox*>(forma->FindComponent(Nombre)) : nullptr;
    return box && box->Checked();
}

// Only writes the statement: the dataset is closed first and left closed for the caller to open.
void TDtmNmRDesp::GenerarSQlDatos() {
    Conectar();
    QryNmContr->Close();
    TStrings& sql = *QryNmContr->SQL();
    sql.BeginUpdate();
    sql.Clear();
    sql.Add(u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT, "_s);
    sql.Add(u"       A.IND_ACTI, A.COD_TNOM, A.COD_CCOS, A.COD_CENP, A.COD_GPRO, "_s);
    sql.Add(u"       A.SUE_BASI, A.CON_FIJ1, A.CON_FIJ2, A.CON_FIJ3, B.COD_INTE, "_s);
    sql.Add(u"       A.COD_CARG, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, "_s);
    sql.Add(u"       A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.ACT_ESTA, "_s);
    sql.Add(u"       A.ACT_USUA, A.ACT_HORA, A.COD_CARE"_s);
    sql.Add(u"FROM   NM_CONTR A,BI_EMPLE B "_s);
    sql.Add(u"WHERE  A.COD_EMPR = B.COD_EMPR AND"_s);
    sql.Add(u"       A.COD_EMPL = B.COD_EMPL AND"_s);
    // The code list is built by the main form from its own check boxes: quoted letters only.
    sql.Add(u"       FOR_PAGO IN ("_s + gStTiposDeFormaDePago + u") AND"_s);
    // The null test is needed because NOT LIKE is not true for a null address, so those employees
    // would drop out of the list.
    if (Marcado(u"chkSinCorreo"_s))
        sql.Add(u"    (B.BOX_MAIL NOT LIKE '%@%' OR B.BOX_MAIL IS NULL) "_s);
    else
        sql.Add(u"    B.BOX_MAIL LIKE '%@%' "_s);
    if (Marcado(u"ChckBxListados9"_s))
        sql.Add(u"AND   B.BOX_MAIL LIKE '%@%' "_s);
    sql.EndUpdate();
}

Variant TDtmNmRDesp::BuscarValor(const QString& pStCampos, const QString& pStTabla, const QStringList& pLstNombres,
                                 const QStringList& pLstValores) {
    // Built before the dataset is touched, so refused arguments leave the previous lookup's result
    // in place.
    const TConsultaValor consulta = ConsultaValor(pStCampos, pStTabla, pLstNombres, pLstValores);
    auto* temporal = qobject_cast<TCustomClientDataSet*>(Conectar().FindComponent(u"CdsTemporal"_s));
    if (!temporal)
        throw EDatabaseError(u"La forma principal no tiene el conjunto de datos CdsTemporal."_s);
    temporal->Close();
    temporal->SetCommandText(consulta.Sql);
    for (qsizetype i = 0; i < consulta.Valores.size(); ++i)
        temporal->Params()->ParamByName(u"Param"_s + QString::number(i + 1))->SetValue(consulta.Valores[i]);
    temporal->Open();
    // No row answers Null, the same as a row whose first field is null. CdsTemporal stays open
    // until the next lookup closes it.
    if (temporal->IsEmpty())
        return Null();
    return temporal->Fields().first()->Value();
}

void TDtmNmRDesp::CargarResultados(const QString& pStDatos, const QString& pStConceptos) {
    // Kept so that both tables change or neither does: if the concepts fail to load, the earlier
    // data rows are put back and the error goes on to the caller.
    const TDataPacket anterior = TblDatos->DataPacket();
    TblDatos->SetXMLData(pStDatos);
    try {
        TblConceptos->SetXMLData(pStConceptos);
    } catch (...) {
        TblDatos->SetDataPacket(anterior);
        throw;
    }
}

void TDtmNmRDesp::QryNmContrCalcFields(TDataSet* DataSet) {
    const Variant codigo = DataSet->FieldByName(u"COD_CARE"_s)->Value();
    // A null code leaves DtfNomCare unset and saves a lookup, which otherwise runs for each
    // calculated row.
    if (VarIsNull(codigo))
        return;
    // Quoting keeps a numeric-looking code out of the number branch, and quotes doubled by
    // QuotedStr are halved again when the value is bound.
    DataSet->FieldByName(u"DtfNomCare"_s)
        ->SetValue(BuscarValor(u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_CARE"_s}, {QuotedStr(VarToStr(codigo))}));
}

void TDtmNmRDesp::TblDatosAfterScroll(TDataSet* DataSet) {
    // Keeps the concepts in step with the current data row, within the company.
    TSlipScript::FiltrarConceptos(*TblConceptos, CompanyText(), *DataSet);
}

void TDtmNmRDesp::frxDesprendibleGetValue(const QString& VarName, Variant& Value) {
    // Names not listed here leave Value as it came.
    if (VarName == u"gStFecha"_s)
        Value = TSlipScript::Periodo(gDtFechaInicial, gDtFechaFinal);
    else if (VarName == u"gBoNoSal"_s)
        Value = Marcado(u"ChckBNoSal"_s);
    else if (VarName == u"gBoPorHoja"_s)
        Value = Marcado(u"CBUnoPorHoja"_s);
}

// This and the next three handlers share one FScript, each passing it the report being printed.
void TDtmNmRDesp::Page1OnBeforePrint(QObject*) { FScript.Page1OnBeforePrint(*frxDesprendible); }

void TDtmNmRDesp::MasterData1OnBeforePrint(QObject*) { FScript.MasterData1OnBeforePrint(*frxDesprendible); }

void TDtmNmRDesp::DetailData1OnBeforePrint(QObject*) { FScript.DetailData1OnBeforePrint(*frxDesprendible); }

void TDtmNmRDesp::GroupFooter1OnBeforePrint(QObject*) { FScript.GroupFooter1OnBeforePrint(*frxDesprendible); }
