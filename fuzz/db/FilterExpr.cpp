/*
 * Fuzzes the filter compiler and evaluator with arbitrary text against a fixed set of fields. Each
 * input is compiled with case sensitivity on and off, then matched against two records.
 */
#include "platform/db/FilterExpr.h"
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <cstdint>

// Any text either compiles or raises the database error; what compiles evaluates on any record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vcl;
    static const struct { const char16_t* Name; TFieldType DataType; } fields[] = {
        {u"A", ftInteger}, {u"B", ftString}, {u"C", ftFloat}, {u"D", ftDate}, {u"E", ftBoolean}, {u"F", ftLargeint}};
    const TFilterExpr::TResolver resolve = [](const QString& Name) -> std::optional<TFilterExpr::TField> {
        for (int i = 0; i < 6; ++i)
            if (Name.compare(QString::fromUtf16(fields[i].Name), Qt::CaseInsensitive) == 0)
                return TFilterExpr::TField{i, fields[i].DataType};
        return std::nullopt;
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Values stand in the order of the fields table, because the resolver answers the index there:
    // "c" resolves to 2, the 2.5. The second record is all nulls.
    const std::vector<Variant> records[] = {
        {1, QStringLiteral("abc"), 2.5, Variant::FromDate(45000), true, qint64(1) << 40},
        std::vector<Variant>(6, Null()),
    };
    for (bool caseInsensitive : {false, true}) {
        // Only the database error is accepted, from compiling or matching; any other exception
        // escapes and ends the run as a failure.
        try {
            const TFilterExpr expr(text, resolve, caseInsensitive, true);
            for (const auto& r : records)
                expr.Matches(r);
        } catch (const EDatabaseError&) {
        }
    }
    return 0;
}
