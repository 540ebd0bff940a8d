#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/Exceptions.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// The dataset's contents as XML, or empty when loading raises the database error.
QString Loaded(const std::function<void(vcl::TClientDataSet&)>& Load) {
    vcl::TClientDataSet ds(nullptr);
    try {
        Load(ds);
        return ds.XMLData();
    } catch (const vcl::EDatabaseError&) {
        return {};
    }
}

class IgnoredRows : public vcl::IPacketRows {
public:
    void Reserve(size_t) override {}
    void Add(size_t, int, std::vector<vcl::Variant>&&) override {}
};

// The message of the database error the call raises; empty when it raises none.
QString ErrorOf(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const vcl::EDatabaseError& E) {
        return E.Message();
    }
    return {};
}

}  // namespace

// Any input either reads or raises the database error, the same whether the packet is read whole
// or its rows are handed on; what reads writes and reads back the same, and a dataset loads
// the bytes as it loads the packet read from them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vcl::TDataPacket packet;
    const QString error = ErrorOf([&] { packet = vcl::ReadDataPacket(reinterpret_cast<const char*>(data), size); });
    IgnoredRows ignored;
    if (ErrorOf([&] { vcl::ReadDataPacket(bytes, ignored); }) != error) std::abort();
    if (!error.isEmpty()) return 0;
    const QString fromBytes = Loaded([&](vcl::TClientDataSet& ds) {
        ds.SetData(vcl::Variant::FromString(QString::fromLatin1(bytes), vcl::varString));
    });
    if (fromBytes != Loaded([&](vcl::TClientDataSet& ds) { ds.SetDataPacket(packet); })) std::abort();
    QByteArray xml;
    try {
        xml = vcl::WriteDataPacket(packet);
    } catch (const vcl::EDatabaseError&) {
        return 0;  // a name or text the writer refuses (a control character read from a reference)
    }
    const vcl::TDataPacket again = vcl::ReadDataPacket(xml);
    if (!(again == packet)) std::abort();
    return 0;
}
