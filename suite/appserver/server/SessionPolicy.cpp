#include "suite/appserver/server/SessionPolicy.h"

#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/RemoteCall.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

TSqlResult RightRow(TSqlConnection& Db, const QString& User, int Company) {
    return Db.Query(u"SELECT PER_USUA FROM GN_UEMPR WHERE UPPER(COD_USUA) = UPPER(:USUA) AND COD_EMPR = :EMPR"_s,
                    {{u"USUA"_s, User}, {u"EMPR"_s, Company}});
}

}  // namespace

bool HasCompanyRight(TSqlConnection& Db, const QString& User, int Company) {
    return !RightRow(Db, User, Company).Rows.empty();
}

const TServerSession& TSessionPolicy::Require() const {
    if (!FSession.LoggedIn) throw ERemoteCallError(u"No se ha iniciado sesión en el servidor de aplicaciones."_s);
    return FSession;
}

qint32 TSessionPolicy::Company(const Variant& Requested) const {
    Require();
    if (VarIsNull(Requested) || VarIsEmpty(Requested)) return FSession.Company;
    qint32 company = 0;
    try {
        company = Requested.AsInteger();
    } catch (const Exception&) {
        throw ERemoteCallError(u"El código de empresa \"%1\" no es válido."_s.arg(VarToStr(Requested)));
    }
    CheckCompany(company);
    return company;
}

void TSessionPolicy::CheckCompany(int Company) const {
    Require();
    if (!HasCompanyRight(FDb, FSession.User, Company))
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para la empresa %2."_s.arg(FSession.User).arg(Company));
}

void TSessionPolicy::CheckExecute() const {
    Require();
    const TSqlResult r = RightRow(FDb, FSession.User, FSession.Company);
    const QString flags = r.Rows.empty() ? QString() : Trim(VarToStr(r.Rows[0][0]));
    // Type D always runs processes, type A never, type C by its second flag.
    const bool allowed = SameText(FSession.UserType, u"D"_s) ||
                         (SameText(FSession.UserType, u"C"_s) && flags.size() > 1 && flags[1] == u'S');
    if (r.Rows.empty() || !allowed)
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para ejecutar procesos en la empresa %2."_s
                                   .arg(FSession.User)
                                   .arg(FSession.Company));
}
