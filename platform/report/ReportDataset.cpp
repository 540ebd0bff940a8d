/*
 * Builds a dataset's field check, display text and binary value on its virtual FieldNames and
 * Value, which subclasses supply.
 */
#include "platform/report/ReportDataset.h"

using namespace Qt::StringLiterals;

namespace vcl {

bool TfrxDataset::HasField(const QString& Field) const {
    return FieldNames().contains(Field, Qt::CaseInsensitive);
}

QString TfrxDataset::DisplayText(const QString& Field) const { return VarToStr(Value(Field)); }

// Characters up to code 255 each become the byte of that value.
QByteArray TfrxDataset::BlobValue(const QString& Field) const { return VarToStr(Value(Field)).toLatin1(); }

void TfrxDataset::CheckField(const QString& Field) const {
    if (!HasField(Field))
        throw Exception(u"El campo \"%1\" no existe en el conjunto de datos \"%2\"."_s.arg(Field, UserName()));
}

}  // namespace vcl
