#include "suite/appserver/server/StatementShapes.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const std::vector<TStatementShape>& Shapes() {
    static const std::vector<TStatementShape> shapes = {
        {u"DELETE FROM GN_DLOGE WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_LOGP = :PIN_RMT_LOGP) "
         "AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))) "
         "AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG)))"_s,
         {u"PSM_COD_EMPR"_s, u"PIN_RMT_LOGP"_s, u"PST_COD_USUA"_s, u"PST_COD_PROG"_s}},
        {u"DELETE FROM GN_LOGPR WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_LOGP = :PIN_RMT_LOGP) "
         "AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))) "
         "AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG)))"_s,
         {u"PSM_COD_EMPR"_s, u"PIN_RMT_LOGP"_s, u"PST_COD_USUA"_s, u"PST_COD_PROG"_s}},
        {u"DELETE FROM GN_RGPRO WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_IPRO = :PIN_RMT_IPRO) "
         "AND (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND (UPPER (COD_PROG) = UPPER (:PST_COD_PROG))"_s,
         {u"PSM_COD_EMPR"_s, u"PIN_RMT_IPRO"_s, u"PST_COD_USUA"_s, u"PST_COD_PROG"_s}},
    };
    return shapes;
}

// The text without blanks and in upper case: statements that differ only in spacing compare equal.
QString Canonical(const QString& Sql) {
    QString out;
    out.reserve(Sql.size());
    for (const QChar c : Sql)
        if (!c.isSpace()) out += c.toUpper();
    return out;
}

}  // namespace

std::optional<TStatementShape> FindStatementShape(const QString& Sql) {
    const QString wanted = Canonical(Sql);
    for (const TStatementShape& shape : Shapes())
        if (Canonical(shape.Sql) == wanted) return shape;
    return std::nullopt;
}
