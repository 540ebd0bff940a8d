/*
 * Applies changes as soon as a record is posted or deleted, and mirrors the query text between the
 * SQL list and CommandText. An edit of the list raises OnChange, which runs SQLChanged and so
 * SetCommandText; a new CommandText is written back to the list. Comparing both texts before the
 * write back ends this circle. A refused change goes to the reconcile handler bound in the
 * constructor.
 */
#include "framework/data/USClientDataSet.h"

#include "platform/db/ReconcileErrorForm.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace {
const vcl::TClassRegistration<SClientDataSet> Registration;
}

SClientDataSet::SClientDataSet(vcl::TComponent* AOwner) : vcl::TClientDataSet(AOwner), FSQL(std::make_unique<vcl::TStringList>()) {
    OnReconcileError.Bind(this, &SClientDataSet::OrvoReconcileError);
    // Edits made through the pointer that SQL() returns come in here too, such as a Clear or Add
    // by a caller.
    FSQL->OnChange = [this](vcl::TObject*) { SQLChanged(); };
}

SClientDataSet::~SClientDataSet() = default;

void SClientDataSet::Post() {
    vcl::TClientDataSet::Post();
    DoAutoApply();
}

void SClientDataSet::InternalDelete() {
    vcl::TClientDataSet::InternalDelete();
    Resync();  // the cursor must rest on a record while the changes are applied
    DoAutoApply();
}

// The change stays in the change log whatever happens here.
void SClientDataSet::DoAutoApply() {
    if (!FAutoApply || ChangeCount() <= 0)
        return;
    try {
        // -1 sets no limit on the number of errors, so one refused record does not stop the rest.
        ApplyUpdates(-1);
    } catch (const vcl::Exception& E) {
        throw vcl::Exception(Name() + u": "_s + E.Message());
    }
}

void SClientDataSet::CloseForNewText() {
    if (!(ComponentState() & vcl::csLoading))
        Close();
}

// Every assignment closes the dataset, even an unchanged text: callers reopen it.
void SClientDataSet::SetCommandText(const QString& Value) {
    vcl::TClientDataSet::SetCommandText(Value);
    CloseForNewText();
    if (FSQL->Text() != CommandText())
        FSQL->SetText(CommandText());
}

void SClientDataSet::SQLChanged() { SetCommandText(FSQL->Text()); }

void SClientDataSet::SetSQL(vcl::TStrings* Value) {
    if (FSQL->Text() == Value->Text())
        return;
    CloseForNewText();
    FSQL->BeginUpdate();
    FSQL->Assign(Value);
    // The list's notification is held until EndUpdate, so the command text is set here directly;
    // SQLChanged then repeats it with the same text.
    if (CommandText() != FSQL->Text())
        SetCommandText(FSQL->Text());
    FSQL->EndUpdate();
}

void SClientDataSet::Loaded() {
    vcl::TClientDataSet::Loaded();
    // An empty CommandText must not wipe lines already in the list.
    if (!CommandText().isEmpty() && CommandText() != FSQL->Text())
        FSQL->SetText(CommandText());
}

void SClientDataSet::VelkorReconcileError(vcl::TCustomClientDataSet*, vcl::EReconcileError* E, vcl::TUpdateKind,
                                          vcl::TReconcileAction&) {
    throw vcl::EDatabaseError(E->Message());
}

void SClientDataSet::OrvoReconcileError(vcl::TCustomClientDataSet* DataSet, vcl::EReconcileError* E,
                                        vcl::TUpdateKind UpdateKind, vcl::TReconcileAction& Action) {
    Action = vcl::HandleReconcileError(DataSet, UpdateKind, E);
    // Every choice but cancel puts this dataset into edit state.
    if (Action != vcl::raCancel)
        Edit();
}
