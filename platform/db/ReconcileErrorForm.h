#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/vcl/Forms.h"

namespace vcl {

class TButton;
class TLabel;
class TMemo;
class TRadioGroup;
class TStringGrid;

// The "Update Error" dialog: the kind of change the server refused, its message, the record's
// fields (modified, conflicting and original values) and the six reconcile actions, one per
// item of Actions in the order of TReconcileAction.
class TReconcileErrorForm : public TForm {
    Q_OBJECT

public:
    TReconcileErrorForm(TComponent* AOwner, TUpdateKind UpdateKind, const EReconcileError& ReconcileError);

    TLabel* UpdateType() const { return FUpdateType; }
    TMemo* ErrorMessage() const { return FErrorMessage; }
    TStringGrid* FieldValues() const { return FFieldValues; }
    TRadioGroup* Actions() const { return FActions; }
    // The chosen action once the dialog is closed with OK.
    TReconcileAction Action() const;

private:
    void FillFields(const EReconcileError& E);

    TLabel* FUpdateType;
    TMemo* FErrorMessage;
    TStringGrid* FFieldValues;
    TRadioGroup* FActions;
    TButton* FOk;
    TButton* FCancel;
};

// Shows the dialog for DataSet's refused change modally; answers the action chosen, raAbort when the user cancels.
TReconcileAction HandleReconcileError(TDataSet* DataSet, TUpdateKind UpdateKind, EReconcileError* ReconcileError);

}  // namespace vcl
