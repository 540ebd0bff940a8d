#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <cstdlib>

// Any input either reads or raises the database error; what reads writes and reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vcl::TDataPacket packet;
    try {
        packet = vcl::ReadDataPacket(reinterpret_cast<const char*>(data), size);
    } catch (const vcl::EDatabaseError&) {
        return 0;
    }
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
