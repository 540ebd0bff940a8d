/*
 * Exercises the query-by-example dialog through its entry call, with the user's part played by
 * scripted code. Llamar builds a fresh dialog, queues a callback as the answer to its modal run
 * and the message box answers after it, then calls the entry with the values of a TLlamada. The
 * callback drives the grids, lists and buttons directly or, where closing, focus or painting
 * matters, through the real modal loop run by Bucle. What the caller gets back is then read from
 * the TLlamada and from the field records, which the dialog reaches through pointers.
 */
#include "framework/controls/UDateInfo.h"
#include "framework/controls/UGNDLG.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/ScreenCheck.h"

#include <QApplication>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string_view>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The values the caller hands over and gets back.
struct TLlamada {
    bool BiEmple = false;
    bool NmContr = false;
    bool PermiteFiltro = false;
    QString Tabla = u"NM_CONTR"_s;
    bool FiltroContr = false;
    bool FiltroEmple = false;
    TFiltrosQBE Filtros;
    QString Indicador;
    // Limits the length of the returned Indicador: with 2, the checked letters A, J and B come
    // back as "AJ".
    int Capacidad = 255;
    // Chooses how the built conditions join SQL: 1 starts them with " where ", 0 with " and " for
    // a text that already has its where.
    qint16 ClausulaWhere = 1;
    // In and out: the dialog appends its conditions and ordering to this text and leaves it as it
    // is when no condition or ordering results.
    QString SQL = u"SELECT * FROM NM_CONTR"_s;
    bool Restringir = false;
    bool PregTodo = false;
    QString FormatoFecha = u"dd/mm/yyyy"_s;
};

class QbeDialog : public testing::Test {
protected:
    // The format settings are global and the dialog works with a date format of its own, so they
    // are saved here and put back by the destructor, to keep one test from changing the next.
    QbeDialog() : FFormato(FormatSettings()) {
        // A record holds field name, description, type letter and last expression. Record i fills
        // grid row i + 1, because row 0 has the headings: NOM_EMPL is row 1, and the D field
        // FEC_INGR is row 3.
        FCampos = {
            {u"NOM_EMPL"_s, u"Nombres"_s, u"S"_s, u"juan%"_s},
            {u"COD_EMPL"_s, u"Código Empleado"_s, u"I"_s, {}},
            {u"FEC_INGR"_s, u"Fecha de Ingreso"_s, u"D"_s, {}},
            {u"OBS_ERVA"_s, u"Observaciones"_s, u"M"_s, {}},
        };
        // The dialog gets pointers to the records themselves, so an accepted expression can be
        // read from FCampos after the call.
        for (TArCampos& campo : FCampos)
            FNombres.append(&campo);
    }
    ~QbeDialog() override { FormatSettings() = FFormato; }

    // Runs the entry; Editar plays the user inside the modal dialog and answers its modal result;
    // the message boxes get Respuestas in turn.
    bool Llamar(TLlamada& L, const std::function<int(TVQBE*)>& Editar, const QList<int>& Respuestas = {}) {
        // The dialog belongs to the fixture and not to the call, so it outlives the entry and is
        // replaced by the next Llamar.
        Dialogo.reset(CreateForm<TVQBE>(nullptr));
        // Answers are used up in the order they are queued. The dialog's own modal run comes
        // first, so this one must be queued before the replies to the message boxes that open
        // while it is up.
        Dialogs->Answer([&](const TDialogCall&) {
            ++Editados;
            // Returning mrNone leaves the outcome to the button handler the callback ran: after
            // Aceptar the entry returns true, after Cancelar false. Callbacks that only look at
            // the dialog return mrCancel.
            return Editar(Dialogo.get());
        });
        for (const int respuesta : Respuestas)
            Dialogs->Answer(respuesta);
        return Dialogo->FboGn_LlamarQBE(L.BiEmple, L.NmContr, L.PermiteFiltro, L.Tabla, L.FiltroContr, L.FiltroEmple,
                                        L.Filtros, L.Indicador, L.Capacidad, FNombres, qint16(FNombres.size()),
                                        L.ClausulaWhere, L.SQL, L.Restringir, L.PregTodo, L.FormatoFecha);
    }

    // Runs the real modal loop and plays one step at each tick, so the loop closes (or refuses
    // to close) between steps.
    static int Bucle(TVQBE* D, const QList<std::function<void()>>& Pasos) {
        // The last step has to close the dialog: once the steps run out the ticks do nothing, and
        // the loop would go on waiting. If an earlier step closes it, the remaining ones are not
        // played.
        QTimer timer;
        int siguiente = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The index moves on before the step runs, so a tick that arrives while a step is
            // still processing events cannot play the same step twice.
            if (siguiente < Pasos.size())
                Pasos.at(siguiente++)();
        });
        timer.start(5);
        return D->RunModalLoop();
    }

    // Keeps message boxes only. The scripted calls also record the modal dialogs, so Calls()[0] is
    // the query dialog itself and the first message is Calls()[1].
    QStringList Mensajes() const {
        QStringList textos;
        for (const TDialogCall& call : Dialogs->Calls())
            if (call.Kind == TDialogCall::dkMessage)
                textos.append(call.Text);
        return textos;
    }

    // Declared before Dialogo, and so destroyed after it: the scripted dialogs stay in place for
    // as long as the form exists.
    TScriptedDialogsScope Dialogs;
    std::unique_ptr<TVQBE> Dialogo;
    int Editados = 0;  // how many times the user's part inside the dialog ran
    std::deque<TArCampos> FCampos;  // stays put while it grows
    // Points into FCampos. A test that adds a field must append to both, and may do so because
    // push_back on a deque does not move the existing elements.
    QList<TArCampos*> FNombres;

private:
    TFormatSettings FFormato;
};

}  // namespace

TEST_F(QbeDialog, FillsTheGridAndAppendsTheBuiltTextOnAccept) {
    TLlamada llamada;
    const bool aceptado = Llamar(llamada, [](TVQBE* d) {
        TStringGrid* g = d->StringGrid1;
        // Four fields and the heading row. Cells takes the column first and then the row.
        EXPECT_EQ(g->RowCount(), 5);
        EXPECT_EQ(g->Cells(1, 0), u"EXPRESION QBE"_s);
        EXPECT_EQ(g->Cells(0, 1), u"Nombres"_s);
        EXPECT_EQ(g->Cells(1, 1), u"juan%"_s);  // the last expression comes back
        EXPECT_EQ(g->Cells(2, 2), u"I"_s);
        EXPECT_EQ(g->Cells(3, 3), u"FEC_INGR"_s);
        EXPECT_EQ(g->Cells(1, 3), u"dd/mm/yyyy"_s);  // an empty date row shows the pattern
        EXPECT_FALSE(d->TbsConsultas->TabVisible());
        g->SetCells(1, 2, u"> 100"_s);
        g->SetCells(1, 4, u"Alternativa"_s);  // guarded: dropped, but kept in its record
        // An entry has the form "field - direction"; on accept it becomes the order by clause,
        // with the same table prefix as the conditions.
        d->ListBoxO->Items()->Add(u"NOM_EMPL - DESC"_s);
        d->SpdBttnAceptarClick(nullptr);
        return int(mrNone);
    });
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(llamada.SQL.toStdString(),
              "SELECT * FROM NM_CONTR where  (UPPER(NM_CONTR.NOM_EMPL) like UPPER('juan%'))"
              " and (NM_CONTR.COD_EMPL > 100) order by NM_CONTR.NOM_EMPL DESC");
    EXPECT_EQ(FCampos[1].lStValoCampo, u"> 100"_s);
    // The untouched pattern is stored as the row's expression, though the record was empty before
    // the call.
    EXPECT_EQ(FCampos[2].lStValoCampo, u"dd/mm/yyyy"_s);
    EXPECT_EQ(FCampos[3].lStValoCampo, u"Alternativa"_s);
    EXPECT_TRUE(Mensajes().isEmpty());
    // The caller's format outlives the dialog.
    EXPECT_EQ(FormatSettings().ShortDateFormat, u"dd/mm/yyyy"_s);
}

TEST_F(QbeDialog, TablePrefixOnlyForOneTableWithAnEmployeeField) {
    // The first case has one table and COD_EMPL among the fields, so the names get "A." in front.
    // The second names two tables and the third has no COD_EMPL, so theirs stay bare.
    const struct { const char* tabla; bool conEmpleado; const char* expected; } cases[] = {
        {"A", true, " and (UPPER(A.NOM_EMPL) like UPPER('juan%'))"},
        {"NM_CONTR A,BI_EMPLE B", true, " and (UPPER(NOM_EMPL) like UPPER('juan%'))"},
        {"GN_NOTAS", false, " and (UPPER(NOM_EMPL) like UPPER('juan%'))"},
    };
    for (const auto& c : cases) {
        if (!c.conEmpleado)
            FCampos[1].lStNombCampo = u"NUM_NOTA"_s;
        TLlamada llamada;
        llamada.Tabla = QString::fromUtf8(c.tabla);
        llamada.ClausulaWhere = 0;
        // Starting from an empty text leaves exactly what the dialog appended to compare.
        llamada.SQL.clear();
        Llamar(llamada, [](TVQBE* d) { return d->SpdBttnAceptarClick(nullptr), int(mrNone); });
        EXPECT_EQ(llamada.SQL.toStdString(), c.expected) << c.tabla;
    }
}

TEST_F(QbeDialog, CancelChangesNothing) {
    TLlamada llamada;
    llamada.PermiteFiltro = true;
    llamada.Indicador = u"AI"_s;
    llamada.FiltroContr = true;
    llamada.Filtros.gStCodCarg = u"10"_s;
    const TFiltrosQBE filtros = llamada.Filtros;
    const bool aceptado = Llamar(llamada, [](TVQBE* d) {
        d->StringGrid1->SetCells(1, 2, u"5"_s);
        // After this the dialog's own copy of the filters is empty, so "AI" and "10" survive below
        // only if Cancelar copies nothing back.
        d->SpdBttnLimpiarClick(nullptr);  // unchecks the boxes and empties the extra grids
        d->SpdBttnCancelarClick(nullptr);
        return int(mrNone);
    });
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(llamada.SQL, u"SELECT * FROM NM_CONTR"_s);
    EXPECT_EQ(llamada.Indicador, u"AI"_s);
    EXPECT_TRUE(llamada.FiltroContr);
    EXPECT_EQ(llamada.Filtros, filtros);
    EXPECT_TRUE(FCampos[1].lStValoCampo.isEmpty());
}

TEST_F(QbeDialog, RestrictedQueryRefusesAnEmptyGridButNotAnUntouchedDateRow) {
    // Without this the "juan%" of the fixture would count as a filter and the empty-grid check
    // would not be reached.
    FCampos[0].lStValoCampo.clear();
    TLlamada llamada;
    llamada.Restringir = true;
    const bool aceptado = Llamar(
        llamada,
        [](TVQBE* d) {
            // The date row opens with its pattern, which is enough for the restricted check to
            // pass, so it has to be emptied to get the warning.
            d->StringGrid1->SetCells(1, 3, QString());
            return Bucle(d, {[d] { d->SpdBttnAceptarClick(nullptr); },
                             [d] {
                                 EXPECT_TRUE(d->Visible());  // still open after the warning
                                 d->StringGrid1->SetCells(1, 3, u"dd/mm/yyyy"_s);
                                 d->SpdBttnAceptarClick(nullptr);
                             }});
        },
        {IDOK});
    EXPECT_TRUE(aceptado);
    // The dialog and one warning: the second accept asked nothing more.
    ASSERT_EQ(Dialogs->Calls().size(), 2);
    const TDialogCall& aviso = Dialogs->Calls()[1];
    EXPECT_EQ(aviso.Text, u"Query Restringido a Filtrar Siempre"_s);
    EXPECT_EQ(aviso.Caption, QString());
    EXPECT_EQ(aviso.Icon, mtWarning);
    EXPECT_EQ(aviso.Buttons, QList<int>({mrOk}));
    // The pattern satisfied the restriction but is no condition, so the text comes back unchanged.
    EXPECT_EQ(llamada.SQL, u"SELECT * FROM NM_CONTR"_s);
}

TEST_F(QbeDialog, AnEmptyGridAsksBeforeSelectingAllEvenWithoutPregTodo) {
    // The date row keeps showing its pattern in this test, and the question comes all the same: a
    // pattern alone does not count as an expression here.
    FCampos[0].lStValoCampo.clear();
    TLlamada llamada;
    llamada.PregTodo = false;
    const bool aceptado = Llamar(
        llamada,
        [](TVQBE* d) {
            return Bucle(d, {[d] { d->SpdBttnAceptarClick(nullptr); },
                             [d] {
                                 EXPECT_TRUE(d->Visible());  // No keeps it open
                                 d->SpdBttnAceptarClick(nullptr);
                             }});
        },
        {IDNO, IDYES});
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(Mensajes(), QStringList({u"Consulta Todos los Registros ?"_s, u"Consulta Todos los Registros ?"_s}));
    EXPECT_EQ(Dialogs->Calls()[1].Icon, mtConfirmation);
    EXPECT_EQ(Dialogs->Calls()[1].Buttons, QList<int>({mrYes, mrNo}));
}

TEST_F(QbeDialog, AChosenFilterSkipsTheQuestionOnAcceptButNotOnEnter) {
    FCampos[0].lStValoCampo.clear();
    for (const bool enter : {false, true}) {
        TLlamada llamada;
        llamada.PermiteFiltro = true;
        // The recorded calls pile up over both passes, so only the difference belongs to the
        // current one.
        const auto antes = Mensajes().size();
        Llamar(
            llamada,
            [enter](TVQBE* d) {
                d->CBIndActiP->SetChecked(true);
                return Bucle(d, {[d, enter] {
                    if (enter) {
                        QChar key = u'\r';
                        d->FormKeyPress(d, key);
                    } else {
                        d->SpdBttnAceptarClick(nullptr);
                    }
                }});
            },
            enter ? QList<int>{IDYES} : QList<int>{});
        EXPECT_EQ(Mensajes().size() - antes, enter ? 1 : 0) << enter;
        EXPECT_EQ(llamada.Indicador, u"P"_s) << enter;
    }
}

TEST_F(QbeDialog, ExtraFiltersAndIndicatorsTravelBothWays) {
    TLlamada llamada;
    llamada.PermiteFiltro = true;
    llamada.FiltroContr = true;
    llamada.FiltroEmple = true;
    // The letters are given out of order on purpose: reading them does not depend on order, and
    // they are written back in the dialog's own.
    llamada.Indicador = u"JA"_s;
    llamada.Capacidad = 2;
    llamada.Filtros.gStCodCarg = u"10"_s;
    llamada.Filtros.gStFecCont = u"> '01/01/2020'"_s;
    llamada.Filtros.gStNomEmpl = u"ANA"_s;
    const bool aceptado = Llamar(llamada, [](TVQBE* d) {
        EXPECT_TRUE(d->TbsConsultas->TabVisible());
        EXPECT_TRUE(d->CBIndActiA->Checked());
        EXPECT_TRUE(d->CBIndActiJ->Checked());
        EXPECT_FALSE(d->CBIndActiI->Checked());
        EXPECT_TRUE(d->SGAdicContr->Enabled());
        EXPECT_EQ(d->SGAdicContr->Cells(0, 20), u"Fecha de Contrato"_s);
        EXPECT_EQ(d->SGAdicContr->Cells(1, 1), u"10"_s);
        EXPECT_EQ(d->SGAdicContr->Cells(1, 20), u"> '01/01/2020'"_s);
        EXPECT_EQ(d->SGAdicEmple->Cells(0, 8), u"Estado Civil"_s);
        EXPECT_EQ(d->SGAdicEmple->Cells(1, 1), u"ANA"_s);
        d->SGAdicEmple->SetCells(1, 1, QString());  // a chosen filter left without values
        d->SGAdicEmple->SetCells(1, 8, QString());
        d->CBIndActiB->SetChecked(true);
        d->SpdBttnAceptarClick(nullptr);
        return int(mrNone);
    });
    EXPECT_TRUE(aceptado);
    EXPECT_TRUE(llamada.FiltroContr);
    // The employee filter went in as chosen, but its grid ended without values, so its flag comes
    // back false while the contract filter keeps its own.
    EXPECT_FALSE(llamada.FiltroEmple);
    EXPECT_EQ(llamada.Indicador, u"AJ"_s);  // written in order, cut to the caller's capacity
    EXPECT_EQ(llamada.Filtros.gStCodCarg, u"10"_s);
    EXPECT_EQ(llamada.Filtros.gStFecCont, u"> '01/01/2020'"_s);
    EXPECT_TRUE(llamada.Filtros.gStNomEmpl.isEmpty());
}

TEST_F(QbeDialog, WithoutFiltersAcceptReturnsThemEmpty) {
    TLlamada llamada;
    // The caller passes filters although PermiteFiltro is false. Accepting then wipes the flag,
    // the indicators and the values, whereas a cancelled dialog leaves them alone.
    llamada.FiltroContr = true;
    llamada.Indicador = u"A"_s;
    llamada.Filtros.gStCodCarg = u"10"_s;
    Llamar(llamada, [](TVQBE* d) { return d->SpdBttnAceptarClick(nullptr), int(mrNone); });
    EXPECT_FALSE(llamada.FiltroContr);
    EXPECT_TRUE(llamada.Indicador.isEmpty());
    EXPECT_EQ(llamada.Filtros, TFiltrosQBE());
}

TEST_F(QbeDialog, LayoutOfTheQueriesTab) {
    // NmContr hides the contracts tab and the indicator box, BiEmple hides the employee tab. The
    // filter pages start at 7 when the indicator box is hidden and at 167 when it is shown beside
    // them.
    const struct { bool nmContr, biEmple; bool contratos, biodata, indicadores; int left; } cases[] = {
        {true, false, false, true, false, 7},
        {false, true, true, false, true, 167},
        {false, false, true, true, true, 167},
    };
    for (const auto& c : cases) {
        TLlamada llamada;
        llamada.PermiteFiltro = true;
        llamada.NmContr = c.nmContr;
        llamada.BiEmple = c.biEmple;
        Llamar(llamada, [&](TVQBE* d) {
            EXPECT_TRUE(d->TbsConsultas->TabVisible());
            EXPECT_EQ(d->TSContratos->TabVisible(), c.contratos);
            EXPECT_EQ(d->TbsEmpleado->TabVisible(), c.biodata);
            EXPECT_EQ(d->GrpBxIndicador->Visible(), c.indicadores);
            EXPECT_EQ(d->PCFiltros->Left(), c.left);
            return int(mrCancel);
        });
    }
    // The checks above sit inside the callback, and would pass unnoticed if the dialog never ran;
    // the count shows they ran once per case.
    EXPECT_EQ(Editados, int(std::size(cases)));
}

TEST_F(QbeDialog, OrderingList) {
    // A twelve-letter name that begins with the whole of NOM_EMPL, in grid row 5, to set the two
    // kinds of duplicate side by side.
    FCampos.push_back({u"NOM_EMPLEADO"_s, u"Largo"_s, u"S"_s, {}});
    FNombres.append(&FCampos.back());
    TLlamada llamada;
    Llamar(llamada, [](TVQBE* d) {
        TStringGrid* g = d->StringGrid1;
        TStrings* items = d->ListBoxO->Items();
        auto agregar = [&](int fila) {
            g->SetRow(fila);
            d->SpdBtnCriterioClick(nullptr);
        };
        agregar(1);
        agregar(1);  // an eight-letter name only once
        d->RdGrpOrden->SetItemIndex(1);
        agregar(5);
        agregar(5);  // a longer one again
        EXPECT_EQ(items->ToStringList(), QStringList({u"NOM_EMPL - ASC"_s, u"NOM_EMPLEADO - DESC"_s,
                                                      u"NOM_EMPLEADO - DESC"_s}));
        // Direction 0 is ASC and 1 is DESC. Going back to 0 before an item is selected makes the
        // later step to 1 a real change.
        d->RdGrpOrden->SetItemIndex(0);
        d->ListBoxO->SetItemIndex(0);
        d->RdGrpOrden->SetItemIndex(1);  // runs the direction handler on the selected item
        EXPECT_EQ(items->Get(0), u"NOM_EMPL - DESC"_s);
        // The selection travels with the moved item: down takes it from 0 to 1, and the first
        // click up brings it back without selecting it again.
        d->SpbAbajoClick(nullptr);
        EXPECT_EQ(items->Get(1), u"NOM_EMPL - DESC"_s);
        d->SpbArribaClick(nullptr);
        d->SpbArribaClick(nullptr);  // already first
        EXPECT_EQ(items->Get(0), u"NOM_EMPL - DESC"_s);
        d->ListBoxO->SetItemIndex(2);
        d->SpdBttnBorradoClick(nullptr);
        EXPECT_EQ(items->Count(), 2);
        return int(mrCancel);
    });
    EXPECT_EQ(Editados, 1);
}

TEST_F(QbeDialog, EditingAids) {
    TLlamada llamada;
    Llamar(llamada, [](TVQBE* d) {
        TStringGrid* g = d->StringGrid1;
        // The search selects the first matching description.
        d->Edit1->SetText(u"ingr"_s);
        // "ingr" is found inside "Fecha de Ingreso", whatever the case, and the cursor lands in
        // the expression column ready for typing.
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(g->Col(), 1);
        // The combo replaces the expression, the menu appends its code.
        g->SetRow(2);
        d->VsCmbCodigo1->SetItemIndex(3);
        d->VsCmbCodigo1Change(d->VsCmbCodigo1);
        EXPECT_EQ(g->Cells(1, 2), u">= "_s);
        d->PruebaToken1Click(d->PppMnExpresiones->Items()->Items(9));
        // The combo's ">= " stays in front and the menu's "between    and" is added behind it.
        EXPECT_EQ(g->Cells(1, 2), u">= between    and"_s);
        // Double click in the expression column appends the field name.
        g->SetCells(1, 2, u"EXPR( "_s);
        d->StringGrid1DblClick(g);
        EXPECT_EQ(g->Cells(1, 2), u"EXPR( COD_EMPL"_s);
        // Columns TIPO and CAMPO are not edited.
        bool puede = true;
        // Arguments are column, then row. The handler switches editing for the whole grid by the
        // column being entered, so going back to column 1 has to turn it on again.
        d->StringGrid1SelectCell(g, 3, 1, puede);
        EXPECT_FALSE(g->Options().testFlag(goEditing));
        d->StringGrid1SelectCell(g, 1, 1, puede);
        EXPECT_TRUE(g->Options().testFlag(goEditing));
        // "Limpiar" gives date rows their pattern back and empties the rest.
        d->SpdBttnLimpiarClick(nullptr);
        EXPECT_EQ(g->Cells(1, 1), QString());
        EXPECT_EQ(g->Cells(1, 3), u"dd/mm/yyyy"_s);
        return int(mrCancel);
    });
    EXPECT_EQ(Editados, 1);
}

TEST_F(QbeDialog, PickedDateUsesTheDialogsFormat) {
    TLlamada llamada;
    Llamar(llamada, [](TVQBE* d) {
        TStringGrid* g = d->StringGrid1;
        g->SetRow(3);
        d->ColocarFecha(u"01/02/2023"_s);  // over the pattern
        EXPECT_EQ(g->Cells(1, 3), u"01/02/2023"_s);
        TMenuItem* formatos = d->FormatoFecha1;
        d->SetupFechaQBEClick(formatos->Items(3));
        EXPECT_EQ(d->FormatoFechaQBE(), u"yyyy-mm-dd"_s);
        g->SetCells(1, 3, u" between "_s);
        d->ColocarFecha(u"01/02/2023"_s);
        // The cell no longer held a bare pattern, so the date was appended: the leading blank is
        // trimmed, and "01/02/2023", read day first, is written quoted in the chosen format as
        // '2023-02-01'.
        EXPECT_EQ(g->Cells(1, 3), u"between '2023-02-01'"_s);
        d->ColocarFecha(u"Unknown"_s);  // a cancelled pick
        EXPECT_EQ(g->Cells(1, 3), u"between '2023-02-01'"_s);
        return int(mrCancel);
    });
    EXPECT_EQ(Editados, 1);
}

TEST_F(QbeDialog, DoubleClickOnADateRowTypePicksADate) {
    TLlamada llamada;
    Llamar(llamada, [this](TVQBE* d) {
        TStringGrid* g = d->StringGrid1;
        d->SetupFechaQBEClick(d->FormatoFecha1->Items(6));  // yyyymmdd
        // The accepted pick goes first, so that the cancelled one finds a value in the cell that
        // it must leave alone.
        for (const bool acepta : {true, false}) {
            // Queued from inside the running dialog, for the calendar that the double click below
            // opens; the calendar arrives as the call's subject.
            Dialogs->Answer([acepta](const TDialogCall& Call) {
                auto* calendario = qobject_cast<TVelkorDate*>(Call.Subject);
                EXPECT_NE(calendario, nullptr);
                calendario->MnthClndrVelkor->SetDate(EncodeDate(2023, 2, 1));
                return int(acepta ? mrOk : mrCancel);
            });
            g->SetRow(3);
            // Column 2 holds the row's type. A double click in the expression column would append
            // the field name instead.
            g->SetCol(2);
            d->StringGrid1DblClick(g);
            EXPECT_EQ(g->Cells(1, 3), u"20230201"_s) << acepta;  // a cancelled pick changes nothing
        }
        g->SetRow(1);  // not a date row: no calendar
        d->StringGrid1DblClick(g);
        return int(mrCancel);
    });
    // The dialog and two calendars, so the double click on row 1 opened none.
    EXPECT_EQ(Dialogs->Calls().size(), 3);
}

// The clerk clicks an expression cell and types: the click keeps to that cell, and the first key,
// "%" as much as a letter or a digit, opens the cell's editor with it.
TEST_F(QbeDialog, ClickedExpressionCellTakesWhatIsTyped) {
    FCampos[0].lStValoCampo.clear();
    // Row 1 comes twice: the final "%" must replace the "%juan%" typed earlier, since the first
    // key on a clicked cell starts a new text and does not extend the old one.
    const struct {
        int fila;
        const char* texto;
    } cases[] = {{1, "%juan%"}, {2, "5"}, {4, "a%"}, {1, "%"}};
    TLlamada llamada;
    int tecleados = 0;
    Llamar(llamada, [&](TVQBE* d) {
        return Bucle(d, {[&, d] {
                             TStringGrid* g = d->StringGrid1;
                             auto* tabla = qobject_cast<QTableWidget*>(g->Widget());
                             for (const auto& c : cases) {
                                 const QRect celda = tabla->visualRect(tabla->model()->index(c.fila, 1));
                                 QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, celda.center());
                                 EXPECT_EQ(g->Col(), 1) << c.texto;
                                 EXPECT_EQ(g->Row(), c.fila) << c.texto;
                                 for (const char tecla : std::string_view(c.texto)) {
                                     // Looked up again for every key, because the first one opens
                                     // the editor and the focus moves there from the table.
                                     QWidget* foco = QApplication::focusWidget();
                                     // A failed ASSERT leaves only this step; the next one still
                                     // cancels the dialog, and the count of typed cases at the end
                                     // comes out short.
                                     ASSERT_TRUE(foco == tabla || foco == g->InplaceEditor()->Widget()) << c.texto;
                                     QTest::keyClick(foco, tecla);
                                 }
                                 EXPECT_TRUE(g->InplaceEditor()->Widget()->isVisible()) << c.texto;
                                 // Read while the editor is still open: the cell follows the
                                 // typing without waiting for the editor to close.
                                 EXPECT_EQ(g->Cells(1, c.fila), QString::fromLatin1(c.texto));
                                 ++tecleados;
                             }
                         },
                         [d] { d->SpdBttnCancelarClick(nullptr); }});
    });
    EXPECT_EQ(tecleados, int(std::size(cases)));
}

// The filter tabs as the clerk opens them with clicks on their tabs: nothing cut, covered or blank.
TEST_F(QbeDialog, FilterTabsAsTheClerkSeesThem) {
    TLlamada llamada;
    llamada.PermiteFiltro = true;
    const auto pestana = [](TPageControl* Paginas, const QString& Titulo) {
        // Only a direct child is taken, so the tab bar of a page control nested in one of the
        // pages cannot be picked by mistake.
        auto* barra = Paginas->Widget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabText(i).remove(u'&') == Titulo)
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
    };
    QStringList vistas;
    Llamar(llamada, [&](TVQBE* d) {
        return Bucle(d, {[&, d] {
                             pestana(d->PageControl1, u"Consultas"_s);
                             EXPECT_EQ(d->PageControl1->ActivePage(), d->TbsConsultas);
                             screen_check::ExpectClean(d->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"QueryByExampleFilters"_s);
                             vistas << u"Contratos"_s;
                             pestana(d->PCFiltros, u"Biodata"_s);
                             EXPECT_EQ(d->PCFiltros->ActivePage(), d->TbsEmpleado);
                             screen_check::ExpectClean(d->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"QueryByExampleBiodata"_s);
                             vistas << u"Biodata"_s;
                         },
                         [d] { d->SpdBttnCancelarClick(nullptr); }});
    });
    // Shows that the step ran through both tabs, since the checks inside it prove nothing if it
    // never ran.
    EXPECT_EQ(vistas, QStringList({u"Contratos"_s, u"Biodata"_s}));
}

// The saved queries' list shows a picture per item, and the logo has one.
TEST_F(QbeDialog, SavedQueriesAndLogoHavePictures) {
    Dialogo.reset(CreateForm<TVQBE>(nullptr));
    // Stops here on a wrong count, before the loop asks for pictures by index.
    ASSERT_EQ(Dialogo->ImageList1->Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Dialogo->ImageList1->Icon(i).isNull()) << i;
    auto* logo = qobject_cast<TImage*>(Dialogo->FindComponent(u"ImgLogo"_s));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Picture()->Width(), 32);
}
