/*
 * Answers a remote client's requests for data packets by provider name and writes the changes the
 * client sends back. One table of definitions drives it: a provider either runs the statement the
 * client sends, read only, or its own SELECT narrowed by conditions whose values come from the
 * caller or the session. Changes go through a writer that asks the session policy about each row
 * before it builds SQL from the table definition. One transaction covers a whole delta, and the
 * number of failed rows decides between commit and rollback. Reading and writing both begin by
 * requiring a session.
 */
#include "suite/appserver/server/Providers.h"

#include "platform/rtl/SysUtils.h"
#include "platform/sql/SqlText.h"
#include "suite/appserver/Schema.h"
#include "suite/appserver/server/RemoteCall.h"
#include "suite/appserver/server/ResultPacket.h"
#include "suite/appserver/server/StatementShapes.h"

#include <algorithm>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// CommandText runs the statement that arrives with the request; Own ignores that text and builds
// its statement from Select, Conditions and OrderBy.
enum class TProviderKind { CommandText, Own };

// Where the value of a condition comes from: the caller (applied only when it has a value), or
// the session, always applied: its company (or another company of the user that the caller
// names), its id, its user.
enum class TBound { Caller, Company, SessionID, User };

// One optional term of an Own provider's WHERE. Param must be spelled like the marker inside
// Condition, because the value is bound under Param's name.
struct TOwnCondition {
    const char* Param;
    const char* Condition;
    TBound Bound = TBound::Caller;
    bool Published = true;  // one of the parameters the provider announces
};

// Reading and writing are independent here: Kind decides how records are fetched, while Table
// alone decides whether a delta is accepted. The members are filled by position in the list below,
// so a new one belongs at the end, with a default.
struct TProviderDef {
    const char* Name;
    TProviderKind Kind;
    const char* Table = nullptr;  // deltas apply here; none: read only
    const char* Select = nullptr;  // own statement, before its conditions
    std::vector<TOwnCondition> Conditions = {};
    const char* OrderBy = nullptr;
};

// Built once, on the first call, and never changed afterwards, so references to its entries stay
// valid for the life of the program. ProviderNames answers in this order.
const std::vector<TProviderDef>& Definitions() {
    static const std::vector<TProviderDef> defs = {
        {"DtsPTemporal", TProviderKind::CommandText},
        {"DtsPNmContr", TProviderKind::CommandText},
        {"DtsPNmEntid", TProviderKind::CommandText},
        {"DtsPGnUempr", TProviderKind::CommandText},
        {"DtsPGnUsuar", TProviderKind::CommandText},
        {"DtsPExiste", TProviderKind::CommandText},
        {"DtsPGnNotas", TProviderKind::CommandText, "GN_NOTAS"},
        {"DtsPGnConot", TProviderKind::CommandText, "GN_CONOT"},
        {"DtsPGnNfile", TProviderKind::CommandText, "GN_NFILE"},
        {"DtsGnEmpre", TProviderKind::Own, nullptr,
         "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE",
         {{"PSM_COD_EMPR", "COD_EMPR = :PSM_COD_EMPR", TBound::Company}}, "COD_EMPR"},
        {"DtsPGnDloge", TProviderKind::Own, nullptr,
         "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO FROM GN_DLOGE",
         {{"PSM_COD_EMPR", "COD_EMPR = :PSM_COD_EMPR", TBound::Company},
          {"PIN_RMT_LOGP", "RMT_LOGP = :PIN_RMT_LOGP", TBound::SessionID},
          {"PST_COD_PROG", "UPPER(COD_PROG) = UPPER(:PST_COD_PROG)"},
          {"SES_COD_USUA", "UPPER(COD_USUA) = UPPER(:SES_COD_USUA)", TBound::User, false}},
         "RMT_ERRO"},
        {"DtsPGnRgpro", TProviderKind::Own, nullptr,
         "SELECT RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, RES_RGPR, DES_RGPR, "
         "FEC_RGPR, NUM_RGPR FROM GN_RGPRO",
         {{"PSM_COD_EMPR", "COD_EMPR = :PSM_COD_EMPR", TBound::Company},
          {"PIN_RMT_IPRO", "RMT_IPRO = :PIN_RMT_IPRO", TBound::SessionID},
          {"PST_COD_PROG", "UPPER(COD_PROG) = UPPER(:PST_COD_PROG)"},
          {"PST_COD_USUA", "UPPER(COD_USUA) = UPPER(:PST_COD_USUA)", TBound::User}},
         "FEC_RGPR DESC, RES_RGPR"},
        // Never opened by the module; it answers the layout of an error list.
        {"DtsPError", TProviderKind::Own, nullptr, "SELECT TXT_ERRO AS TEX_EROR FROM GN_DLOGE WHERE 1 = 0"},
    };
    return defs;
}

// Names match without regard to case. An unknown name ends the request with an error, so callers
// use the result without testing it.
const TProviderDef& Definition(const QString& Name) {
    for (const TProviderDef& d : Definitions())
        if (SameText(QLatin1StringView(d.Name), Name)) return d;
    throw ERemoteCallError(u"El proveedor \"%1\" no existe en el servidor de aplicaciones."_s.arg(Name));
}

// Name must be in SuiteTables, spelled in the same case: the result of the search is dereferenced
// as it stands. A table added to Definitions therefore needs its entry in the schema too.
const TTableDef& Table(const char* Name) {
    const auto& tables = SuiteTables();
    return *std::find_if(tables.begin(), tables.end(), [&](const TTableDef& t) { return qstrcmp(t.Name, Name) == 0; });
}

// Answers the first parameter of that name, ignoring case, or nullptr when it was not sent, which
// differs from one sent with a null value. The pointer leads into Params and lasts no longer than
// that list.
const Variant* FindParam(const TParamList& Params, const char* Name) {
    for (const TParamValue& p : Params)
        if (SameText(p.Name, QLatin1StringView(Name))) return &p.Value;
    return nullptr;
}

// Only name and value go on to the statement; the data type and direction of each parameter are
// dropped.
TSqlParams SqlParams(const TParamList& Params) {
    TSqlParams out;
    for (const TParamValue& p : Params) out.push_back({p.Name, p.Value});
    return out;
}

// The column of the table a delta field writes; nullptr for a field the table does not have.
const TColumnDef* ColumnOf(const TTableDef& Table, const QString& Field) {
    for (const TColumnDef& c : Table.Columns)
        if (SameText(QLatin1StringView(c.Name), Field)) return &c;
    return nullptr;
}

// Writes a delta's changes, each one first checked by the session policy; the session's user
// is the one who changed a row (ACT_USUA) and the writer of a new note.
class TDeltaWriter {
public:
    // Keeps references only, so the connection, policy, table and delta must outlive the writer.
    // It opens no transaction; ApplyUpdates holds one around its calls.
    TDeltaWriter(TSqlConnection& Db, const TSessionPolicy& Policy, const TTableDef& Table, const TDataPacket& Delta)
        : FDb(Db), FPolicy(Policy), FTable(Table), FDelta(Delta) {}

    void Insert(std::size_t Row) {
        Check(TSessionPolicy::TChange::Insert, Row, Row);
        QStringList names, markers;
        TSqlParams params;
        const auto add = [&](const QString& Name, const Variant& Value) {
            names << Name;
            markers << u":"_s + Name;
            params.push_back({Name, Value});
        };
        ForEachColumn(Row, [&](const TColumnDef& c, const Variant& v) {
            // Null fields are left out of the column list, so the database fills them itself.
            // Stamped columns are skipped because Stamps adds them below; without this a column
            // could be named twice.
            if (VarIsEmpty(v) || VarIsNull(v) || Stamped(c)) return;
            add(QLatin1StringView(c.Name), v);
        });
        for (const auto& [name, value] : Stamps()) add(name, value);
        FDb.Exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(QLatin1StringView(FTable.Name), names.join(u", "_s),
                                                          markers.join(u", "_s)),
                 params);
    }

    void Delete(std::size_t Original) {
        Check(TSessionPolicy::TChange::Delete, Original, Original);
        TSqlParams params;
        // The condition is built in its own statement because KeyCondition also fills params;
        // inside the Exec call the order in which the arguments are evaluated would not be
        // certain.
        const QString where = KeyCondition(Original, params);
        Affected(FDb.Exec(u"DELETE FROM %1 WHERE %2"_s.arg(QLatin1StringView(FTable.Name), where), params));
    }

    void Update(std::size_t Original, std::size_t Changed) {
        Check(TSessionPolicy::TChange::Update, Original, Changed);
        QStringList sets;
        TSqlParams params;
        // Here an empty value means the field was not changed, while a null one is written as
        // NULL. The N_ prefix keeps new values apart from the K_ ones of the key, so changing key
        // column A from 1 to 2 gives SET A = :N_A WHERE A = :K_A, with 2 and 1 bound.
        ForEachColumn(Changed, [&](const TColumnDef& c, const Variant& v) {
            if (VarIsEmpty(v) || SameText(QLatin1StringView(c.Name), u"ACT_USUA"_s)) return;  // unchanged, or stamped
            sets << QLatin1StringView(c.Name) + u" = :N_"_s + QLatin1StringView(c.Name);
            params.push_back({u"N_"_s + QLatin1StringView(c.Name), v});
        });
        // With nothing to set, no statement runs and the row keeps its ACT_USUA. This test must
        // come before the stamp, which would otherwise make every update look like a change.
        if (sets.isEmpty()) return;
        if (ColumnOf(FTable, u"ACT_USUA"_s)) {
            sets << u"ACT_USUA = :N_ACT_USUA"_s;
            params.push_back({u"N_ACT_USUA"_s, FPolicy.Require().User});
        }
        const QString where = KeyCondition(Original, params);
        Affected(FDb.Exec(u"UPDATE %1 SET %2 WHERE %3"_s.arg(QLatin1StringView(FTable.Name), sets.join(u", "_s), where),
                          params));
    }

private:
    // Delta fields without a column in the table are passed over, and Each receives the schema's
    // column, so the names put into the SQL come from the table definition and not from the
    // client's packet.
    template <class F>
    void ForEachColumn(std::size_t Row, F&& Each) {
        for (std::size_t i = 0; i < FDelta.Fields().size(); ++i)
            if (const TColumnDef* c = ColumnOf(FTable, FDelta.Fields()[i].Name)) Each(*c, FDelta.Value(Row, i));
    }

    // Finds the row by the key values it had before the change. A null key part needs IS NULL, as
    // a comparison with NULL is never true in SQL: for a key of A = 7 and B null the text is "A =
    // :K_A AND B IS NULL" and one parameter is added. Every key column must be a field of the
    // delta, or the change is refused.
    QString KeyCondition(std::size_t Original, TSqlParams& Params) {
        QStringList parts;
        for (const char* key : FTable.Key) {
            const int field = FDelta.IndexOfField(QLatin1StringView(key));
            if (field < 0)
                throw EDatabaseError(u"El paquete de cambios no trae la columna clave %1."_s.arg(QLatin1StringView(key)));
            const Variant v = FDelta.Value(Original, field);
            if (VarIsNull(v) || VarIsEmpty(v)) {
                parts << QLatin1StringView(key) + u" IS NULL"_s;
                continue;
            }
            parts << QLatin1StringView(key) + u" = :K_"_s + QLatin1StringView(key);
            Params.push_back({u"K_"_s + QLatin1StringView(key), v});
        }
        return parts.join(u" AND "_s);
    }

    // Zero rows means that the key no longer finds the row. The exception turns that into an error
    // of this row in ApplyUpdates, instead of a change lost in silence.
    static void Affected(qint64 Rows) {
        if (Rows == 0) throw EDatabaseError(u"Record not found or changed by another user"_s);
    }

    // A field the delta lacks reads as an empty variant, the same as one left unchanged.
    Variant Field(std::size_t Row, const char* Name) const {
        const int i = FDelta.IndexOfField(QLatin1StringView(Name));
        return i < 0 ? Variant() : FDelta.Value(Row, i);
    }

    // The policy receives two readers, one for the row before and one for the row after; for
    // inserts and deletes both read the same row. No result is looked at, so a refusal has to come
    // as an exception, which keeps the statement from running.
    void Check(TSessionPolicy::TChange Change, std::size_t Original, std::size_t Changed) const {
        FPolicy.CheckNoteChange(QLatin1StringView(FTable.Name), Change,
                                [&](const char* F) { return Field(Original, F); },
                                [&](const char* F) { return Field(Changed, F); });
    }

    // Columns an insert takes from the session, whatever the row says.
    bool Stamped(const TColumnDef& Column) const {
        // USU_NOTA is stamped in GN_NOTAS alone; ACT_USUA in whichever table has it.
        const QLatin1StringView name(Column.Name);
        return name == u"ACT_USUA"_s || (name == u"USU_NOTA"_s && qstrcmp(FTable.Name, "GN_NOTAS") == 0);
    }

    // Goes through the table's columns and not the delta's, so the user is written even when the
    // packet leaves those fields out.
    std::vector<std::pair<QString, Variant>> Stamps() const {
        std::vector<std::pair<QString, Variant>> stamps;
        for (const TColumnDef& c : FTable.Columns)
            if (Stamped(c)) stamps.emplace_back(QLatin1StringView(c.Name), FPolicy.Require().User);
        return stamps;
    }

    TSqlConnection& FDb;
    const TSessionPolicy& FPolicy;
    const TTableDef& FTable;
    const TDataPacket& FDelta;
};

}  // namespace

// Runs a statement written by the client. The tests go from blank text to several statements to
// the first keyword, so each refusal has its own message, opened by Caller. The dialect matters
// for finding that keyword; a driver other than PG is read as SQLite.
TSqlResult QueryClientSelect(TSqlConnection& Database, const QString& Sql, const TSqlParams& Params,
                             const QString& Caller) {
    const TSqlDialect dialect = Database.DriverName() == u"PG"_s ? TSqlDialect::PostgreSQL : TSqlDialect::SQLite;
    if (Trim(Sql).isEmpty()) throw ERemoteCallError(Caller + u" no recibió la sentencia a ejecutar."_s);
    if (!Database.IsSingleStatement(Sql)) throw ERemoteCallError(Caller + u" acepta una sola sentencia."_s);
    if (!IsQueryKeyword(FirstKeyword(Sql, dialect)))
        throw ERemoteCallError(Caller + u" solo acepta una sentencia SELECT."_s);
    return Database.QueryReadOnly(Sql, Params);
}

QStringList TServerProviders::ProviderNames() {
    QStringList names;
    for (const TProviderDef& d : Definitions()) names << QLatin1StringView(d.Name);
    return names;
}

namespace {

// For SessionID and User the caller's parameter is ignored, even if sent. For Company it is handed
// to the policy, whose answer is what gets bound.
Variant ConditionValue(const TSessionPolicy& Policy, const TOwnCondition& Condition, const TParamList& Params) {
    const Variant* v = FindParam(Params, Condition.Param);
    switch (Condition.Bound) {
        case TBound::Caller: return v ? *v : Variant();
        case TBound::Company: return Policy.Company(v ? *v : Variant());
        case TBound::SessionID: return Policy.Require().SessionID;
        case TBound::User: return Policy.Require().User;
    }
    return {};
}

}  // namespace

TDataPacket TServerProviders::GetRecords(const QString& Provider, const QString& CommandText,
                                         const TParamList& Params) {
    FPolicy.Require();
    const TProviderDef& def = Definition(Provider);
    if (def.Kind == TProviderKind::Own) {
        QString sql = QLatin1StringView(def.Select);
        QStringList conditions;
        TParamList used;
        for (const TOwnCondition& c : def.Conditions) {
            const Variant v = ConditionValue(FPolicy, c, Params);
            // A condition without a value drops out together with its parameter, so markers and
            // bound values stay in step. If DtsPGnDloge is asked without PST_COD_PROG, the terms
            // for company, session and user remain and the log lines of all programs come back.
            if (VarIsNull(v) || VarIsEmpty(v)) continue;
            conditions << QLatin1StringView(c.Condition);
            used.push_back({QLatin1StringView(c.Param), ftUnknown, ptInput, v});
        }
        if (!conditions.isEmpty()) sql += u" WHERE "_s + conditions.join(u" AND "_s);
        if (def.OrderBy) sql += u" ORDER BY "_s + QLatin1StringView(def.OrderBy);
        return PacketOf(FDb.Query(sql, SqlParams(used)));
    }
    // This query is taken out before the general path. P_COD_USUA must name the session's user,
    // ignoring case and outer blanks; then the server's own SenderMailboxSql runs with the
    // session's user bound, not the text or the value received.
    if (IsSenderMailboxQuery(CommandText)) {
        const Variant* user = FindParam(Params, "P_COD_USUA");
        if (!user || !SameText(Trim(VarToStr(*user)), FPolicy.Require().User))
            throw ERemoteCallError(u"Los datos del buzón de correo se entregan solo al usuario de la sesión."_s);
        return PacketOf(FDb.Query(QLatin1StringView(SenderMailboxSql), {{u"P_COD_USUA"_s, FPolicy.Require().User}}));
    }
    return PacketOf(QueryClientSelect(FDb, CommandText, SqlParams(Params), u"El proveedor "_s + Provider));
}

// The list is empty for CommandText providers, as they have no conditions. Values start as null,
// so a caller-bound parameter sent back unfilled adds no condition.
TParamList TServerProviders::GetParams(const QString& Provider) const {
    TParamList params;
    for (const TOwnCondition& c : Definition(Provider).Conditions)
        if (c.Published) params.push_back({QLatin1StringView(c.Param), ftUnknown, ptInput, Null()});
    return params;
}

// MaxErrors is the number of failed rows tolerated: with 2, two failures still commit the other
// rows, while a third stops the loop and rolls everything back. With 0 the first failure undoes
// all; a negative number sets no limit and commits whatever succeeded.
TApplyUpdatesResult TServerProviders::ApplyUpdates(const QString& Provider, const TDataPacket& Delta, int MaxErrors) {
    FPolicy.Require();
    const TProviderDef& def = Definition(Provider);
    if (!def.Table) throw ERemoteCallError(u"El proveedor %1 no acepta cambios."_s.arg(Provider));
    TDeltaWriter writer(FDb, FPolicy, Table(def.Table), Delta);
    TApplyUpdatesResult result;
    FDb.StartTransaction();
    try {
        const std::vector<int>& states = Delta.RowStates();
        for (std::size_t i = 0; i < states.size(); ++i) {
            // An update takes two neighbouring rows, the original and then the modified one.
            // States of original, modified, inserted become Update(0, 1) and Insert(2). Rows in
            // none of these states are passed over.
            const bool pair = (states[i] & rsOriginal) && i + 1 < states.size() && (states[i + 1] & rsModified);
            try {  // one statement per change: a failed one leaves the transaction as it was
                if (pair)
                    writer.Update(i, i + 1);
                else if (states[i] & rsInserted)
                    writer.Insert(i);
                else if (states[i] & rsDeleted)
                    writer.Delete(i);
            } catch (const Exception& E) {
                result.Errors.push_back({int(i), 1, E.Message(), {}});
                if (MaxErrors >= 0 && int(result.Errors.size()) > MaxErrors) break;
            }
            // Stands after the catch so that the modified half is skipped even when its update
            // failed; otherwise the loop would visit it as a row of its own.
            if (pair) ++i;
        }
        // The errors are returned after a rollback too, so the caller learns the outcome by
        // comparing ErrorCount with MaxErrors.
        result.ErrorCount = int(result.Errors.size());
        if (MaxErrors >= 0 && result.ErrorCount > MaxErrors)
            FDb.Rollback();
        else
            FDb.Commit();
    } catch (...) {
        // Reached by exceptions the row handler does not take and by failures of the commit or
        // rollback itself, when the transaction may already be over; hence the test before rolling
        // back.
        if (FDb.InTransaction()) FDb.Rollback();
        throw;
    }
    return result;
}
