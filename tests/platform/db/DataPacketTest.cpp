#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(DataPacket, Smoke) {
    TDataPacket p;
    p.Fields.push_back({"A", ftInteger});
    p.Rows.push_back({0, {Variant(qint32(5))}});
    auto xml = WriteDataPacket(p);
    auto q = ReadDataPacket(xml);
    EXPECT_EQ(q.Rows[0].Values[0], Variant(qint32(5))) << xml.constData();
}
