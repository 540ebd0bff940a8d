/*
 * Gives tests a form whose components are reachable as plain fields and whose events leave a
 * trace. The properties expose the fields to Qt's meta-object system under their own names, and
 * the invokable methods can be found there by name too. Handlers append to Calls in the order they
 * run, while RefusedColumns, RefuseEditing and EditedError let a test decide how the grid and list
 * handlers answer.
 */
#pragma once
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QStringList>

// The form of tests/platform/vcl/SampleControls.vfm: most controls, with handlers that log.
class TFrmControles : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TMainMenu* MnuPrincipal MEMBER MnuPrincipal STORED false)
    Q_PROPERTY(vcl::TMenuItem* MnuTexto MEMBER MnuTexto STORED false)
    Q_PROPERTY(vcl::TPopupMenu* PppMenu MEMBER PppMenu STORED false)
    Q_PROPERTY(vcl::TPageControl* PgeProceso MEMBER PgeProceso STORED false)
    Q_PROPERTY(vcl::TTabSheet* Ts1 MEMBER Ts1 STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbsProgreso MEMBER TbsProgreso STORED false)
    Q_PROPERTY(vcl::TStringGrid* Grilla MEMBER Grilla STORED false)
    Q_PROPERTY(vcl::TRadioGroup* RdGrpOrden MEMBER RdGrpOrden STORED false)
    Q_PROPERTY(vcl::TListView* LstVwConsulta MEMBER LstVwConsulta STORED false)
    Q_PROPERTY(vcl::TStatusBar* SttsBr MEMBER SttsBr STORED false)
    Q_PROPERTY(vcl::TGauge* GgePorProc MEMBER GgePorProc STORED false)
    Q_PROPERTY(vcl::TMemo* MemTexto MEMBER MemTexto STORED false)
    Q_PROPERTY(vcl::TListBox* ListBoxO MEMBER ListBoxO STORED false)

public:
    using TForm::TForm;
    // Built on the source directory, so the file is found whatever directory the tests run from.
    static QString ResourcePath() { return QStringLiteral(VELKOR_SOURCE_DIR "/tests/platform/vcl/SampleControls.vfm"); }

    // These stay null until something assigns them, by field or through the property of the same
    // name. Renaming one means renaming its property as well. STORED false marks them as not being
    // part of the saved state.
    vcl::TMainMenu* MnuPrincipal = nullptr;
    vcl::TMenuItem* MnuTexto = nullptr;
    vcl::TPopupMenu* PppMenu = nullptr;
    vcl::TPageControl* PgeProceso = nullptr;
    vcl::TTabSheet* Ts1 = nullptr;
    vcl::TTabSheet* TbsProgreso = nullptr;
    vcl::TStringGrid* Grilla = nullptr;
    vcl::TRadioGroup* RdGrpOrden = nullptr;
    vcl::TListView* LstVwConsulta = nullptr;
    vcl::TStatusBar* SttsBr = nullptr;
    vcl::TGauge* GgePorProc = nullptr;
    vcl::TMemo* MemTexto = nullptr;
    vcl::TListBox* ListBoxO = nullptr;
    QStringList Calls;
    QList<int> RefusedColumns;  // the grid refuses cells of these columns
    bool RefuseEditing = false;
    QString EditedError;  // OnEdited raises this, when set

    Q_INVOKABLE void RdGrpOrdenClick(QObject*) { Calls.append(QStringLiteral("orden %1").arg(RdGrpOrden->ItemIndex())); }
    // Needs an active page, since its name is read without a null check.
    Q_INVOKABLE void PgeProcesoChange(QObject*) { Calls.append(QStringLiteral("page ") + PgeProceso->ActivePage()->Name()); }
    Q_INVOKABLE void GrillaSelectCell(QObject*, int ACol, int ARow, bool& CanSelect) {
        Calls.append(QStringLiteral("select %1,%2").arg(ACol).arg(ARow));
        // The request is logged even when it is refused. With column 2 in the list, a cell 2,1
        // logs "select 2,1" and is then denied.
        CanSelect = !RefusedColumns.contains(ACol);
    }
    Q_INVOKABLE void GrillaSetEditText(QObject*, int ACol, int ARow, const QString& Value) {
        // Logs the new value beside the cell's current text, which shows whether the cell was
        // already updated when the event came. Both strings go into one arg call, so a percent
        // sign in the first is not taken for a placeholder.
        Calls.append(QStringLiteral("edit %1,%2 %3 cell %4").arg(ACol).arg(ARow).arg(Value, Grilla->Cells(ACol, ARow)));
    }
    // Over column 0 the hint is that cell's text.
    Q_INVOKABLE void GrillaMouseMove(QObject*, vcl::TShiftState, int X, int Y) {
        int col = 0, row = 0;
        Grilla->MouseToCell(X, Y, col, row);
        // A negative row means the mouse is over no cell, so the row is tested before the cell is
        // read.
        Grilla->SetHint(col == 0 && row >= 0 ? Grilla->Cells(0, row) : QStringLiteral("Indique las condiciones"));
    }
    Q_INVOKABLE void LstVwConsultaEditing(QObject*, vcl::TListItem* Item, bool& AllowEdit) {
        Calls.append(QStringLiteral("editing ") + Item->Caption());
        AllowEdit = !RefuseEditing;
    }
    Q_INVOKABLE void LstVwConsultaEdited(QObject*, vcl::TListItem* Item, QString& S) {
        // Logged before the possible exception, so a refused edit is traced too.
        Calls.append(QStringLiteral("edited ") + Item->Caption() + QStringLiteral(" -> ") + S);
        if (!EditedError.isEmpty())
            throw vcl::Exception(EditedError);
        // S goes back to the caller: " abc " is handed back as "abc". When the exception is
        // raised, S keeps the text as entered.
        S = S.trimmed();
    }
    Q_INVOKABLE void MnuTextoClick(QObject* Sender) {
        // The cast is unchecked, so this handler may be attached only to menu items.
        Calls.append(QStringLiteral("menu ") + static_cast<vcl::TMenuItem*>(Sender)->Caption());
    }
};
