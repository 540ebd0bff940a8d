#include "platform/report/ReportExpression.h"
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <cstdint>

namespace {

// Fields and variables of every kind an expression meets; unknown names raise, as a report does.
class TContext : public vcl::TfrxExpressionContext {
public:
    vcl::Variant FieldValue(const QString& DataSet, const QString& Field) override {
        if (DataSet.compare(u"T", Qt::CaseInsensitive) != 0)
            throw vcl::Exception(QStringLiteral("no dataset"));
        if (Field == u"N")
            return 12.5;
        if (Field == u"I")
            return qint64(1) << 62;
        if (Field == u"S")
            return QStringLiteral("texto");
        if (Field == u"D")
            return vcl::Variant::FromDate(46082.0);
        return vcl::Null();
    }
    vcl::Variant VariableValue(const QString& Name) override {
        if (Name.compare(u"LINE", Qt::CaseInsensitive) == 0)
            return 3;
        if (Name == u"gBo")
            return true;
        if (Name == u"gSt")
            return QStringLiteral("12");
        throw vcl::Exception(QStringLiteral("no variable"));
    }
};

}  // namespace

// Any text either evaluates or raises the layer's error; a memo text splits into its parts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TContext context;
    try {
        vcl::EvaluateExpression(text, context);
    } catch (const vcl::Exception&) {
    }
    for (const vcl::TfrxTextPart& part : vcl::SplitTextExpressions(text)) {
        if (!part.Expression)
            continue;
        try {
            vcl::EvaluateExpression(part.Text, context);
        } catch (const vcl::Exception&) {
        }
    }
    return 0;
}
