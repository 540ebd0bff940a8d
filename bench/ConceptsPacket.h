#pragma once
// The pay concepts layout the benchmarks load: 5,000 employees (or another count) with 20
// concepts each, grouped by concept as the server sends them (no employee's rows are adjacent),
// and the peer every load is measured against: pugixml's bare parse of the same bytes.
#include "platform/db/DataPacketWriter.h"

#include <QString>
#include <pugixml.hpp>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace concepts {

using namespace Qt::StringLiterals;

inline constexpr int Employees = 5000;
inline constexpr int ConceptsPerEmployee = 20;

struct TEmployee {
    short Company;
    double Id;
    QString Contract;
};

inline TEmployee EmployeeOf(int E) {
    return {short(1 + E % 3), 80000000.0 + E, QString::number(E % 97) + u"A"_s};
}

inline QByteArray MakePacket(int Count = Employees) {
    using namespace vcl;
    static const QString descriptions[] = {
        u"Sueldo básico"_s,        u"Auxilio de transporte"_s, u"Horas extra diurnas"_s,
        u"Aporte salud"_s,         u"Aporte pensión"_s,        u"Retención en la fuente"_s,
        u"Bonificación por año"_s, u"Préstamo compañía"_s};
    TDataPacket packet({{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},
                        {u"CONTRATO"_s, ftString, 12},    {u"DESCRIPCION"_s, ftString, 80},
                        {u"CANTIDAD"_s, ftInteger},       {u"DEVENGADO"_s, ftFloat},
                        {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},
                        {u"TIPOCONCEPTO"_s, ftString, 1}});
    packet.SetParam(u"LCID"_s, u"3082"_s);
    for (int c = 0; c < ConceptsPerEmployee; ++c)
        for (int e = 0; e < Count; ++e) {
            const TEmployee emp = EmployeeOf(e);
            const bool earning = c % 3 != 2;
            const double amount = 1000.0 + (e * 37 + c * 101) % 900000 + (c % 4) * 0.25;
            packet.AppendRow(rsUnmodified, {Variant(emp.Company), Variant(emp.Id), Variant(emp.Contract),
                                            Variant(descriptions[c % 8]), Variant(c % 31), Variant(earning ? amount : 0.0),
                                            Variant(earning ? 0.0 : amount), Variant(c % 5 == 0 ? amount * 3 : 0.0),
                                            Variant(earning ? u"I"_s : u"D"_s)});
        }
    return WriteDataPacket(packet);
}

inline const QByteArray& Packet() {
    static const QByteArray xml = MakePacket();
    return xml;
}

// pugixml's parse of the packet into Doc and a walk over every attribute of every ROW.
inline size_t BareParse(pugi::xml_document& doc, const QByteArray& Xml) {
    doc.load_buffer(Xml.constData(), size_t(Xml.size()));
    size_t bytes = 0;
    for (const pugi::xml_node& row : doc.document_element().child("ROWDATA").children("ROW"))
        for (const pugi::xml_attribute& a : row.attributes()) bytes += std::strlen(a.value());
    return bytes;
}

inline double SecondsOfBareParse() {
    pugi::xml_document doc;  // freed outside the timing, as the loads measured against it are
    const auto start = std::chrono::steady_clock::now();
    volatile size_t bytes = BareParse(doc, Packet());
    (void)bytes;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best times of two measurements (each answers its own seconds) over alternating runs: the
// least disturbed by other load on the machine.
template <class A, class B>
std::pair<double, double> BestOfAlternating(int Runs, A MeasureA, B MeasureB) {
    double a = 1e9, b = 1e9;
    for (int i = 0; i < Runs; ++i) {
        a = std::min(a, MeasureA());
        b = std::min(b, MeasureB());
    }
    return {a, b};
}

}  // namespace concepts
