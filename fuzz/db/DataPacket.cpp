#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/Exceptions.h"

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

}  // namespace

// Any input either reads or raises the database error; what reads writes and reads back the same,
// and a dataset loads the bytes as it loads the packet read from them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vcl::TDataPacket packet;
    try {
        packet = vcl::ReadDataPacket(reinterpret_cast<const char*>(data), size);
    } catch (const vcl::EDatabaseError&) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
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
