/*
 * Builds the dialog's controls in code and turns the user's choice into a TReconcileAction.
 * HandleReconcileError creates the form, whose constructor copies the error into labels, memo and
 * grid; once ShowModal returns, Action reads the answer back from the radio group. Radio items and
 * TReconcileAction are tied by position only, so their orders must change together.
 */
#include "platform/db/ReconcileErrorForm.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

QString UpdateKindText(TUpdateKind Kind) {
    switch (Kind) {
    case ukModify: return u"Modified"_s;
    case ukInsert: return u"Inserted"_s;
    case ukDelete: return u"Deleted"_s;
    }
    return {};
}

// A value list shorter than the field list counts as having no value there, so the cell stays
// blank. A Null is spelled out to tell it from such a blank.
QString ValueText(const std::vector<Variant>& Values, size_t Field) {
    if (Field >= Values.size() || VarIsEmpty(Values[Field]))
        return {};
    return VarIsNull(Values[Field]) ? u"<Null>"_s : VarToStr(Values[Field]);
}

template <class T>
T* Place(TWinControl* Parent, int Left, int Top, int Width, int Height) {
    // Parent is passed as owner too, so the form frees the control and the raw pointers kept in
    // the class are never deleted here.
    auto* control = new T(Parent);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

}  // namespace

TReconcileErrorForm::TReconcileErrorForm(TComponent* AOwner, TUpdateKind UpdateKind,
                                         const EReconcileError& ReconcileError)
    : TForm(AOwner) {
    SetCaption(u"Update Error"_s);
    SetClientWidth(560);
    SetClientHeight(420);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);

    auto* kindLabel = Place<TLabel>(this, 12, 12, 100, 17);
    kindLabel->SetCaption(u"Update Type:"_s);
    FUpdateType = Place<TLabel>(this, 120, 12, 300, 17);
    FUpdateType->SetCaption(UpdateKindText(UpdateKind));
    auto* messageLabel = Place<TLabel>(this, 12, 36, 200, 17);
    messageLabel->SetCaption(u"Error Message:"_s);
    FErrorMessage = Place<TMemo>(this, 12, 56, 536, 60);
    FErrorMessage->SetReadOnly(true);
    FErrorMessage->SetText(ReconcileError.Message());

    FFieldValues = Place<TStringGrid>(this, 12, 124, 536, 180);
    FFieldValues->SetColCount(4);
    FFieldValues->SetFixedCols(0);
    FFieldValues->SetDefaultColWidth(130);
    const QString headings[] = {u"Field Name"_s, u"Modified Value"_s, u"Conflicting Value"_s, u"Original Value"_s};
    for (int c = 0; c < 4; ++c)
        FFieldValues->SetCells(c, 0, headings[c]);
    FillFields(ReconcileError);

    FActions = Place<TRadioGroup>(this, 12, 312, 420, 96);
    FActions->SetCaption(u"Reconcile Action"_s);
    FActions->SetColumns(3);
    FActions->Items()->SetText(u"Skip\nAbort\nMerge\nCorrect\nCancel\nRefresh"_s);
    // Skip is preselected, so pressing OK at once answers raSkip.
    FActions->SetItemIndex(raSkip);

    FOk = Place<TButton>(this, 448, 320, 100, 28);
    FOk->SetCaption(u"OK"_s);
    FOk->SetModalResult(mrOk);
    FCancel = Place<TButton>(this, 448, 356, 100, 28);
    FCancel->SetCaption(u"Cancel"_s);
    FCancel->SetModalResult(mrCancel);
}

void TReconcileErrorForm::FillFields(const EReconcileError& E) {
    const auto& fields = E.Fields();
    // Row 0 holds the headings, so field f goes to row f + 1: three fields need four rows, and
    // field 0 is shown in row 1.
    FFieldValues->SetRowCount(int(fields.size()) + 1);
    for (size_t f = 0; f < fields.size(); ++f) {
        const int row = int(f) + 1;
        FFieldValues->SetCells(0, row, fields[f].Name);
        FFieldValues->SetCells(1, row, ValueText(E.NewValues(), f));
        FFieldValues->SetCells(2, row, ValueText(E.CurValues(), f));
        FFieldValues->SetCells(3, row, ValueText(E.OldValues(), f));
    }
}

TReconcileAction TReconcileErrorForm::Action() const {
    const int index = FActions->ItemIndex();
    // An index outside the enum's range, such as -1 when no item is selected, falls back to raSkip
    // instead of being cast to a meaningless action.
    return index >= raSkip && index <= raRefresh ? TReconcileAction(index) : raSkip;
}

TReconcileAction HandleReconcileError(TDataSet* DataSet, TUpdateKind UpdateKind, EReconcileError* ReconcileError) {
    Q_UNUSED(DataSet);
    const auto form = std::make_unique<TReconcileErrorForm>(nullptr, UpdateKind, *ReconcileError);
    // Closing the window without OK also gives raAbort. Action must be read here, while the form
    // and its radio group still exist.
    return form->ShowModal() == mrOk ? form->Action() : raAbort;
}

}  // namespace vcl
