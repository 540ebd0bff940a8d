/*
 * Builds the search query behind a query-by-example button and reopens the bound dataset with it.
 * The dataset's command text is taken once as the base SQL, and each search is rebuilt from that
 * copy, so conditions of earlier searches do not pile up. An analysis of the FROM text yields the
 * main table or alias and the join flags, which later decide how columns are qualified. A press
 * refreshes the offered fields, shows the dialog, then takes the plain path or, when extra
 * contract or employee filters are set, the joining path. Both end in the same open step, which
 * reports database errors with the failing SQL.
 */
#include "framework/controls/VDBQBE.h"

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

const TClassRegistration<TVSDBQbe> Registration;

// The columns the extra filters apply to, in the filters' order.
const QStringList ColumnasFiltro = {
    u"COD_CARG"_s, u"COD_CCOS"_s, u"COD_CENP"_s, u"COD_AREA"_s, u"COD_GPRO"_s, u"COD_TNOM"_s, u"TIP_CONT"_s,
    u"TIP_SALA"_s, u"FOR_PAGO"_s, u"COD_ARBO"_s, u"IDE_ARBO"_s, u"COD_NIV1"_s, u"COD_NIV2"_s, u"COD_NIV3"_s,
    u"COD_NIV4"_s, u"COD_NIV5"_s, u"COD_NIV6"_s, u"COD_NIV7"_s, u"RMT_NIVE"_s, u"FEC_INGR"_s, u"NOM_EMPL"_s,
    u"APE_EMPL"_s, u"TIP_DOCU"_s, u"COD_INTE"_s, u"SEX_EMPL"_s, u"NAC_IONA"_s, u"FEC_NACI"_s, u"EST_CIVI"_s,
};

// Filter columns compared as text, without regard to case.
const QStringList ColumnasTexto = {u"COD_CARG"_s, u"TIP_CONT"_s, u"TIP_SALA"_s, u"FOR_PAGO"_s,
                                   u"IDE_ARBO"_s, u"NOM_EMPL"_s, u"APE_EMPL"_s, u"TIP_DOCU"_s,
                                   u"COD_INTE"_s, u"SEX_EMPL"_s, u"NAC_IONA"_s, u"EST_CIVI"_s};

// Compared with the upper-cased field name, so entries must be in upper case.
const QStringList CamposAuditoria = {u"ACT_USUA"_s, u"ACT_HORA"_s, u"ACT_ESTA"_s};

// NUL, line feed, carriage return and space separate words; a tab does not.
bool EsBlanco(QChar C) {
    return C == QChar(0) || C == u'\n' || C == u'\r' || C == u' ';
}

// The comma-separated items of Text after its first blank (the keyword); each keeps its last word.
QStringList UltimasPalabras(const QString& Text) {
    // Example: "SELECT E.COD_EMPL, C.NRO_CONT CONTRATO " gives "E.COD_EMPL" and "CONTRATO",
    // because an alias replaces the expression before it.
    QStringList items;
    QString item;
    bool pasoClave = false, tras = false;
    for (const QChar c : Text) {
        if (!pasoClave) {
            pasoClave = EsBlanco(c);
            tras = pasoClave;
            continue;
        }
        if (c == u',') {
            items.append(item);
            item.clear();
            tras = false;
        } else if (EsBlanco(c)) {
            tras = true;
        } else {
            // A blank only marks that a word ended; the word is dropped when another one starts,
            // so trailing blanks before a comma do not lose it.
            if (tras && !item.isEmpty()) item.clear();
            item += c;
            tras = false;
        }
    }
    if (!item.isEmpty()) items.append(item);
    return items;
}

// Types not listed, floating-point numbers among them, fall to "I".
QString TipoCampo(TFieldType Type) {
    switch (Type) {
        case ftString:
            return u"S"_s;
        case ftDate:
        case ftDateTime:
            return u"D"_s;
        case ftMemo:
            return u"M"_s;
        default:
            return u"I"_s;
    }
}

// Where the text keeps a previous expression: the name, or at most 8 characters after its dot.
QString ClaveCampo(const QString& Nombre) {
    const int punto = Nombre.indexOf(u'.');
    return (punto < 0 ? Nombre : Nombre.mid(punto + 1, 8)).trimmed().toUpper();
}

// Turns one filter value into a condition that starts with " AND", or into nothing when the value
// is empty. The text columns are tested first, so a code such as 01 is still compared with LIKE
// there.
QString CondicionFiltro(const QString& Tabla, const QString& Columna, const QString& Valor) {
    if (Valor.isEmpty()) return {};
    const QString campo = Tabla + u"."_s + Columna;
    if (ColumnasTexto.contains(Columna))
        return u" AND (UPPER ("_s + campo + u") LIKE UPPER ("_s + QuotedStr(Valor) + u"))"_s;
    // A value that does not start with a digit is taken as operator and operand: ">= 5" on
    // COD_NIV1 gives " AND (NM_CONTR.COD_NIV1 >= 5)", while a plain 5 gives "=5".
    if (!Valor.at(0).isDigit()) return u" AND ("_s + campo + u" "_s + Valor + u")"_s;
    if (Columna == u"FEC_INGR"_s) return u" AND ("_s + campo + u"='"_s + Valor + u"')"_s;
    return u" AND ("_s + campo + u"="_s + Valor + u")"_s;
}

// Covers the half-open range from Desde up to but not including Hasta. Filtros and ColumnasFiltro
// share their index, so a new filter must take the same place in both.
QString Condiciones(const QString& Tabla, const TFiltrosQBE& Filtros, int Desde, int Hasta) {
    QString texto;
    for (int i = Desde; i < Hasta; ++i) texto += CondicionFiltro(Tabla, ColumnasFiltro.at(i), Filtros[i]);
    return texto;
}

// Decides whether an extra table has to be joined at all; values made only of blanks do not count.
bool AlgunFiltro(const TFiltrosQBE& Filtros, int Desde, int Hasta) {
    for (int i = Desde; i < Hasta; ++i)
        if (!Filtros[i].trimmed().isEmpty()) return true;
    return false;
}

const QRegularExpression Blancos(u"[\\x00\\n\\r ]+"_s);

// The first table of a FROM text, for a base SQL whose analysis found none.
QString PrimeraTabla(const QString& From) {
    // Word 0 is FROM itself, so "FROM NM_CONTR C, BI_EMPLE E" gives "NM_CONTR".
    const QStringList palabras =
        From.section(u',', 0, 0).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    return palabras.size() > 1 ? palabras.at(1) : QString();
}

}  // namespace

TVSDBQbe::TVSDBQbe(TComponent* AOwner) : TSpeedButton(AOwner), FCamposExcluir(new TStringList(this)) {
    RegisterEvent(u"OnSetupParametros"_s, OnSetupParametros);
    SetHeight(28);
    SetWidth(28);
    SetFlat(true);
    Glyph()->LoadFromResourceName(u"QBE"_s);
    SetNumGlyphs(2);
    SetHint(u"Query By Example"_s);
    SetShowHint(true);
    SetParentShowHint(true);
}

TVSDBQbe::~TVSDBQbe() = default;

// Does not take the new dataset's SQL: the base text and its analysis stay as they were until
// Inicializar runs again.
void TVSDBQbe::SetDataSet(TDataSet* Value) {
    if (FDataSet != Value) FDataSet = Value;
}

void TVSDBQbe::SetExcluirCampos(TStrings* Value) {
    FCamposExcluir->Assign(Value);
}

// Empty when there is no dataset or it is not a client dataset; the setter then does nothing.
QString TVSDBQbe::CommandText() const {
    const auto* cliente = qobject_cast<TClientDataSet*>(FDataSet.data());
    return cliente ? cliente->CommandText() : QString();
}

void TVSDBQbe::SetCommandText(const QString& Value) {
    if (auto* cliente = qobject_cast<TClientDataSet*>(FDataSet.data())) cliente->SetCommandText(Value);
}

// The join and alias flags must be lowered before the analysis, which only ever raises them.
void TVSDBQbe::Inicializar(bool Auditor) {
    FRegistros.clear();
    gArCampos.clear();
    gSiCantCampos = 0;
    FAuditor = Auditor;
    FExJoin = false;
    FExAlias = false;
    PrepararSQL();
    TomarSQL();
    FInicializo = true;
}

// With Refrescar on, the analysis waits until a query is written, where it is repeated on the base
// SQL each time.
void TVSDBQbe::PrepararSQL() {
    if (!FRefrescar) AnalizarSQL();
}

void TVSDBQbe::TomarSQL() {
    if (qobject_cast<TClientDataSet*>(FDataSet.data())) {
        // The lines stay as the form wrote them, each ending in CR LF.
        QString texto = CommandText();
        // All line ends become LF and one final LF is cut, so the join below neither doubles a CR
        // nor adds an empty last line. An empty command text still yields a lone CR LF.
        texto.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        if (texto.endsWith(u'\n')) texto.chop(1);
        FSQLOrig = texto.split(u'\n').join(u"\r\n"_s) + u"\r\n"_s;
    }
}

// Reads the command text, so the base SQL must be in the dataset when this runs. "SELECT * FROM
// BI_EMPLE E, NM_CONTR C WHERE ..." sets both table flags, the join flag and the alias flag, and
// GStTabEmpr becomes "E"; with "FROM BI_EMPLE" alone it is the table name. Only a comma marks a
// join.
void TVSDBQbe::AnalizarSQL() {
    GStTabEmpr.clear();
    const QString sql = CommandText();
    QString from = sql.mid(qMax(0, sql.indexOf(u"FROM"_s, 0, Qt::CaseInsensitive)));
    const int where = from.indexOf(u"WHERE"_s, 0, Qt::CaseInsensitive);
    if (where >= 0) from.truncate(where);
    const QString mayusculas = from.toUpper();
    FBoBiEmple = mayusculas.contains(u"BI_EMPLE"_s);
    FBoNmContr = mayusculas.contains(u"NM_CONTR"_s);
    if (from.contains(u',')) FExJoin = true;
    // The first table entry's words: a second word is its alias.
    const QStringList palabras = from.section(u',', 0, 0).split(Blancos, Qt::SkipEmptyParts);
    if (palabras.size() > 1) GStTabEmpr = palabras.last();
    if (palabras.size() > 2) FExAlias = true;
    if (FExJoin) AnalizarSelect(sql.left(qMax(0, sql.indexOf(u"FROM"_s, 0, Qt::CaseInsensitive))));
}

void TVSDBQbe::AnalizarSelect(const QString& Select) {
    FCampos.clear();
    for (const QString& item : UltimasPalabras(Select))
        if (!item.contains(u"DISTINCT"_s, Qt::CaseInsensitive)) FCampos.append(item);
}

void TVSDBQbe::CargarCampos() {
    // CAS_CONT follows its visibility: it leaves the exclusion list while the field exists and is
    // visible, and is put there otherwise.
    const TField* casCont = FDataSet ? FDataSet->FindField(u"CAS_CONT"_s) : nullptr;
    const int excluido = FCamposExcluir->IndexOf(u"CAS_CONT"_s);
    if (casCont && casCont->Visible()) {
        if (excluido >= 0) FCamposExcluir->Delete(excluido);
    } else if (excluido < 0) {
        FCamposExcluir->Add(u"CAS_CONT"_s);
    }
    // The typed expressions must be copied out first, since clearing FRegistros destroys the
    // records that gArCampos points to.
    QHash<QString, TValorCampo> previos;
    for (const TArCampos* campo : gArCampos)
        if (!campo->lStValoCampo.trimmed().isEmpty())
            previos.insert(ClaveCampo(campo->lStNombCampo), TValorCampo{campo->lStValoCampo.trimmed()});
    FRegistros.clear();
    gArCampos.clear();
    if (FDataSet) {
        const QList<TField*>& fields = FDataSet->Fields();
        for (int i = 0; i < fields.size(); ++i) {
            const TField* field = fields.at(i);
            if (!Ofrecer(field)) continue;
            auto campo = std::make_unique<TArCampos>();
            if (FExJoin) {
                // The index counts the dataset's fields, including those not offered, so that it
                // lines up with the select list.
                campo->lStNombCampo = ItemSelect(field->FieldName(), i);
            } else {
                campo->lStNombCampo =
                    FExAlias ? GStTabEmpr + u"."_s + field->FieldName() : field->FieldName();
            }
            campo->lStTipoCampo = TipoCampo(field->DataType());
            campo->lStValoCampo = previos.value(field->FieldName().toUpper()).VAL_CAMP;
            campo->lStDescCampo = field->DisplayLabel();
            gArCampos.append(campo.get());
            // Moving the unique_ptr leaves the record at its address, so the pointer just added to
            // gArCampos stays valid even when the vector grows.
            FRegistros.push_back(std::move(campo));
        }
    }
    gSiCantCampos = qint16(gArCampos.size());
}

// Compares the text after the last dot, so "E.COD_EMPL" serves the field COD_EMPL. The position is
// the fallback, and one beyond the select list raises EListError.
QString TVSDBQbe::ItemSelect(const QString& Campo, int Posicion) const {
    for (const QString& item : FCampos)
        if (item.section(u'.', -1).compare(Campo, Qt::CaseInsensitive) == 0) return item;
    if (Posicion >= FCampos.size()) throw EListError(u"List index out of bounds (%1)"_s.arg(Posicion));
    return FCampos.at(Posicion);
}

// COD_EMPR is offered only with Refrescar on, and the audit columns only after Inicializar(true).
// Field must not be null.
bool TVSDBQbe::Ofrecer(const TField* Field) const {
    const QString nombre = Field->FieldName().toUpper();
    return (nombre != u"COD_EMPR"_s || FRefrescar) && !Field->Calculated() && !Field->Lookup() &&
           Field->ClassName().trimmed().toUpper() != u"TBLOBFIELD"_s && Field->Visible() &&
           nombre != u"ADJ_GUID"_s && FCamposExcluir->IndexOf(Field->FieldName().trimmed()) < 0 &&
           (FAuditor || !CamposAuditoria.contains(nombre));
}

void TVSDBQbe::Click() {
    // The inherited click runs the form's OnClick first, so a handler can still set the company or
    // the dataset for this search.
    TSpeedButton::Click();
    if (!FInicializo) {
        PrepararSQL();
        TomarSQL();
        FInicializo = true;
    }
    // 1 only when nothing ahead of the dialog's conditions writes WHERE: no company is selected,
    // and Tag is 0, the value for a base SQL without a WHERE of its own.
    const qint16 clausulaWhere = !TieneEmpresa() && Tag() == 0 ? 1 : 0;
    FStTabla = GStTabEmpr;
    std::unique_ptr<TVQBE> dialogo(CreateForm<TVQBE>(Owner()));
    CargarCampos();
    QString sql;
    if (!dialogo->FboGn_LlamarQBE(FBoBiEmple, FBoNmContr, FPermiteFiltro, FStTabla, FBoFiltroAdicionalContr,
                                  FBoFiltroAdicionalEmple, FFiltros, FStValorIndicador, 255, gArCampos,
                                  gSiCantCampos, clausulaWhere, sql, FRestringir, FPregTodo, FFormatoFecha))
        return;
    // The dialog call receives these same members, so the path is chosen only after it returns.
    if (FBoFiltroAdicionalContr || FBoFiltroAdicionalEmple || !FStValorIndicador.isEmpty())
        VqueryJoin(sql);
    else
        Vquery(sql);
}

// A blank code and "0" both mean that no company is selected.
bool TVSDBQbe::TieneEmpresa() const {
    const QString codigo = FCodEmpr.trimmed();
    return !codigo.isEmpty() && codigo != u"0"_s;
}

// With company 5, alias E and Tag 0 the result is " WHERE E.COD_EMPR = 5"; another Tag gives "
// AND" in place of " WHERE". Check TieneEmpresa first, because an empty code leaves the comparison
// without a value.
QString TVSDBQbe::CondicionEmpresa() const {
    const QString conectivo = Tag() != 0 ? u" AND "_s : u" WHERE "_s;
    const QString columna = FExJoin || FExAlias ? GStTabEmpr + u".COD_EMPR = "_s : u"COD_EMPR = "_s;
    return (conectivo + columna + FCodEmpr).toUpper();
}

bool TVSDBQbe::SinConsultaBase() const {
    // Trimmed because TomarSQL stores a CR LF even for an empty text. Datasets of other kinds
    // answer false and are simply reopened.
    return qobject_cast<TClientDataSet*>(FDataSet.data()) && Trim(FSQLOrig).isEmpty();
}

void TVSDBQbe::AsignarConsulta(const QString& pStConsulta) {
    if (FDataSet) FDataSet->Close();
    // A client dataset without a base SQL has nothing to select from: the form has not written it yet.
    if (SinConsultaBase()) return;
    SetCommandText(QString());
    SetCommandText(FSQLOrig);
    // Must follow the assignment of the base SQL, which it reads, and precede the company's
    // condition, which uses the alias it finds.
    if (FRefrescar) AnalizarSQL();
    if (TieneEmpresa()) SetCommandText(Trim(CommandText()) + CondicionEmpresa());
    // The handler sees the base SQL with the company's condition but without the dialog's part.
    // The text is read back afterwards, so its changes are kept.
    OnSetupParametros();
    // No blank is put between the two parts, so pStConsulta must bring its own.
    SetCommandText(Trim(CommandText()) + pStConsulta);
}

void TVSDBQbe::Vquery(const QString& pStConsulta) {
    AsignarConsulta(pStConsulta);
    // AsignarConsulta returns silently without a base SQL, and the dataset then stays closed.
    if (!SinConsultaBase()) Abrir();
}

// Looks at the offered fields, not the dataset, so an excluded or hidden NRO_CONT counts as
// absent; CargarCampos must have run before.
bool TVSDBQbe::TieneNumeroContrato() const {
    for (const TArCampos* campo : gArCampos)
        if (campo->lStNombCampo.toUpper().contains(u"NRO_CONT"_s)) return true;
    return false;
}

void TVSDBQbe::VqueryJoin(const QString& pStConsulta) {
    // Read before closing: a closed dataset has dropped its fields.
    const bool campoEmpresa = FDataSet && FDataSet->FindField(u"COD_EMPR"_s);
    if (FDataSet) FDataSet->Close();
    if (SinConsultaBase()) return;
    SetCommandText(QString());
    QString from = Trim(FSQLOrig.mid(qMax(0, FSQLOrig.indexOf(u"FROM"_s, 0, Qt::CaseInsensitive))));
    QString condiciones;
    if (FRefrescar) {
        // The base SQL is put back only for the analysis to read, then cleared again.
        SetCommandText(FSQLOrig);
        AnalizarSQL();
        SetCommandText(QString());
    }
    const bool empresa = TieneEmpresa();
    const QString conectivo = Tag() == 0 ? u" WHERE "_s : u" AND "_s;
    // Without a company this is just the connective and the first join condition follows it
    // directly; with one it already holds a condition.
    const QString prefijo = !empresa     ? conectivo
                            : Tag() == 0 ? (conectivo + GStTabEmpr + u".COD_EMPR ="_s + FCodEmpr).toUpper()
                                         : (conectivo + GStTabEmpr + u".COD_EMPR = "_s + FCodEmpr).toUpper();
    const QString tablaJoin = GStTabEmpr.trimmed().isEmpty() ? PrimeraTabla(from) : GStTabEmpr;
    if ((FBoFiltroAdicionalContr && AlgunFiltro(FFiltros, 0, TFiltrosQBE::Contrato)) ||
        !FStValorIndicador.isEmpty()) {
        if (!from.toUpper().contains(u"NM_CONTR"_s)) from += u", NM_CONTR"_s;
        if (empresa) condiciones += u" AND "_s;
        condiciones += u" "_s + tablaJoin + u".COD_EMPR = NM_CONTR.COD_EMPR AND"_s;
        // With a contract number each row meets its own contract. Without it the match is by
        // employee alone and can repeat an employee once per contract, which is why the last step
        // then goes through a DISTINCT subquery.
        if (TieneNumeroContrato())
            condiciones += u" "_s + tablaJoin + u".COD_EMPL = NM_CONTR.COD_EMPL AND"_s + u" "_s + tablaJoin +
                           u".NRO_CONT = NM_CONTR.NRO_CONT"_s;
        else
            condiciones += u" "_s + tablaJoin + u".COD_EMPL = NM_CONTR.COD_EMPL"_s;
        condiciones += Condiciones(u"NM_CONTR"_s, FFiltros, 0, TFiltrosQBE::Contrato);
        if (!FStValorIndicador.isEmpty()) {
            QStringList letras;
            // The letters come out in this fixed order, whatever order the indicator has: "PA"
            // gives in ('A','P').
            for (const QChar letra : u"AIPJB"_s)
                if (FStValorIndicador.contains(letra)) letras.append(QuotedStr(QString(letra)));
            condiciones += u" AND NM_CONTR.IND_ACTI in ("_s + letras.join(u',') + u")"_s;
        }
    }
    if (FBoFiltroAdicionalEmple && AlgunFiltro(FFiltros, TFiltrosQBE::Contrato, TFiltrosQBE::Cantidad)) {
        if (!from.toUpper().contains(u"BI_EMPLE"_s)) from += u", BI_EMPLE"_s;
        if (empresa) condiciones += u" AND "_s;
        // The company columns are matched only if the dataset had COD_EMPR while it was still
        // open.
        if (empresa && campoEmpresa)
            condiciones += u" "_s + tablaJoin + u".COD_EMPR = BI_EMPLE.COD_EMPR AND"_s;
        condiciones += u" "_s + tablaJoin + u".COD_EMPL = BI_EMPLE.COD_EMPL"_s;
        condiciones += Condiciones(u"BI_EMPLE"_s, FFiltros, TFiltrosQBE::Contrato, TFiltrosQBE::Cantidad);
    }
    if (TieneNumeroContrato()) {
        SetCommandText(u"SELECT "_s + tablaJoin + u".*"_s + u" "_s + from + u" "_s + prefijo + u" "_s +
                       condiciones);
        OnSetupParametros();
        SetCommandText(Trim(CommandText()) + u" "_s + pStConsulta);
    } else {
        SetCommandText(u"SELECT DISTINCT "_s + tablaJoin + u".COD_EMPL"_s + u" "_s + from + u" "_s + prefijo +
                       u" "_s + condiciones);
        // The handler runs while the command text is only the inner query, before it is wrapped.
        OnSetupParametros();
        const QString interna = u"( "_s + Trim(CommandText()) + u")"_s;
        // Takes the first blank and the eight characters after it: "FROM BI_EMPLE E" gives
        // "BI_EMPLE". It relies on a single blank after FROM and on table names of eight
        // characters.
        const QString principal = Trim(from.mid(qMax(0, from.indexOf(u' ')), 9));
        SetCommandText(u"SELECT "_s + tablaJoin + u".* "_s + u" "_s + u"FROM "_s + principal + u" "_s +
                       tablaJoin + u" "_s + prefijo + u" "_s + u" AND "_s + tablaJoin + u".COD_EMPL IN "_s +
                       interna + u" "_s + pStConsulta);
    }
    Abrir();
}

// A database error is kept in FMensajeError together with the full command text and thrown again
// as a plain Exception, so callers that catch only EDatabaseError will not see it. A later
// successful open does not clear the message.
void TVSDBQbe::Abrir() {
    if (!FDataSet) return;
    try {
        FDataSet->Open();
    } catch (const EDatabaseError& E) {
        FMensajeError = E.Message() + u"\r"_s + u"Criterio de Busqueda :"_s + u"\r"_s + CommandText();
        throw Exception(FMensajeError);
    }
}
