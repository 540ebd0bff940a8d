/*
 * Recognises a small set of statements by their text, compared without blanks and in upper case.
 * Three deletes and one mailbox query must match a fixed text; two counter updates are matched by
 * pattern because they carry their numbers as literals. For a delete or a counter the answer holds
 * a statement written here, not the text passed in, and the counter's numbers become bound
 * parameters. Text that matches nothing gives nullopt, or false for the mailbox query.
 */
#include "suite/appserver/server/StatementShapes.h"

#include <QRegularExpression>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The table is built on first use and then shared. Each entry names its parameters in the order
// they appear in the statement, so the two lists must be changed together.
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
    // For example, "upper (cod_usua)" and "UPPER(COD_USUA)" both become "UPPER(COD_USUA)".
    QString out;
    out.reserve(Sql.size());
    for (const QChar c : Sql)
        if (!c.isSpace()) out += c.toUpper();
    return out;
}

}  // namespace

// The shape returned carries the table's own spelling of the statement, whatever spacing and case
// the caller used.
std::optional<TStatementShape> FindStatementShape(const QString& Sql) {
    const QString wanted = Canonical(Sql);
    for (const TStatementShape& shape : Shapes())
        if (Canonical(shape.Sql) == wanted) return shape;
    return std::nullopt;
}

bool IsSenderMailboxQuery(const QString& Sql) {
    // Both sides are reduced the same way, so the leading and doubled blanks in this literal make
    // no difference.
    return Canonical(Sql) ==
           Canonical(u" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) "_s);
}

// A counter without maximum (0) advances; "AND NUM_CONS = n" advances it only from the number
// the client read.
std::optional<TCounterUpdate> FindCounterUpdate(const QString& Sql) {
    using namespace vcl;
    // The patterns describe the reduced text, so they hold no blanks and only capitals. Anchoring
    // makes them cover the whole statement: one more condition at the end and there is no match.
    // No number may exceed nine digits, and 999999999 still fits a 32-bit integer, so the
    // conversions below cannot overflow. Group 4 is the limit condition, group 5 the month and
    // group 6 the optional number read; a new group would shift these.
    static const QRegularExpression period(QRegularExpression::anchoredPattern(
        u"UPDATEGN_PERCOSETNUM_CONS=NUM_CONS\\+1WHERECOD_EMPR=(\\d{1,5})ANDCOD_CONS=(\\d{1,9})"
        "ANDANO_PERI=(\\d{1,4})AND(NUM_CONS<=MAX_CONS|\\(MAX_CONS=0ORNUM_CONS<=MAX_CONS\\))ANDMES_PERI=(\\d{1,2})"
        "(?:ANDNUM_CONS=(\\d{1,9}))?"_s));
    static const QRegularExpression running(QRegularExpression::anchoredPattern(
        u"UPDATEGN_CONSESETNUM_CONS=NUM_CONS\\+1WHERECOD_EMPR=(\\d{1,5})ANDCOD_CONS=(\\d{1,9})"
        "(?:ANDNUM_CONS=(\\d{1,9}))?"_s));
    const QString wanted = Canonical(Sql);
    // An optional group that took no part in the match is empty, and the update stays unguarded.
    // Otherwise the condition is appended, which works because both statements end inside their
    // WHERE clause. With 41 read and the counter already at 42, the update finds no row.
    auto guarded = [](TCounterUpdate Update, const QString& Read) {
        if (Read.isEmpty()) return Update;
        Update.Sql += u" AND NUM_CONS = :LEIDO"_s;
        Update.Params.push_back({u"LEIDO"_s, Read.toInt()});
        Update.Guarded = true;
        return Update;
    };
    if (const auto m = period.match(wanted); m.hasMatch()) {
        const qint32 company = m.captured(1).toInt();
        // The captured text only selects between two fixed conditions, and its first character is
        // enough to tell them apart.
        const QString limit = m.captured(4).startsWith(u'(') ? u"(MAX_CONS = 0 OR NUM_CONS <= MAX_CONS)"_s
                                                             : u"NUM_CONS <= MAX_CONS"_s;
        return guarded(TCounterUpdate{u"UPDATE GN_PERCO SET NUM_CONS = NUM_CONS + 1 WHERE COD_EMPR = :EMPR AND COD_CONS = :CONS "
                                      "AND ANO_PERI = :ANO AND "_s + limit + u" AND MES_PERI = :MES"_s,
                                      {{u"EMPR"_s, company},
                                       {u"CONS"_s, m.captured(2).toInt()},
                                       {u"ANO"_s, m.captured(3).toInt()},
                                       {u"MES"_s, m.captured(5).toInt()}},
                                      company},
                       m.captured(6));
    }
    // For example, "update GN_CONSE set NUM_CONS = NUM_CONS + 1 where COD_EMPR = 1 and COD_CONS =
    // 20 and NUM_CONS = 41" gives EMPR 1, CONS 20 and LEIDO 41, with Guarded true.
    if (const auto m = running.match(wanted); m.hasMatch()) {
        const qint32 company = m.captured(1).toInt();
        return guarded(TCounterUpdate{u"UPDATE GN_CONSE SET NUM_CONS = NUM_CONS + 1 WHERE COD_EMPR = :EMPR AND COD_CONS = :CONS"_s,
                                      {{u"EMPR"_s, company}, {u"CONS"_s, m.captured(2).toInt()}},
                                      company},
                       m.captured(3));
    }
    return std::nullopt;
}
