/*
 * Lets a report walk a data-layer dataset by forwarding navigation and field reads to it. The
 * accesses go through Data, which throws while nothing is linked, and value reads also pass
 * FieldOf, which checks the name first. The link is not ownership: a free notification clears it
 * when the dataset goes away.
 */
#include "platform/report/DBDataset.h"

#include "platform/db/Fields.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClass<TfrxDBDataset>();

}  // namespace

TfrxDBDataset::TfrxDBDataset(TComponent* AOwner) : TfrxDataset(AOwner) { Q_ASSERT(Registered); }

// The old dataset's notification is withdrawn before the pointer is replaced; null simply unlinks.
void TfrxDBDataset::SetDataSet(TDataSet* Value) {
    if (FDataSet)
        FDataSet->RemoveFreeNotification(this);
    FDataSet = Value;
    if (FDataSet)
        FDataSet->FreeNotification(this);
}

void TfrxDBDataset::Notification(TComponent* AComponent, TOperation Operation) {
    TfrxDataset::Notification(AComponent, Operation);
    // Without this reset, Data would return a reference to a destroyed dataset instead of
    // throwing.
    if (Operation == opRemove && AComponent == FDataSet)
        FDataSet = nullptr;
}

TDataSet& TfrxDBDataset::Data() const {
    if (!FDataSet)
        throw Exception(u"El conjunto de datos \"%1\" del reporte no está enlazado."_s.arg(UserName()));
    return *FDataSet;
}

TField& TfrxDBDataset::FieldOf(const QString& Field) const {
    CheckField(Field);
    // The dereference relies on CheckField having rejected unknown names.
    return *Data().FindField(Field);
}

void TfrxDBDataset::First() { Data().First(); }

void TfrxDBDataset::Next() { Data().Next(); }

void TfrxDBDataset::Prior() { Data().Prior(); }

// A closed dataset counts as at its end, so a loop until Eof has no rows to visit.
bool TfrxDBDataset::Eof() const { return !Data().Active() || Data().Eof(); }

int TfrxDBDataset::RecordCount() const { return Data().Active() ? Data().RecordCount() : 0; }

QStringList TfrxDBDataset::FieldNames() const {
    QStringList names;
    for (const TField* f : Data().Fields())
        names.append(f->FieldName());
    return names;
}

bool TfrxDBDataset::HasField(const QString& Field) const { return Data().FindField(Field) != nullptr; }

Variant TfrxDBDataset::Value(const QString& Field) const { return FieldOf(Field).AsVariant(); }

// A memo prints its text, not the grid's "(MEMO)".
QString TfrxDBDataset::DisplayText(const QString& Field) const {
    const TField& field = FieldOf(Field);
    return qobject_cast<const TMemoField*>(&field) ? field.AsString() : field.DisplayText();
}

QByteArray TfrxDBDataset::BlobValue(const QString& Field) const {
    TField& field = FieldOf(Field);
    // Blob fields give their raw bytes; other kinds fall back to the base class.
    if (const auto* blob = qobject_cast<const TBlobField*>(&field))
        return blob->AsBytes();
    return TfrxDataset::BlobValue(Field);
}

}  // namespace vcl
