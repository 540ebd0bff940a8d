/*
 * Runs a query-by-example dialog and turns what the user typed into SQL conditions and an order by
 * clause. FboGn_LlamarQBE stores the caller's settings, EjecutarQBE fills the grids and shows the
 * form, and an accepted dialog passes through RecogerFiltros and AsignarSQL to ConstruirSQLQBE,
 * which builds the text without touching the form. Column 1 of each grid holds the editable
 * expressions, so the handlers for dates, operators, clearing and saved queries all meet there.
 * Saved queries are INI files in a folder per owner class, counted in FConsultas and listed in the
 * list view.
 */
#include "framework/controls/UGNDLG.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RegularExpressions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <QCursor>

#include <array>

using namespace Qt::StringLiterals;
using namespace vcl;

// Both flags are set again on each call of FboGn_LlamarQBE and read by FormClose, which decides
// from them whether an accepted dialog may close.
bool gBoRestringir = false;
bool gBoPregTodo = true;
TVQBE* VQBE = nullptr;

namespace {

const TClassRegistration<TVQBE> Registration(u":/framework/controls/UGNDLG.vfm"_s);

const QString PatronExpr = u"\\bexpr\\b\\s*\\(.*\\)$"_s;
const QString PatronOperador = u"^\\s*(?:in|=|<>)+\\s*.*$"_s;
const QString HintGrilla = u"Indique aquí las condiciones o filtros para realizar la consulta"_s;

// Columns of the condition grid.
constexpr int ColDescripcion = 0, ColExpresion = 1, ColTipo = 2, ColCampo = 3;

// Leaves out goEditing on purpose: FijarEdicion adds it for the columns the user may write in.
const TGridOptions OpcionesBase = TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine
                                               | goRowMoving | goColMoving);

// The order has to follow the member table in TFiltrosQBE::operator[]: caption i labels row i + 1,
// and the value of that row goes to filter i.
const std::array<QString, TFiltrosQBE::Contrato> CaptionsContrato{
    u"Cargo"_s, u"Centro de Costo"_s, u"Centro de Trabajo"_s, u"Area de Riesgo"_s, u"Grupo de Prototipos"_s,
    u"Clase de Nómina"_s, u"Tipo de Contrato"_s, u"Tipo de Salario"_s, u"Forma de Pago"_s, u"Arbol"_s,
    u"Identificador de Arbol"_s, u"Código Nivel 1"_s, u"Código Nivel 2"_s, u"Código Nivel 3"_s,
    u"Código Nivel 4"_s, u"Código Nivel 5"_s, u"Código Nivel 6"_s, u"Código Nivel 7"_s, u"Dependencia"_s,
    u"Fecha de Contrato"_s,
};
const std::array<QString, TFiltrosQBE::Cantidad - TFiltrosQBE::Contrato> CaptionsEmpleado{
    u"Nombres"_s, u"Apellidos"_s, u"Tipo de Documento"_s, u"Código Interno"_s,
    u"Sexo"_s,    u"Nacionalidad"_s, u"Fecha de Nacimiento"_s, u"Estado Civil"_s,
};

// The guard: a condition holding any of these words is never written.
const QStringList PalabrasVetadas{u"SELECT"_s, u"INSERT"_s, u"DELETE"_s, u"UPDATE"_s, u"CREATE"_s,
                                  u"ALTER"_s,  u"MODIFY"_s, u"DROP"_s,   u"ORDER"_s,  u"GRANT"_s};

// Compares in upper case and finds the word inside longer ones too, so a value such as "Border"
// drops its row because it contains ORDER.
bool TienePalabraVetada(const QString& Valor) {
    const QString upper = UpperCase(Valor);
    return std::any_of(PalabrasVetadas.begin(), PalabrasVetadas.end(),
                       [&](const QString& palabra) { return upper.contains(palabra); });
}

// A date pattern only partly replaced by a date: the separator still stands next to a letter.
bool TienePatronFecha(const QString& Valor) {
    const QString upper = UpperCase(Valor);
    const QChar separador = FormatSettings().DateSeparator;
    for (const QChar letra : {u'Y', u'M', u'D'})
        if (upper.contains(QString(separador) + letra) || upper.contains(QString(letra) + separador))
            return true;
    return false;
}

bool EmpiezaConDigito(const QString& Texto) {
    return !Texto.isEmpty() && Texto.front() >= u'0' && Texto.front() <= u'9';
}

bool EsNumero(const QString& Valor) {
    double numero = 0;
    return TryStrToFloat(Valor, numero);
}

// Rows that yield nothing, before any connector is written for them.
bool FilaDescartada(const TFilaQBE& Fila, const QString& Tipo, const QString& FormatoSesion) {
    const QString& v = Fila.Valor;
    const QString t = Trim(v);
    if (TienePalabraVetada(v) || v.isEmpty() || SameText(v, FormatoSesion))
        return true;
    if (Tipo == u"D" && TienePatronFecha(v))
        return true;
    // Two quotes in a row drop a text value unless the word expr occurs in it. Blanks alone do not
    // drop a text row, unlike the last case below.
    if (Tipo == u"S")
        return v.contains(u"''"_s) && !UpperCase(v).contains(u"EXPR"_s);
    // Condicion writes an M value either with NULL or as a quoted like pattern, so a list starting
    // with "in " has no form there and is dropped. NULL and expr values are exempt.
    if (Tipo == u"M")
        return !v.contains(u"NULL"_s) && !RegExMatch(t, PatronExpr) && UpperCase(t).startsWith(u"IN "_s);
    return t.isEmpty();
}

// The condition of one row, without its connector.
QString Condicion(const TFilaQBE& Fila, const QString& Tipo, const QString& Prefijo) {
    const QString& v = Fila.Valor;
    const QString t = Trim(v);
    // An expr value replaces the whole condition and the row's field is not used: "expr (A > B)"
    // becomes "(A > B)". Whatever field names it needs must stand inside the parentheses.
    if (RegExMatch(t, PatronExpr))
        return RegExReplaceAll(t, u"\\bexpr\\b\\s*"_s, QString());
    // A field that already carries a qualifier keeps it; others get the table prefix.
    const QString F = Fila.Campo.contains(u'.') ? Fila.Campo : Prefijo + Fila.Campo;
    if (Tipo == u"S") {
        if (v.contains(u"NULL"_s))
            return u"(UPPER("_s + F + u") "_s + v + u")"_s;
        if (RegExMatch(t, PatronOperador))
            return u"("_s + F + u" "_s + v + u")"_s;
        // A number in a text column is compared exactly, but still quoted: 123 gives (F = '123').
        if (EsNumero(v))
            return u"("_s + F + u" = "_s + QuotedStr(v) + u")"_s;
        // Upper case on both sides makes the match ignore case. No wildcards are added, so "gar%"
        // finds names that begin with gar and "gar" only the exact word.
        return u"(UPPER("_s + F + u") like UPPER("_s + QuotedStr(v) + u"))"_s;
    }
    if (Tipo == u"M")
        return v.contains(u"NULL"_s) ? u"("_s + F + u" "_s + v + u")"_s
                                     : u"("_s + F + u" like "_s + QuotedStr(v) + u")"_s;
    // A value that starts with a digit has no operator, so equality is supplied: 25 gives (F=25),
    // and a date such as 15/03/2024 is quoted. Other values bring their own operator, as "> 10"
    // does, and follow the field unchanged.
    if (EmpiezaConDigito(t))
        return Tipo == u"D" ? u"("_s + F + u" = "_s + QuotedStr(t) + u")"_s : u"("_s + F + u"="_s + t + u")"_s;
    return u"("_s + F + u" "_s + t + u")"_s;
}

// Only items with a direction mark that name an offered field are taken; commas stand between
// taken items only, and no clause is written when none is taken.
QString Ordenamiento(const QList<TFilaQBE>& Filas, const QStringList& Orden, const QString& Prefijo) {
    QStringList taken;
    for (const QString& item : Orden) {
        QString nombre, sufijo;
        if (item.contains(u"- ASC"_s)) {
            // The mark " - ASC" is six characters and " - DESC" seven, so "COD_EMPL - ASC" leaves
            // COD_EMPL. The minimum covers an item that lacks the leading blank and is shorter
            // than the cut.
            nombre = item.chopped(std::min<qsizetype>(6, item.size()));
            sufijo = u" ASC"_s;
        } else if (item.contains(u"- DESC"_s)) {
            nombre = item.chopped(std::min<qsizetype>(7, item.size()));
            sufijo = u" DESC"_s;
        } else {
            continue;
        }
        // The name is compared with the fields of all rows, including those without a condition,
        // so a field can be sorted by without being filtered.
        const bool ofrecido = std::any_of(Filas.begin(), Filas.end(),
                                          [&](const TFilaQBE& fila) { return SameText(fila.Campo, nombre); });
        if (ofrecido)
            taken.append((nombre.contains(u'.') ? nombre : Prefijo + nombre) + sufijo);
    }
    return taken.isEmpty() ? QString() : u" order by "_s + taken.join(u',');
}

}  // namespace

// Depends only on its arguments and the global date separator. The result starts with a blank and
// is meant to be appended to a statement; with no usable row and no order item it is empty.
QString ConstruirSQLQBE(const QList<TFilaQBE>& Filas, const QStringList& Orden, int ClausulaWhere,
                        const QString& Tabla, const QString& FormatoSesion) {
    const QString tabla = Trim(Tabla);
    // An empty table or a lone "." means no prefix. A name that already contains a dot is used as
    // it is, otherwise one is added: CONTRATOS gives "CONTRATOS.".
    const QString prefijo = tabla.isEmpty() || tabla == u"." ? QString()
                            : Tabla.contains(u'.')            ? Tabla
                                                              : Tabla + u'.';
    QString texto;
    bool escrita = false;
    for (const TFilaQBE& fila : Filas) {
        // Any type other than S, M or D is treated as I, whose values are written without quotes.
        const QString tipo = fila.Tipo == u"S" || fila.Tipo == u"M" || fila.Tipo == u"D" ? fila.Tipo : u"I"_s;
        if (FilaDescartada(fila, tipo, FormatoSesion))
            continue;
        // Only with 1 does the first written condition open the where clause. With other values
        // even the first starts with "and", so the caller's statement must already have a where.
        if (ClausulaWhere == 1 && !escrita)
            texto += u" where  "_s;
        else
            texto += u" and "_s;
        escrita = true;
        texto += Condicion(fila, tipo, prefijo);
    }
    return texto + Ordenamiento(Filas, Orden, prefijo);
}

QString& TFiltrosQBE::operator[](int Index) {
    // Reuses the const lookup. Casting the const away is valid here because this overload is only
    // reached through a non-const object.
    return const_cast<QString&>(std::as_const(*this)[Index]);
}

const QString& TFiltrosQBE::operator[](int Index) const {
    // Position is the contract: indexes below Contrato belong to the contract grid and the rest to
    // the employee grid. Inserting a member means moving the captions with it.
    static constexpr std::array<QString TFiltrosQBE::*, Cantidad> campos{
        &TFiltrosQBE::gStCodCarg, &TFiltrosQBE::gStCodCcos, &TFiltrosQBE::gStCodCenp, &TFiltrosQBE::gStCodArea,
        &TFiltrosQBE::gStCodGpro, &TFiltrosQBE::gStCodTnom, &TFiltrosQBE::gStTipCont, &TFiltrosQBE::gStTipSala,
        &TFiltrosQBE::gStForPago, &TFiltrosQBE::gStCodArbo, &TFiltrosQBE::gStIdeArbo, &TFiltrosQBE::gStCodNiv1,
        &TFiltrosQBE::gStCodNiv2, &TFiltrosQBE::gStCodNiv3, &TFiltrosQBE::gStCodNiv4, &TFiltrosQBE::gStCodNiv5,
        &TFiltrosQBE::gStCodNiv6, &TFiltrosQBE::gStCodNiv7, &TFiltrosQBE::gStRmtNive, &TFiltrosQBE::gStFecCont,
        &TFiltrosQBE::gStNomEmpl, &TFiltrosQBE::gStApeEmpl, &TFiltrosQBE::gStTipDocu, &TFiltrosQBE::gStCodInte,
        &TFiltrosQBE::gStSexEmpl, &TFiltrosQBE::gStNaciona, &TFiltrosQBE::gStFecNaci, &TFiltrosQBE::gStEstCivi,
    };
    // An index out of range throws std::out_of_range; a negative one becomes a huge unsigned
    // number and throws as well.
    return this->*campos.at(std::size_t(Index));
}

// SQL is appended to, not replaced. On a cancel the function returns false, appends nothing, and
// leaves the indicator, the filter flags and the filters of the caller as they were.
bool TVQBE::FboGn_LlamarQBE(bool BiEmple, bool NmContr, bool PermiteFiltro, const QString& Tabla,
                            bool& FiltroAdicionalContr, bool& FiltroAdicionalEmple, TFiltrosQBE& Filtros,
                            QString& ValorIndicador, int CapacidadIndicador, QList<TArCampos*>& Nombres,
                            qint16 CantCampos, qint16 ClausulaWhere, QString& SQL, bool Restringir, bool PregTodo,
                            const QString& FormatoFecha) {
    FBoNmContr = NmContr;
    FBoBiEmple = BiEmple;
    // The owner's class name selects the folder of saved queries, so it has to be set before
    // SetupConsultas reads that folder.
    FNameOwner = Owner() ? QString::fromLatin1(Owner()->metaObject()->className()) : QString();
    gBoRestringir = Restringir;
    // The caller's choice is not honoured: every call asks before selecting all records.
    Q_UNUSED(PregTodo);
    gBoPregTodo = true;

    // Outlives the dialog; the format settings are never refreshed from the system here.
    FStFormatoFecha = FormatoFecha;
    if (!Trim(FormatoFecha).isEmpty() && FormatoFecha != FormatSettings().ShortDateFormat)
        FormatSettings().ShortDateFormat = FormatoFecha;
    SetupConsultas();

    gBoPermiteFiltros = PermiteFiltro;
    gStValorIndicador = ValorIndicador.left(255);
    gBoFiltroAdicionalContr = FiltroAdicionalContr;
    gBoFiltroAdicionalEmple = FiltroAdicionalEmple;
    FFiltros = Filtros;

    // With several tables in the list no single prefix would fit, so fields stay unqualified. With
    // one table the prefix is used only if some field name contains COD_EMPL.
    if (Tabla.contains(u','))
        gStTabla.clear();
    else
        gStTabla = TieneCampoEmpleado(Nombres) ? (Tabla + u'.').left(255) : QString();

    QString texto;
    const bool aceptado = EjecutarQBE(Nombres, CantCampos, ClausulaWhere, texto);
    SQL += texto;
    if (aceptado) {
        // The maximum keeps a negative capacity from reaching left, which would then return the
        // whole string.
        ValorIndicador = gStValorIndicador.left(std::max(CapacidadIndicador, 0));
        FiltroAdicionalContr = gBoFiltroAdicionalContr;
        FiltroAdicionalEmple = gBoFiltroAdicionalEmple;
        Filtros = FFiltros;
    }
    return aceptado;
}

bool TVQBE::TieneCampoEmpleado(const QList<TArCampos*>& Nombres) const {
    return std::any_of(Nombres.begin(), Nombres.end(),
                       [](const TArCampos* campo) { return UpperCase(campo->lStNombCampo).contains(u"COD_EMPL"_s); });
}

// Texto is cleared first so that a cancel returns it empty. The controls are read after ShowModal
// has returned, so the form must still exist at that point.
bool TVQBE::EjecutarQBE(QList<TArCampos*>& Nombres, int CantCampos, int ClausulaWhere, QString& Texto) {
    Texto.clear();
    FijarFormatoSesion();
    LlenarGrilla(Nombres, CantCampos);
    if (gBoPermiteFiltros)
        PrepararFiltros(Nombres);
    else
        TbsConsultas->SetTabVisible(false);
    LimpiarOrdenamiento();
    if (ShowModal() != mrOk)
        return false;
    RecogerFiltros();
    AsignarSQL(Nombres, qint16(ClausulaWhere), Texto, CantCampos);
    return true;
}

void TVQBE::LlenarGrilla(const QList<TArCampos*>& Nombres, int CantCampos) {
    StringGrid1->SetEditorMode(true);
    StringGrid1->SetColCount(4);
    StringGrid1->SetRowCount(CantCampos + 1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(1);
    const QStringList titulos{u"DESCRIPCION"_s, u"EXPRESION QBE"_s, u"TIPO"_s, u"CAMPO"_s};
    for (int c = 0; c < titulos.size(); ++c)
        StringGrid1->SetCells(c, 0, titulos.at(c));
    // Bounded by both the announced count and the list itself. If the list is shorter, the
    // remaining rows stay in the grid without field data from here.
    for (int k = 0; k < std::min<int>(CantCampos, int(Nombres.size())); ++k) {
        const TArCampos* campo = Nombres.at(k);
        StringGrid1->SetCells(ColDescripcion, k + 1, campo->lStDescCampo);
        StringGrid1->SetCells(ColTipo, k + 1, campo->lStTipoCampo);
        StringGrid1->SetCells(ColCampo, k + 1, campo->lStNombCampo);
        // Only a date field without a value shows the pattern. That same text is later recognized
        // as "nothing entered" by FilaDescartada and ExpresionesGrilla.
        const bool patron = campo->lStTipoCampo == u"D" && campo->lStValoCampo.isEmpty();
        StringGrid1->SetCells(ColExpresion, k + 1, patron ? FStFormatoSesion : campo->lStValoCampo);
    }
}

QList<TVQBE::TIndicador> TVQBE::Indicadores() const {
    // The order here is also the order of the letters in the result: with the A and P boxes
    // ticked, RecogerFiltros yields "AP".
    return {{CBIndActiA, u'A'}, {CBIndActiI, u'I'}, {CBIndActiP, u'P'}, {CBIndActiJ, u'J'}, {CBIndActiB, u'B'}};
}

void TVQBE::PrepararFiltros(const QList<TArCampos*>& Nombres) {
    const bool conIndicador = !Trim(gStValorIndicador).isEmpty();
    for (const TIndicador& indicador : Indicadores())
        indicador.Caja->SetChecked(conIndicador && gStValorIndicador.contains(indicador.Letra));
    CBAdicContr->SetChecked(gBoFiltroAdicionalContr);
    CBAdicEmple->SetChecked(gBoFiltroAdicionalEmple);
    CargarFiltrosAdicionales();
    // Takes out the dot that FboGn_LlamarQBE added: "CONTRATOS." becomes "CONTRATOS", and
    // ConstruirSQLQBE adds it again. When filters are not permitted this step is skipped and the
    // dotted form serves directly as prefix.
    if (const int punto = gStTabla.indexOf(u'.'); punto >= 0)
        gStTabla.remove(punto, 1);
    // In this mode the contract page and the indicator box are hidden, so the filter pages move
    // left and widen to take up their space.
    if (FBoNmContr) {
        TbsConsultas->SetTabVisible(true);
        TSContratos->SetTabVisible(false);
        GrpBxIndicador->SetVisible(false);
        PCFiltros->SetBounds(7, PCFiltros->Top(), 578, PCFiltros->Height());
        SGAdicEmple->SetWidth(558);
        SGAdicEmple->SetColWidths(1, 400);
    } else {
        PCFiltros->SetBounds(167, PCFiltros->Top(), 416, PCFiltros->Height());
        SGAdicEmple->SetWidth(400);
        SGAdicEmple->SetColWidths(1, 188);
        TbsConsultas->SetTabVisible(TieneCampoEmpleado(Nombres));
        TSContratos->SetTabVisible(true);
        TbsEmpleado->SetTabVisible(!FBoBiEmple);
        GrpBxIndicador->SetVisible(true);
    }
}

// Column 0 is emptied here; the captions are written when the dialog shows.
void TVQBE::CargarFiltrosAdicionales() {
    for (TStringGrid* grilla : {SGAdicContr, SGAdicEmple})
        for (int r = 0; r < grilla->RowCount(); ++r)
            grilla->SetCells(0, r, QString());
    // Row 0 is the heading, so filter i goes to row i + 1. The employee filters below first
    // subtract Contrato, which puts their first one in row 1 of the other grid.
    if (gBoFiltroAdicionalContr)
        for (int i = 0; i < TFiltrosQBE::Contrato; ++i)
            SGAdicContr->SetCells(1, i + 1, FFiltros[i]);
    if (gBoFiltroAdicionalEmple)
        for (int i = TFiltrosQBE::Contrato; i < TFiltrosQBE::Cantidad; ++i)
            SGAdicEmple->SetCells(1, i - TFiltrosQBE::Contrato + 1, FFiltros[i]);
}

bool TVQBE::FiltroConValor(const TStringGrid* Grilla) const {
    for (int r = 1; r < Grilla->RowCount(); ++r)
        if (!Grilla->Cells(1, r).isEmpty())
            return true;
    return false;
}

void TVQBE::RecogerFiltros() {
    gStValorIndicador.clear();
    // A ticked box counts only if its grid holds at least one value, so the caller never receives
    // a true flag together with an entirely empty set of filters.
    gBoFiltroAdicionalContr = CBAdicContr->Checked() && FiltroConValor(SGAdicContr);
    gBoFiltroAdicionalEmple = CBAdicEmple->Checked() && FiltroConValor(SGAdicEmple);
    // Copied whatever the flags say. ActivarFiltro empties a grid when its box is unticked, which
    // keeps old values from being collected here.
    for (int i = 0; i < TFiltrosQBE::Contrato; ++i)
        FFiltros[i] = SGAdicContr->Cells(1, i + 1);
    for (int i = TFiltrosQBE::Contrato; i < TFiltrosQBE::Cantidad; ++i)
        FFiltros[i] = SGAdicEmple->Cells(1, i - TFiltrosQBE::Contrato + 1);
    for (const TIndicador& indicador : Indicadores())
        if (indicador.Caja->Checked())
            gStValorIndicador += indicador.Letra;
}

void TVQBE::AsignarSQL(QList<TArCampos*>& nombres1, qint16 clauswhere, QString& SQL, int CantCampos) {
    SQL.clear();
    // The smallest of the three counts keeps every index inside both the list and the grid, whose
    // first row is the heading.
    const int filas = std::min({CantCampos, int(nombres1.size()), StringGrid1->RowCount() - 1});
    QList<TFilaQBE> rows;
    for (int i = 1; i <= filas; ++i) {
        TFilaQBE fila{StringGrid1->Cells(ColExpresion, i), StringGrid1->Cells(ColTipo, i),
                      StringGrid1->Cells(ColCampo, i)};
        // The typed text goes back into the caller's field objects unchanged, even for rows that
        // produce no condition, so it can be offered again in the next call.
        nombres1[i - 1]->lStValoCampo = fila.Valor;
        rows.append(fila);
    }
    SQL = ConstruirSQLQBE(rows, ListBoxO->Items()->ToStringList(), clauswhere, gStTabla, FStFormatoSesion);
}

// Column 1 of every condition row, joined; the date pattern of untouched rows left out on request.
QString TVQBE::ExpresionesGrilla(bool SinFormatoSesion) const {
    QString texto;
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        const QString valor = StringGrid1->Cells(ColExpresion, r);
        if (!SinFormatoSesion || valor != FStFormatoSesion)
            texto += valor;
    }
    return texto;
}

// Setting Action to caNone keeps the dialog open, so the user can add a condition. A cancel
// returns at once and is never questioned.
void TVQBE::FormClose(QObject*, TCloseAction& Action) {
    if (ModalResult() != mrOk)
        return;
    if (gBoRestringir) {
        if (ExpresionesGrilla(false).isEmpty()) {
            MessageBox(u"Query Restringido a Filtrar Siempre"_s, QString(), MB_OK | MB_ICONWARNING);
            Action = caNone;
        }
    } else if (gBoPregTodo && ExpresionesGrilla(true).isEmpty()) {
        if (MessageBox(u"Consulta Todos los Registros ?"_s, QString(), MB_YESNO | MB_ICONQUESTION) == IDNO)
            Action = caNone;
    }
}

void TVQBE::SpdBttnAceptarClick(QObject*) {
    const QList<TIndicador> indicadores = Indicadores();
    const bool indicador = std::any_of(indicadores.begin(), indicadores.end(),
                                       [](const TIndicador& i) { return i.Caja->Checked(); });
    // A ticked filter or indicator already narrows the query, even when the main grid is empty, so
    // the question about all records is switched off before the close handler runs.
    if (CBAdicContr->Checked() || CBAdicEmple->Checked() || indicador)
        gBoPregTodo = false;
    SetModalResult(mrOk);
}

void TVQBE::SpdBttnCancelarClick(QObject*) { SetModalResult(mrCancel); }

void TVQBE::FormKeyPress(QObject*, QChar& Key) {
    if (Key == u'\r')
        SetModalResult(mrOk);
}

void TVQBE::FormShow(QObject*) {
    PageControl1->SetActivePage(TbsGeneral);
    // MostrarEditor switches on options the main grid should not keep. They are saved and put
    // back, while the popup menu it gave the editor remains.
    const TGridOptions previas = StringGrid1->Options();
    for (TStringGrid* grilla : {StringGrid1, SGAdicContr, SGAdicEmple})
        MostrarEditor(grilla);
    StringGrid1->SetOptions(previas);
    Edit1->SetFocus();
    LblNada->SetCaption(u"ARDENTSOFT Co"_s);
    for (TStringGrid* grilla : {SGAdicContr, SGAdicEmple}) {
        grilla->SetCells(0, 0, u"DESCRIPCION"_s);
        grilla->SetCells(1, 0, u"EXPRESION QBE"_s);
    }
    for (int i = 0; i < int(CaptionsContrato.size()); ++i)
        SGAdicContr->SetCells(0, i + 1, CaptionsContrato.at(std::size_t(i)));
    for (int i = 0; i < int(CaptionsEmpleado.size()); ++i)
        SGAdicEmple->SetCells(0, i + 1, CaptionsEmpleado.at(std::size_t(i)));
}

// Editing on with the editor always shown, so the operator menu also reaches the editor.
void TVQBE::MostrarEditor(TStringGrid* Grilla) {
    Grilla->SetOptions(Grilla->Options() | goEditing | goAlwaysShowEditor);
    Grilla->SetEditorMode(true);
    Grilla->InplaceEditor()->SetPopupMenu(Grilla->PopupMenu());
}

void TVQBE::FijarEdicion(TStringGrid* Grilla, int ACol) {
    // The type and field columns feed the SQL builder and must not be typed over. The assignment
    // replaces the whole option set, so options added elsewhere, such as goAlwaysShowEditor, are
    // lost here.
    Grilla->SetOptions(ACol == ColTipo || ACol == ColCampo ? OpcionesBase : OpcionesBase | goEditing);
}

void TVQBE::StringGrid1SelectCell(QObject* Sender, int ACol, int, bool&) {
    // Uses the column about to be selected, because the grid's current column may still be the old
    // one; the click handler below reads the current one instead.
    if (auto* grilla = qobject_cast<TStringGrid*>(Sender))
        FijarEdicion(grilla, ACol);
}

void TVQBE::StringGrid1Click(QObject* Sender) {
    if (auto* grilla = qobject_cast<TStringGrid*>(Sender))
        FijarEdicion(grilla, grilla->Col());
}

void TVQBE::StringGrid1DblClick(QObject* Sender) {
    auto* grilla = qobject_cast<TStringGrid*>(Sender);
    if (!grilla)
        return;
    const int fila = grilla->Row();
    // Appending the field name helps in writing an expr condition, which has to name its fields
    // itself. In the type column of a date row the double click opens the date pick instead.
    if (grilla->Col() == ColExpresion)
        grilla->SetCells(ColExpresion, fila, grilla->Cells(ColExpresion, fila) + grilla->Cells(ColCampo, fila));
    else if (grilla->Col() == ColTipo && grilla->Cells(ColTipo, fila) == u"D")
        VsFchQBE->Click();
}

void TVQBE::VsFchQBEClick(QObject*) { ColocarFecha(VsFchQBE->Fecha()); }

void TVQBE::StringGrid1MouseMove(QObject* Sender, TShiftState, int X, int Y) {
    auto* grilla = qobject_cast<TStringGrid*>(Sender);
    if (!grilla)
        return;
    int col = -1, fila = -1;
    grilla->MouseToCell(X, Y, col, fila);
    const QString hint = col == ColDescripcion ? grilla->Cells(col, fila) : HintGrilla;
    // The hint is activated only when its text changes; otherwise each small mouse movement would
    // bring it up again.
    if (hint != grilla->Hint()) {
        grilla->SetHint(hint);
        Application->ActivateHint(QCursor::pos());
    }
}

void TVQBE::ColocarFecha(const QString& pStFecha) {
    // This text is the answer for a cancelled pick, so the cell stays as it is.
    if (pStFecha == u"Unknown")
        return;
    // The picked text is parsed and written again in the dialog's own format, which the format
    // menu may have changed since the call.
    const QString fecha = FormatDateTime(FStFormatoFecha, StrToDate(pStFecha));
    const int fila = StringGrid1->Row();
    QString destino = Trim(StringGrid1->Cells(ColExpresion, fila));
    if (destino == FStFormatoSesion)
        destino.clear();
    // An empty cell takes the bare date, which Condicion later quotes. After existing text the
    // date is quoted here: ">=" becomes ">= '15/03/2024'", and Condicion passes that through
    // unchanged.
    StringGrid1->SetCells(ColExpresion, fila, destino.isEmpty() ? fecha : destino + u" '"_s + fecha + u'\'');
}

void TVQBE::Edit1Change(QObject*) { BuscarCampo(Edit1->Text()); }

void TVQBE::BuscarCampo(const QString& Texto) {
    // An empty text is contained in every description, so without this return clearing the search
    // box would jump to the first row.
    if (Texto.isEmpty())
        return;
    const QString buscado = AnsiLowerCase(Texto);
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        if (!AnsiLowerCase(StringGrid1->Cells(ColDescripcion, r)).contains(buscado))
            continue;
        bool puede = true;
        // Called directly to make the grid editable for the expression column before the cell is
        // selected. Only the first matching row is used.
        StringGrid1SelectCell(StringGrid1, ColExpresion, r, puede);
        StringGrid1->SetTopRow(r);
        StringGrid1->SetCol(ColExpresion);
        StringGrid1->SetRow(r);
        return;
    }
}

void TVQBE::VsCmbCodigo1Change(QObject*) {
    const int indice = VsCmbCodigo1->ItemIndex();
    // The position in the combo is also the position in its code list, hence the check against
    // both ends. The code replaces the cell's text, while the operator menu appends to it.
    if (indice >= 0 && indice < VsCmbCodigo1->Codigos()->Count())
        StringGrid1->SetCells(ColExpresion, StringGrid1->Row(), VsCmbCodigo1->Codigos()->Get(indice));
}

TStringGrid* TVQBE::GrillaActiva() const {
    // While a cell is being edited the focus is in its inplace editor and not in the grid, so both
    // are checked. Without focus in any of them the main grid is the answer.
    for (TStringGrid* grilla : {StringGrid1, SGAdicContr, SGAdicEmple})
        if (grilla->Focused() || grilla->InplaceEditor()->Focused())
            return grilla;
    return StringGrid1;
}

void TVQBE::PruebaToken1Click(QObject* Sender) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item || item->MenuIndex() < 0 || item->MenuIndex() >= VsCmbCodigo1->Codigos()->Count())
        return;
    TStringGrid* grilla = GrillaActiva();
    const int fila = grilla->Row();
    // The menu position selects the code, so the menu items must keep the order of the code list.
    // Column 1 is the expression column in all three grids.
    const QString texto = grilla->Cells(ColExpresion, fila) + VsCmbCodigo1->Codigos()->Get(item->MenuIndex());
    grilla->SetCells(ColExpresion, fila, texto);
    if (TEdit* editor = grilla->InplaceEditor(); editor->Focused())
        editor->SetSelStart(int(texto.size()));
}

void TVQBE::SetupFechaQBEClick(QObject* Sender) {
    // The caption itself is the format. The "&" is the menu's accelerator mark and would otherwise
    // end up in every formatted date.
    if (auto* item = qobject_cast<TMenuItem*>(Sender))
        FStFormatoFecha = QString(item->Caption()).remove(u'&');
}

void TVQBE::SpdBttnLimpiarClick(QObject*) {
    LimpiarExpresiones();
    LimpiarFiltros();
}

void TVQBE::LimpiarExpresiones() {
    // Date rows return to the pattern instead of becoming empty, the same state LlenarGrilla gives
    // an unused date field.
    for (int r = 1; r < StringGrid1->RowCount(); ++r)
        StringGrid1->SetCells(ColExpresion, r, StringGrid1->Cells(ColTipo, r) == u"D" ? FStFormatoSesion : QString());
}

void TVQBE::LimpiarFiltros() {
    for (const TIndicador& indicador : Indicadores())
        indicador.Caja->SetChecked(false);
    CBAdicContr->SetChecked(false);
    CBAdicEmple->SetChecked(false);
    for (TStringGrid* grilla : {SGAdicContr, SGAdicEmple})
        for (int r = 1; r < grilla->RowCount(); ++r)
            grilla->SetCells(1, r, QString());
}

void TVQBE::CBAdicContrClick(QObject*) { ActivarFiltro(CBAdicContr, SGAdicContr); }

void TVQBE::CBAdicEmpleClick(QObject*) { ActivarFiltro(CBAdicEmple, SGAdicEmple); }

void TVQBE::ActivarFiltro(TCheckBox* Caja, TStringGrid* Grilla) {
    if (Caja->Checked()) {
        Grilla->SetColor(clInfoBk);
        Grilla->SetEnabled(true);
        // The grid's own options are put back after MostrarEditor, so enabling a filter leaves
        // only the editor and its menu changed.
        const TGridOptions propias = Grilla->Options();
        MostrarEditor(Grilla);
        Grilla->SetOptions(propias);
        return;
    }
    Grilla->SetColor(clBtnFace);
    Grilla->SetEnabled(false);
    for (int r = 1; r < Grilla->RowCount(); ++r)
        Grilla->SetCells(1, r, QString());
}

void TVQBE::SpdBtnCriterioClick(QObject*) {
    const QString campo = StringGrid1->Cells(ColCampo, StringGrid1->Row());
    TStrings* items = ListBoxO->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Get(i).left(8) == campo)
            return;
    // The mark must keep exactly this spelling: Ordenamiento and RdGrpOrdenClick recognize it and
    // cut it off by its length.
    items->Add(campo + (RdGrpOrden->ItemIndex() == 0 ? u" - ASC"_s : u" - DESC"_s));
}

void TVQBE::RdGrpOrdenClick(QObject*) {
    const int indice = ListBoxO->ItemIndex();
    if (indice < 0)
        return;
    QString item = ListBoxO->Items()->Get(indice);
    // The old mark is removed before the new one is added, so "COD_EMPL - ASC" turns into
    // "COD_EMPL - DESC". An item without a mark is left alone.
    if (item.contains(u"- ASC"_s))
        item.chop(6);
    else if (item.contains(u"- DESC"_s))
        item.chop(7);
    else
        return;
    ListBoxO->Items()->Put(indice, item + (RdGrpOrden->ItemIndex() == 0 ? u" - ASC"_s : u" - DESC"_s));
    ListBoxO->SetItemIndex(indice);
}

void TVQBE::SpbArribaClick(QObject*) {
    const int indice = ListBoxO->ItemIndex();
    // Covers both no selection (-1) and the first item. Order matters here because the sort clause
    // follows the list from top to bottom.
    if (indice <= 0)
        return;
    ListBoxO->Items()->Exchange(indice, indice - 1);
    ListBoxO->SetItemIndex(indice - 1);
    ListBoxO->SetFocus();
}

void TVQBE::SpbAbajoClick(QObject*) {
    const int indice = ListBoxO->ItemIndex();
    if (indice < 0 || indice >= ListBoxO->Items()->Count() - 1)
        return;
    ListBoxO->Items()->Exchange(indice, indice + 1);
    // The selection follows the moved item, so repeated clicks carry it further down.
    ListBoxO->SetItemIndex(indice + 1);
}

void TVQBE::SpdBttnBorradoClick(QObject*) {
    if (const int indice = ListBoxO->ItemIndex(); indice >= 0)
        ListBoxO->Items()->Delete(indice);
}

namespace {

const QString SeccionSQL = u"SQL"_s;
const QString SeccionOrden = u"ORDER"_s;
const QString ExtensionConsulta = u".vqb"_s;

// Each run of line breaks becomes one blank; an INI value holds one line.
QString UnaLinea(const QString& Valor) {
    const QString patron = u"[\\r\\n]*"_s;
    return RegExMatch(Valor, patron) ? RegExReplaceAll(Valor, patron, u" "_s) : Valor;
}

// A placeholder left in a date row: only pattern letters and the date separator.
bool EsSoloPatronFecha(const QString& Valor) {
    const QString upper = UpperCase(Trim(Valor));
    const QChar separador = FormatSettings().DateSeparator;
    // An empty text passes this test, since there is no character to fail it; the final check then
    // rejects it. "dd/mm/yyyy" is a placeholder, "15/mm/yyyy" is not because of its digits.
    const bool soloPatron = std::all_of(upper.begin(), upper.end(), [&](QChar c) {
        return c == u'Y' || c == u'M' || c == u'D' || c == separador;
    });
    return soloPatron && TienePatronFecha(upper);
}

// A name that stays a visible file inside the folder: no separators, no leading dot, no control
// characters.
bool NombreConsultaValido(const QString& Nombre) {
    return !Nombre.isEmpty() && !Nombre.startsWith(u'.')
           && std::none_of(Nombre.begin(), Nombre.end(),
                           [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 32; });
}

}  // namespace

// Queries are kept apart by the owner's class, as their field names belong to that form. Without
// an owner the base folder is used.
QString TVQBE::CarpetaConsultas() const { return u"c:\\Velkor\\Consultas\\"_s + FNameOwner; }

QString TVQBE::RutaConsulta(const QString& pStFileName) const {
    // Every path to a saved query is built here, so a bad name typed in the list raises an error
    // before any file is touched.
    if (!NombreConsultaValido(pStFileName))
        throw EInOutError(u"El nombre de consulta \""_s + pStFileName
                          + u"\" no es válido: no puede estar vacío, empezar por un punto ni contener \"/\" o \"\\\"."_s);
    return CarpetaConsultas() + u'\\' + pStFileName + ExtensionConsulta;
}

void TVQBE::AgregarConsulta(const QString& Nombre) {
    TListItem* item = LstVwConsulta->Items()->Add();
    item->SetCaption(Nombre);
    item->SetImageIndex(0);
}

void TVQBE::DesmarcarConsultas() {
    TListItems* items = LstVwConsulta->Items();
    for (int i = 0; i < items->Count(); ++i)
        items->Item(i)->SetImageIndex(0);
}

void TVQBE::SetupConsultas() {
    const QString carpeta = CarpetaConsultas();
    // The folder appears with the first saved query, so its absence just means an empty list.
    if (!DirectoryExists(carpeta))
        return;
    const QStringList archivos = FindFiles(carpeta, u"*"_s + ExtensionConsulta);
    for (const QString& archivo : archivos)
        AgregarConsulta(archivo.chopped(ExtensionConsulta.size()));
    if (!archivos.isEmpty())
        FConsultas = quint16(archivos.size());
}

// The running number names a new query unless a file kept after a deletion holds that name.
QString TVQBE::NombreConsultaLibre() const {
    // The count can lag behind the names in use. With SQL001 to SQL003 and SQL001 deleted, the
    // count is 2, SQL003 is found taken, and SQL004 is returned.
    for (int numero = FConsultas + 1;; ++numero) {
        const QString nombre = u"SQL"_s + FormatFloat(u"000"_s, numero);
        if (!FileExists(RutaConsulta(nombre)))
            return nombre;
    }
}

void TVQBE::SpdBttnNuevaClick(QObject*) {
    // The folder must exist before the two saves write into it. The count and the list change
    // last, so an exception while saving leaves them as they were.
    ForceDirectories(CarpetaConsultas());
    const QString nombre = NombreConsultaLibre();
    GuardarExpresion(nombre);
    GuardarOrdenamiento(nombre);
    FConsultas = quint16(FConsultas + 1);
    AgregarConsulta(nombre);
}

void TVQBE::GuardarExpresion(const QString& pStFileName) {
    TIniFile(RutaConsulta(pStFileName)).Modify([this](TIniDocument& Consulta) {
        for (int r = 1; r < StringGrid1->RowCount(); ++r)
            if (const QString valor = StringGrid1->Cells(ColExpresion, r); !valor.isEmpty())
                Consulta.SetValue(SeccionSQL, StringGrid1->Cells(ColCampo, r), UnaLinea(Trim(valor)));
        return true;
    });
}

void TVQBE::GuardarOrdenamiento(const QString& pStFileName) {
    TIniFile(RutaConsulta(pStFileName)).Modify([this](TIniDocument& Consulta) {
        TStrings* items = ListBoxO->Items();
        for (int i = 0; i < items->Count(); ++i)
            Consulta.SetValue(SeccionOrden, QString::number(i), items->Get(i));
        return true;
    });
}

void TVQBE::LstVwConsultaClick(QObject*) {
    if (LstVwConsulta->Items()->Count() == 0)
        return;
    DesmarcarConsultas();
    if (TListItem* item = LstVwConsulta->ItemFocused()) {
        // Image 1 marks the query on display; DesmarcarConsultas has just reset all the others to
        // 0.
        item->SetImageIndex(1);
        VisualizaConsulta(item->Caption());
    }
}

// Stored values of the grid's fields brought to the form the grid shows: a date placeholder in the
// dialog's current format, line breaks as blanks. True when something changed.
bool TVQBE::AjustarConsulta(TIniDocument& Consulta) const {
    const QString formato = Trim(FStFormatoFecha);
    bool cambiado = false;
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        const QString campo = StringGrid1->Cells(ColCampo, r);
        const std::optional<QString> guardado = Consulta.Value(SeccionSQL, campo);
        if (!guardado)
            continue;
        QString valor = *guardado;
        // A query saved while the format was "mm/dd/yyyy" gets "dd/mm/yyyy" if that is the current
        // one. Real dates contain digits and are left as stored.
        if (StringGrid1->Cells(ColTipo, r) == u"D" && !formato.isEmpty() && EsSoloPatronFecha(valor)
            && Trim(valor) != formato)
            valor = formato;
        valor = UnaLinea(valor);
        if (valor != *guardado) {
            Consulta.SetValue(SeccionSQL, campo, valor);
            cambiado = true;
        }
    }
    return cambiado;
}

void TVQBE::VisualizaConsulta(const QString& pStFileName) {
    LimpiarOrdenamiento();
    TIniFile archivo(RutaConsulta(pStFileName));
    TIniDocument consulta = archivo.Load();
    // The file is written only when the loaded copy needed a change. The adjustment is then
    // repeated on the document Modify supplies, instead of writing the loaded copy back.
    if (AjustarConsulta(consulta))
        archivo.Modify([this](TIniDocument& Actual) { return AjustarConsulta(Actual); });
    // Fields the query does not mention are emptied, so conditions from a previously shown query
    // do not mix with this one.
    for (int r = 1; r < StringGrid1->RowCount(); ++r)
        StringGrid1->SetCells(ColExpresion, r, consulta.Value(SeccionSQL, StringGrid1->Cells(ColCampo, r)).value_or(QString()));
    for (const QString& clave : consulta.Keys(SeccionOrden))
        ListBoxO->Items()->Add(consulta.Value(SeccionOrden, clave).value_or(QString()));
}

void TVQBE::SpdBttnAnteriorClick(QObject* Sender) {
    if (LstVwConsulta->CanFocus())
        LstVwConsulta->SetFocus();
    TListItems* items = LstVwConsulta->Items();
    int destino = 0;
    // Serves both buttons: the sender decides between one step forward and one back. With no
    // focused item the first query is taken.
    if (const TListItem* actual = LstVwConsulta->ItemFocused())
        destino = actual->Index() + (Sender == SpdBttnSiguiente ? 1 : -1);
    if (destino < 0 || destino >= FConsultas || destino >= items->Count())
        return;
    TListItem* item = items->Item(destino);
    LstVwConsulta->SetItemFocused(item);
    LstVwConsulta->SetSelected(item);
    // Runs the click handler directly so that the new selection is also marked and loaded.
    LstVwConsultaClick(LstVwConsulta);
}

bool TVQBE::BorraConsulta(const QString& pStFileName) {
    // The name is checked first so that an invalid one returns false instead of the exception
    // RutaConsulta would raise.
    return NombreConsultaValido(pStFileName) && DeleteFile(RutaConsulta(pStFileName));
}

void TVQBE::SpdBttnBorraConsultaClick(QObject*) {
    const TListItem* item = LstVwConsulta->ItemFocused();
    // The count and the list entry change only after the file is really gone, so a failed deletion
    // leaves the query visible.
    if (!item || !BorraConsulta(item->Caption()))
        return;
    FConsultas = quint16(FConsultas - 1);
    LstVwConsulta->Items()->Delete(item->Index());
}

// An error keeps the old caption; a rename never replaces another query. The caption becomes the
// file's name, so that it still names the file afterwards.
void TVQBE::LstVwConsultaEdited(QObject*, TListItem*, QString& S) {
    DesmarcarConsultas();
    const TListItem* item = LstVwConsulta->ItemFocused();
    if (!item)
        return;
    S = Trim(S);
    if (S == item->Caption())
        return;
    // Raises an error for an invalid name before anything is renamed.
    const QString nueva = RutaConsulta(S);
    // A change of case only is let through: where file names ignore case, the new path would find
    // the query's own file.
    if (FileExists(nueva) && !SameText(S, item->Caption()))
        throw EInOutError(u"Ya existe una consulta llamada \""_s + S + u"\"."_s);
    if (!RenameFile(RutaConsulta(item->Caption()), nueva))
        throw EInOutError(u"No se pudo renombrar la consulta \""_s + item->Caption() + u"\"."_s);
}
