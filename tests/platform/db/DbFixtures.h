#pragma once
#include "platform/db/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace dbtest {

// An open in-memory dataset holding Rows under Fields.
inline std::unique_ptr<vcl::TClientDataSet> MakeDataSet(std::vector<vcl::TPacketField> Fields,
                                                       std::vector<std::vector<vcl::Variant>> Rows,
                                                       vcl::TComponent* Owner = nullptr) {
    auto ds = std::make_unique<vcl::TClientDataSet>(Owner);
    vcl::TDataPacket packet(std::move(Fields));
    for (const auto& r : Rows)
        packet.AppendRow(vcl::rsUnmodified, r);
    ds->SetDataPacket(packet);
    return ds;
}

// Employees: ID integer, NAME string 20, SALARY float.
inline std::unique_ptr<vcl::TClientDataSet> Employees(vcl::TComponent* Owner = nullptr) {
    using namespace Qt::StringLiterals;
    return MakeDataSet({{u"ID"_s, vcl::ftInteger}, {u"NAME"_s, vcl::ftString, 20}, {u"SALARY"_s, vcl::ftFloat}},
                       {{1, u"Ana"_s, 100.5}, {2, u"bruno"_s, 200.0}, {3, u"Carla"_s, vcl::Null()}, {4, u"ana maría"_s, 50.0}},
                       Owner);
}

// The values of one field over the visible records, joined by ",".
inline QString Column(vcl::TDataSet& DataSet, const QString& FieldName) {
    QStringList values;
    for (int i = 0; i < DataSet.RecordCount(); ++i)
        values.append(vcl::VarToStr(DataSet.RecordFieldValue(i, DataSet.FieldByName(FieldName))));
    return values.join(u',');
}

// The message of the exception of type E that Call raises; empty when it raises none.
template <class E = vcl::Exception, class F>
QString ErrorOf(F Call) {
    try {
        Call();
    } catch (const E& Error) {
        return Error.Message();
    }
    return {};
}

}  // namespace dbtest
