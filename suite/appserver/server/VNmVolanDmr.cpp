/*
 * Serves one client's remote calls by name: the constructor registers a handler for each method
 * with its argument count, and the handlers pass the work to the private methods, the session
 * policy or the dataset providers. They share the connection in FDb and the session kept in
 * FPolicy, which ProgramLogin is handed and later calls read. Methods that need a login call
 * FPolicy.Require() before they work, and refusals are thrown as ERemoteCallError for RemoteCall
 * to turn into the answer code and text. VelkorCreateServer opens the database and builds the
 * object.
 */
#include "suite/appserver/server/VNmVolanDmr.h"

#include "platform/com/Transport.h"
#include "platform/db/DataPacketReader.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/PayslipRun.h"
#include "suite/appserver/server/RemoteCall.h"
#include "suite/appserver/server/ResultPacket.h"
#include "suite/appserver/server/ServerSettings.h"
#include "suite/appserver/server/StatementShapes.h"

using namespace vcl;
using namespace Qt::StringLiterals;

#include <limits>

// FDb must stay declared before FPolicy and FProviders: both are built from the open connection,
// and members are destroyed in reverse order, so the connection outlives them.
TVNmVolanDmr::TVNmVolanDmr(std::unique_ptr<TSqlConnection> Database)
    : FDb(std::move(Database)), FPolicy(*FDb), FProviders(*FDb, FPolicy) {
    RegisterRemoteMethods();
    RegisterProviderMethods();
}

// The start-up's object ends with its client (an unload, a dropped network client): the process
// registry keeps no rows of its session. A worker's object ends with its run and leaves them.
TVNmVolanDmr::~TVNmVolanDmr() {
    const TServerSession& session = FPolicy.Session();
    if (!session.LoggedIn || session.Worker) return;
    // The members are still alive while the destructor's body runs, so FDb can be used here. An
    // exception leaving a destructor would end the process, so a database error stops at this
    // block.
    try {
        FDb->Exec(u"DELETE FROM GN_RGPRO WHERE RMT_IPRO = :SESI AND COD_USUA = :USUA AND COD_PROG = :PROG"_s,
                  {{u"SESI"_s, session.SessionID}, {u"USUA"_s, session.User}, {u"PROG"_s, session.Program}});
    } catch (const Exception&) {
        // the database is gone: nothing left to clean
    }
}

void TVNmVolanDmr::RegisterRemoteMethods() {
    RegisterMethod(u"Set_Appserver"_s, 2, [this](TVariantArgs& A) {
        FPolicy.Session().Kind = A[0]->AsString();
        FPolicy.Session().Computer = A[1]->AsString();
        return Variant(0);
    });
    // The first argument must hold 8 or 9 items. The login works on the session FPolicy keeps, so
    // later calls see its outcome; the reason of a refusal goes to the third argument.
    RegisterMethod(u"ProgramLogin"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] {
            return ProgramLogin(*FDb, TRemoteArray(u"ProgramLogin"_s, *A[0], 8, 9), *A[1], FPolicy.Session());
        }));
    });
    // With a single argument there is no place for a reason: the text stays in the local msg and
    // the client sees just the code. The check comes before the assignment, so a refused company
    // leaves the session on the one it had.
    RegisterMethod(u"AsignaEmpresa"_s, 1, [this](TVariantArgs& A) {
        Variant msg;
        return Variant(RemoteCall(msg, [&] {
            const int company = TRemoteArray(u"AsignaEmpresa"_s, *A[0], 1, 1).Integer(0);
            FPolicy.CheckCompany(company);
            FPolicy.Session().Company = company;
            return 0;
        }));
    });
    // The program code is checked but does not choose the row: the update goes by the session's
    // own number.
    RegisterMethod(u"ActualizarSalidas"_s, 1, [this](TVariantArgs& A) {
        Variant msg;
        return Variant(RemoteCall(msg, [&] {
            const TServerSession& session = FPolicy.Require();
            TextArgument(u"ActualizarSalidas"_s, *A[0], u"el código de programa"_s);
            // The exit is kept on the session's row: the time and the state "S".
            FDb->Exec(u"UPDATE GN_SESIO SET ACT_USUA = :USUA, ACT_HORA = :HORA, ACT_ESTA = 'S' WHERE RMT_SESI = :ID"_s,
                      {{u"USUA"_s, session.User}, {u"HORA"_s, Variant::FromDate(Now())}, {u"ID"_s, session.SessionID}});
            return 0;
        }));
    });
    RegisterMethod(u"Generic"_s, 2, [this](TVariantArgs& A) { return Variant(Generic(*A[0], *A[1])); });
    // Takes exactly 17 items. The third argument serves both as an output of RunPayslips and as
    // the place for the reason when the call fails.
    RegisterMethod(u"Procesar"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] {
            return RunPayslips(*FDb, FPolicy, TRemoteArray(u"Procesar"_s, *A[0], 17, 17), *A[1], *A[2]);
        }));
    });
    RegisterMethod(u"Progreso"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] { return Progreso(*A[0], *A[1]); }));
    });
    RegisterMethod(u"BuscarFechaServidor"_s, 0, [](TVariantArgs&) { return Variant::FromDate(Now()); });
    RegisterMethod(u"EjecutarSQL"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] { return EjecutarSQL(*A[0]); }));
    });
    RegisterMethod(u"DiviPol"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] { return DiviPol(*A[0], *A[1]); }));
    });
}

// These handlers do not go through RemoteCall: an error thrown here leaves the handler as an
// exception, not as code 1 with a text.
void TVNmVolanDmr::RegisterProviderMethods() {
    RegisterMethod(u"AS_GetProviderNames"_s, 0, [](TVariantArgs&) {
        QList<Variant> names;
        for (const QString& n : TServerProviders::ProviderNames()) names.append(n);
        return VarArrayOf(names);
    });
    RegisterMethod(u"AS_GetParams"_s, 1, [this](TVariantArgs& A) {
        return PackParams(FProviders.GetParams(A[0]->AsString()));
    });
    RegisterMethod(u"AS_GetRecords"_s, 3, [this](TVariantArgs& A) {
        return Variant(PacketText(FProviders.GetRecords(A[0]->AsString(), VarToStr(*A[1]), UnpackParams(*A[2]))));
    });
    // Answers the changes that failed (PackUpdateErrors) and their count in the fourth argument.
    RegisterMethod(u"AS_ApplyUpdates"_s, 4, [this](TVariantArgs& A) {
        const TApplyUpdatesResult result =
            FProviders.ApplyUpdates(A[0]->AsString(), ReadDataPacket(A[1]->AsString().toUtf8()), A[2]->AsInteger());
        *A[3] = result.ErrorCount;
        return PackUpdateErrors(result.Errors);
    });
    // Only the document numbering's counter updates run, on the temporary provider.
    RegisterMethod(u"AS_Execute"_s, 3, [this](TVariantArgs& A) -> Variant {
        FPolicy.Require();
        if (!SameText(A[0]->AsString(), u"DtsPTemporal"_s))
            throw ERemoteCallError(u"El proveedor %1 no ejecuta sentencias."_s.arg(A[0]->AsString()));
        // The client's text is only matched: what reaches Exec is the rebuilt statement with its
        // numbers bound.
        const auto update = FindCounterUpdate(VarToStr(*A[1]));
        if (!update)
            throw ERemoteCallError(u"El proveedor %1 no ejecuta esa sentencia."_s.arg(A[0]->AsString()));
        FPolicy.CheckCompany(update->Company);
        // A guarded update advances only from the number the client read. If two clients read 41
        // and the first moves the counter to 42, the second one's update matches no row, Exec
        // returns 0 and that client gets this error instead of a number already used.
        if (FDb->Exec(update->Sql, update->Params) == 0 && update->Guarded)
            throw ERemoteCallError(u"El consecutivo leído ya fue tomado por otro usuario."_s);
        return Null();
    });
}

// Runs the function named in item 0. DataOut is an array with the error text at index 0 and the
// results from index 1, such as [error, token, session number] for IniciarSesion. It is filled on
// failure too, so the client finds the reason there.
int TVNmVolanDmr::Generic(const Variant& DataIn, Variant& DataOut) {
    Variant error;
    QList<Variant> results;
    const int answer = RemoteCall(error, [&] {
        const TRemoteArray in(u"Generic"_s, DataIn, 1, std::numeric_limits<int>::max());
        const QString function = Trim(in.Text(0));
        // Handled before FPolicy.Require() because the caller is identified by the password it
        // sends, not by a session already open.
        if (SameText(function, u"IniciarSesion"_s)) {
            // [user, password, program, minutes]: the password of the user, checked against its hash.
            if (in.Count() < 4 || in.Count() > 5)
                throw ERemoteCallError(u"IniciarSesion: se esperaban el usuario, la clave, el programa y, si se "
                                       "quiere, los minutos."_s);
            const TMenuSession s = StartMenuSession(*FDb, in.Text(1), in.Text(2), in.Text(3),
                                                    in.Count() > 4 ? in.Integer(4) : MaxMenuSessionMinutes);
            results = {s.Token, s.SessionID};
            return 0;
        }
        FPolicy.Require();
        if (SameText(function, u"FechaServidor"_s)) {
            results = {Variant::FromDate(Now())};
        } else if (SameText(function, u"NombreEmpresa"_s)) {
            // The company is optional: without item 1 an empty Variant goes to FPolicy.Company,
            // which settles the code to use.
            const TSqlResult r = FDb->Query(u"SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :EMPR"_s,
                                            {{u"EMPR"_s, FPolicy.Company(in.Count() > 1 ? in.Item(1) : Variant())}});
            if (r.Rows.empty()) throw ERemoteCallError(u"La empresa no existe."_s);
            results = {Trim(VarToStr(r.Rows[0][0]))};
        } else if (SameText(function, u"Eco"_s)) {
            // Answers its arguments: a probe of the remote-call convention for clients.
            for (int i = 1; i < in.Count(); ++i) results.append(in.Item(i));
        } else {
            throw ERemoteCallError(u"Función remota desconocida: %1"_s.arg(function));
        }
        return 0;
    });
    results.prepend(error);
    DataOut = VarArrayOf(results);
    return answer;
}

int TVNmVolanDmr::EjecutarSQL(const Variant& DataIn) {
    const TServerSession& session = FPolicy.Require();
    const TRemoteArray in(u"EjecutarSQL"_s, DataIn, 5, 5);
    const auto shape = FindStatementShape(in.Text(0));
    if (!shape) throw ERemoteCallError(u"EjecutarSQL: la sentencia no es una de las que acepta el servidor."_s);
    // A session clears only its own rows, in a company of the user.
    if (!SameText(Trim(in.Text(3)), session.User) || !SameText(Trim(in.Text(4)), session.Program) ||
        in.Integer(2) != session.SessionID)
        throw ERemoteCallError(u"EjecutarSQL: el usuario, el programa o la sesión no corresponden a la sesión."_s);
    // Values are paired by position, so a shape must list its parameters as company, session, user
    // and program. Apart from the company, they are taken from the session and not from DataIn.
    FDb->Exec(shape->Sql, {{shape->Params[0], FPolicy.Company(in.Integer(1))},
                           {shape->Params[1], session.SessionID},
                           {shape->Params[2], session.User},
                           {shape->Params[3], session.Program}});
    return 0;
}

// Turns up to four codes into names, from the country down. With the demo data, [1, 11, 1, 1]
// gives COLOMBIA, BOGOTA D.C., BOGOTA and CHAPINERO.
int TVNmVolanDmr::DiviPol(const Variant& DataIn, Variant& DataOut) {
    FPolicy.Require();
    const TRemoteArray in(u"DiviPol"_s, DataIn, 1, 4);
    // Missing trailing codes count as 0, and the loop below stops at the first 0: [1, 11, 0, 5]
    // answers the country and the department and ignores the 5.
    const int codes[4] = {in.Integer(0), in.Count() > 1 ? in.Integer(1) : 0, in.Count() > 2 ? in.Integer(2) : 0,
                          in.Count() > 3 ? in.Integer(3) : 0};
    const TSqlResult country =
        FDb->Query(u"SELECT NOM_PAIS FROM GN_PAISE WHERE COD_PAIS = :PAIS"_s, {{u"PAIS"_s, codes[0]}});
    if (country.Rows.empty()) throw ERemoteCallError(u"No existe el país %1."_s.arg(codes[0]));
    QList<Variant> names{Trim(VarToStr(country.Rows[0][0]))};
    // Department (municipality 0), municipality (locality 0), locality: one level at a time.
    for (int level = 1; level < in.Count() && codes[level] != 0; ++level) {
        // Levels below the current one are bound as 0, because a department's own row has
        // municipality and locality 0, and a municipality's has locality 0.
        const TSqlResult r = FDb->Query(
            u"SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :PAIS AND COD_DPTO = :DPTO AND COD_MPIO = :MPIO "
            "AND COD_LOCA = :LOCA"_s,
            {{u"PAIS"_s, codes[0]}, {u"DPTO"_s, codes[1]}, {u"MPIO"_s, level >= 2 ? codes[2] : 0},
             {u"LOCA"_s, level >= 3 ? codes[3] : 0}});
        if (r.Rows.empty())
            throw ERemoteCallError(u"No existe la división política %1-%2-%3-%4."_s.arg(codes[0]).arg(codes[1]).arg(
                codes[2]).arg(codes[3]));
        names.append(Trim(VarToStr(r.Rows[0][0])));
    }
    DataOut = VarArrayOf(names);
    return 0;
}

// Answers three numbers in this order: the sum of NUM_RGPR, the count of error rows and the sum of
// NRO_REGI.
int TVNmVolanDmr::Progreso(const Variant& DataIn, Variant& DataOut) {
    const TServerSession& session = FPolicy.Require();
    const TRemoteArray in(u"Progreso"_s, DataIn, 2, 2);
    // The progress is the caller's own session's, whatever session it names.
    const TSqlParams keys{{u"EMPR"_s, FPolicy.Company(in.Integer(0))}, {u"SESI"_s, session.SessionID}};
    // SUM over no rows gives null, which COALESCE turns into 0. An aggregate without GROUP BY
    // returns one row even then, so Rows[0] exists before the first progress is recorded.
    const TSqlResult progress = FDb->Query(
        u"SELECT COALESCE(SUM(NUM_RGPR), 0), COALESCE(SUM(NRO_REGI), 0) FROM GN_RGPRO "
        "WHERE COD_EMPR = :EMPR AND RMT_IPRO = :SESI"_s,
        keys);
    const TSqlResult errors =
        FDb->Query(u"SELECT COUNT(*) FROM GN_DLOGE WHERE COD_EMPR = :EMPR AND RMT_LOGP = :SESI"_s, keys);
    DataOut = VarArrayOf({qint32(progress.Rows[0][0].AsDouble()), qint32(errors.Rows[0][0].AsInt64()),
                          qint32(progress.Rows[0][1].AsInt64())});
    return 0;
}

extern "C" __attribute__((visibility("default"))) HRESULT VelkorCreateServer(IDispatch** Server) {
    *Server = nullptr;
    // No C++ exception may cross this C interface. The pointer is set only once the constructor
    // has finished, so a failure returns E_FAIL with a null server, and the reason goes to the log
    // because an HRESULT carries no text.
    try {
        *Server = new TVNmVolanDmr(OpenServerDatabase(TServerSettings::Load()));
        return S_OK;
    } catch (const std::exception& E) {
        qWarning("VNmVolanServer: %s", E.what());
        return E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}
