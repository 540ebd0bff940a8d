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

namespace {

constexpr int DefaultMenuSessionMinutes = 480;

}  // namespace

TVNmVolanDmr::TVNmVolanDmr(std::unique_ptr<TSqlConnection> Database) : FDb(std::move(Database)), FProviders(*FDb) {
    RegisterRemoteMethods();
    RegisterProviderMethods();
}

TVNmVolanDmr::~TVNmVolanDmr() = default;

void TVNmVolanDmr::CheckLoggedIn() const {
    if (!FSession.LoggedIn) throw ERemoteCallError(u"No se ha iniciado sesión en el servidor de aplicaciones."_s);
}

void TVNmVolanDmr::RegisterRemoteMethods() {
    RegisterMethod(u"Set_Appserver"_s, 2, [this](TVariantArgs& A) {
        FSession.Kind = A[0]->AsString();
        FSession.Computer = A[1]->AsString();
        return Variant(0);
    });
    RegisterMethod(u"ProgramLogin"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] {
            return ProgramLogin(*FDb, TRemoteArray(u"ProgramLogin"_s, *A[0], 8, 9), *A[1], FSession);
        }));
    });
    RegisterMethod(u"AsignaEmpresa"_s, 1, [this](TVariantArgs& A) {
        Variant msg;
        return Variant(RemoteCall(msg, [&] {
            CheckLoggedIn();
            const int company = TRemoteArray(u"AsignaEmpresa"_s, *A[0], 1, 1).Integer(0);
            CheckCompanyRight(*FDb, FSession, company);
            FSession.Company = company;
            return 0;
        }));
    });
    RegisterMethod(u"ActualizarSalidas"_s, 1, [this](TVariantArgs& A) {
        Variant msg;
        return Variant(RemoteCall(msg, [&] {
            CheckLoggedIn();
            TextArgument(u"ActualizarSalidas"_s, *A[0], u"el código de programa"_s);
            // The exit is kept on the session's row: the time and the state "S".
            FDb->Exec(u"UPDATE GN_SESIO SET ACT_USUA = :USUA, ACT_HORA = :HORA, ACT_ESTA = 'S' WHERE RMT_SESI = :ID"_s,
                      {{u"USUA"_s, FSession.User}, {u"HORA"_s, Variant::FromDate(Now())}, {u"ID"_s, FSession.SessionID}});
            return 0;
        }));
    });
    RegisterMethod(u"Generic"_s, 2, [this](TVariantArgs& A) { return Variant(Generic(*A[0], *A[1])); });
    RegisterMethod(u"Procesar"_s, 3, [this](TVariantArgs& A) {
        return Variant(RemoteCall(*A[2], [&] {
            CheckLoggedIn();
            return RunPayslips(*FDb, FSession, TRemoteArray(u"Procesar"_s, *A[0], 17, 17), *A[1], *A[2]);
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
        CheckLoggedIn();
        return Variant(PacketText(FProviders.GetRecords(A[0]->AsString(), VarToStr(*A[1]), UnpackParams(*A[2]))));
    });
    // Answers the changes that failed (PackUpdateErrors) and their count in the fourth argument.
    RegisterMethod(u"AS_ApplyUpdates"_s, 4, [this](TVariantArgs& A) {
        CheckLoggedIn();
        const TApplyUpdatesResult result =
            FProviders.ApplyUpdates(A[0]->AsString(), ReadDataPacket(A[1]->AsString().toUtf8()), A[2]->AsInteger());
        *A[3] = result.ErrorCount;
        return PackUpdateErrors(result.Errors);
    });
    // Only the document numbering's counter updates run, on the temporary provider.
    RegisterMethod(u"AS_Execute"_s, 3, [this](TVariantArgs& A) -> Variant {
        CheckLoggedIn();
        if (!SameText(A[0]->AsString(), u"DtsPTemporal"_s))
            throw ERemoteCallError(u"El proveedor %1 no ejecuta sentencias."_s.arg(A[0]->AsString()));
        const auto update = FindCounterUpdate(VarToStr(*A[1]));
        if (!update)
            throw ERemoteCallError(u"El proveedor %1 no ejecuta esa sentencia."_s.arg(A[0]->AsString()));
        CheckCompanyRight(*FDb, FSession, update->Company);
        if (FDb->Exec(update->Sql, update->Params) == 0 && update->Guarded)
            throw ERemoteCallError(u"El consecutivo leído ya fue tomado por otro usuario."_s);
        return Null();
    });
}

int TVNmVolanDmr::Generic(const Variant& DataIn, Variant& DataOut) {
    Variant error;
    QList<Variant> results;
    const int answer = RemoteCall(error, [&] {
        const TRemoteArray in(u"Generic"_s, DataIn, 1, 3);
        const QString function = Trim(in.Text(0));
        if (SameText(function, u"IniciarSesion"_s)) {
            const TMenuSession s = StartMenuSession(*FDb, in.Count() > 1 ? in.Text(1) : QString(),
                                                    in.Count() > 2 ? in.Integer(2) : DefaultMenuSessionMinutes);
            results = {s.Token, s.SessionID};
            return 0;
        }
        CheckLoggedIn();
        if (SameText(function, u"FechaServidor"_s)) {
            results = {Variant::FromDate(Now())};
        } else if (SameText(function, u"NombreEmpresa"_s)) {
            const TSqlResult r = FDb->Query(u"SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :EMPR"_s,
                                            {{u"EMPR"_s, in.Count() > 1 ? in.Integer(1) : FSession.Company}});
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
    CheckLoggedIn();
    const TRemoteArray in(u"EjecutarSQL"_s, DataIn, 5, 5);
    const auto shape = FindStatementShape(in.Text(0));
    if (!shape) throw ERemoteCallError(u"EjecutarSQL: la sentencia no es una de las que acepta el servidor."_s);
    // A session clears only its own rows.
    if (!SameText(Trim(in.Text(3)), FSession.User) || !SameText(Trim(in.Text(4)), FSession.Program))
        throw ERemoteCallError(u"EjecutarSQL: el usuario o el programa no corresponden a la sesión."_s);
    FDb->Exec(shape->Sql, {{shape->Params[0], in.Integer(1)},
                           {shape->Params[1], in.Integer(2)},
                           {shape->Params[2], Trim(in.Text(3))},
                           {shape->Params[3], Trim(in.Text(4))}});
    return 0;
}

int TVNmVolanDmr::DiviPol(const Variant& DataIn, Variant& DataOut) {
    CheckLoggedIn();
    const TRemoteArray in(u"DiviPol"_s, DataIn, 1, 4);
    const int codes[4] = {in.Integer(0), in.Count() > 1 ? in.Integer(1) : 0, in.Count() > 2 ? in.Integer(2) : 0,
                          in.Count() > 3 ? in.Integer(3) : 0};
    const TSqlResult country =
        FDb->Query(u"SELECT NOM_PAIS FROM GN_PAISE WHERE COD_PAIS = :PAIS"_s, {{u"PAIS"_s, codes[0]}});
    if (country.Rows.empty()) throw ERemoteCallError(u"No existe el país %1."_s.arg(codes[0]));
    QList<Variant> names{Trim(VarToStr(country.Rows[0][0]))};
    // Department (municipality 0), municipality (locality 0), locality: one level at a time.
    for (int level = 1; level < in.Count() && codes[level] != 0; ++level) {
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

int TVNmVolanDmr::Progreso(const Variant& DataIn, Variant& DataOut) {
    CheckLoggedIn();
    const TRemoteArray in(u"Progreso"_s, DataIn, 2, 2);
    const TSqlParams keys{{u"EMPR"_s, in.Integer(0)}, {u"SESI"_s, in.Integer(1)}};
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
