#include "modules/payslip/CNmVolan.h"

#include "framework/data/UEstProc.h"
#include "framework/data/UGnLibre.h"
#include "framework/forms/UGnProce.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "modules/payslip/UNmVolan.h"
#include "platform/rtl/Libraries.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QScopeGuard>
#include <QStringList>

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

TFrmNmRDesp* FrmPrincipal = nullptr;

namespace {

constexpr char16_t ServerGUID[] = u"{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}";
constexpr char16_t ServerName[] = u"VNmVolan.VNmVolanDmr";
constexpr char16_t ServerGUIDNet[] = u"{0202E274-8848-44C9-A91B-899319CAD29B}";
constexpr char16_t ServerNameNet[] = u"VNmVolanBD.VNmVolan";
constexpr char16_t PublicKeyToken[] = u"3a91f06d2b7e48c5";

using TParametros = std::array<QString, 9>;

// Reads one token from the front of S and removes it from S.
QString LeerToken(QString& S) {
    // A quoted token may hold spaces: "and X = 1" Y gives and X = 1 and leaves Y. With no closing
    // quote the token is empty and only the quote is dropped, so the text after it is read by the
    // next call.
    if (S.startsWith(u'"')) {
        const qsizetype cierre = S.indexOf(u'"', 1);
        if (cierre < 0) {
            S = vcl::Trim(S.mid(1));
            return {};
        }
        const QString token = S.mid(1, cierre - 1);
        S = vcl::Trim(S.mid(cierre + 1));
        return vcl::Trim(token);
    }
    const QString resto = vcl::Trim(S);
    QString token;
    qsizetype fin = 0;
    // Walks to the first space, skipping quotes, or stops once the token equals all that is left.
    // For AND X the token is AND and X remains. A leading space gives an empty token, but the trim
    // below still shortens S, so the caller's loop moves on.
    for (; fin < S.size() && S[fin] != u' '; ++fin) {
        if (S[fin] != u'"')
            token.append(S[fin]);
        if (vcl::Trim(token) == resto) {
            ++fin;
            break;
        }
    }
    token = vcl::Trim(token);
    const qsizetype en = S.indexOf(token);
    // A quote inside a word keeps the token from matching the text: drop what was walked.
    if (en >= 0)
        S.remove(en, token.size());
    else
        S.remove(0, fin);
    S = vcl::Trim(S);
    return token;
}

void AlmacenarSesion(const TParametros& P) {
    gStServidor = P[3];
    gStUsuarioHost = P[4];
    gStDatoLogin2Host = P[5];
    gStEmprTipoPerm = P[6];
    gStFiltroInicial = P[7];
    gStDatoLogin0 = P[2];
    // A blank filter skips the reduction, so gLstFiltro is not rebuilt here.
    if (!vcl::Trim(gStFiltroInicial).isEmpty())
        gStFiltroInicial = ExtraerFiltro(gStFiltroInicial);
    gStTipoConexion = P[1];
    gStServerGUID = QString::fromUtf16(ServerGUID);
    gStServerName = QString::fromUtf16(ServerName);
    gStServerGUIDNet = QString::fromUtf16(ServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(ServerNameNet);
    gStPublicKeyToken = QString::fromUtf16(PublicKeyToken);
    // The ninth parameter holds two texts parted by a semicolon; value() answers an empty text for
    // a part that is absent.
    const QStringList version = P[8].split(u';');
    gStVersionCliente = version.value(0);
    gStFechaCliente = version.value(1);
}

// Closes a form first; the object is freed and the reference cleared even when closing fails.
template <class T>
void Liberar(T*& Referencia) {
    if (!Referencia)
        return;
    // The guard runs even when Close throws, and the exchange clears the reference before the
    // destructor starts, so code running in the destructor already sees null.
    const auto liberar = qScopeGuard([&Referencia] { delete std::exchange(Referencia, nullptr); });
    if constexpr (std::is_base_of_v<vcl::TCustomForm, T>)
        Referencia->Close();
}

void DescargarModulo() {
    // A run under way keeps everything it uses until its worker has ended and its clean-up ran;
    // its handler then returns through this library's code after the host has freed it.
    if (FrmNmRDesp && FrmNmRDesp->EnCorrida()) {
        vcl::KeepLibraryLoaded(reinterpret_cast<const void*>(&DescargarModulo));
        vcl::CallGuarded(nullptr, [] { FrmNmRDesp->EsperarCorrida(); });
    }
    LiberarEstado();  // it points at the main form's gauge and labels
    Liberar(FrmMoneda);
    Liberar(FrmNmMsjInst);
    if (FrmNmRDesp)
        FrmPrincipal = nullptr;
    Liberar(FrmNmRDesp);
    Liberar(DtmNmRDesp);
    Liberar(DtmGnLibre);
}

// The reference names the object while it starts, so a failed start-up is shown while the
// object's own error display is still there, and the unload frees it with the rest.
template <class T>
void Crear(T*& Referencia) {
    Referencia = new T(vcl::Application);
    Referencia->AfterConstruction();
}

std::intptr_t CargarModulo(const TParametros& P) {
    try {
        DescargarModulo();  // a second load replaces the first set
        AlmacenarSesion(P);
        Crear(DtmGnLibre);
        Crear(DtmNmRDesp);
        Crear(FrmNmRDesp);
        Crear(FrmNmMsjInst);
        Crear(FrmMoneda);
        FrmPrincipal = FrmNmRDesp;
        return FrmPrincipal->Handle();
    } catch (...) {
        vcl::Application->HandleException(nullptr);
        vcl::CallGuarded(nullptr, DescargarModulo);  // no half-built module stays behind
        return 0;
    }
}

QString Texto(const char16_t* P) { return P ? QString::fromUtf16(P) : QString(); }

const char16_t* Constante(const char16_t** Text, const char16_t* Valor) {
    if (Text)
        *Text = Valor;
    return Valor;
}

}  // namespace

QString ExtraerFiltro(QString S) {
    gLstFiltro = std::make_unique<vcl::TStringList>();
    while (!vcl::Trim(S).isEmpty())
        gLstFiltro->Add(LeerToken(S));
    QString resultado;
    // Going backwards keeps the remaining indexes valid after a Delete and makes the first match
    // the last one stored. From X "and A" "AND B" the result is and A, and gLstFiltro keeps only
    // X, since every matching token is removed. The test looks at the prefix alone, so a word such
    // as ANDEN matches too.
    for (int i = gLstFiltro->Count() - 1; i >= 0; --i) {
        if (gLstFiltro->Get(i).toUpper().startsWith(u"AND"_s)) {
            resultado = gLstFiltro->Get(i);
            gLstFiltro->Delete(i);
        }
    }
    return resultado;
}

extern "C" {

std::intptr_t VMaLoadDll(BSTR P1, BSTR P2, BSTR P3, BSTR P4, BSTR P5, BSTR P6, BSTR P7, BSTR P8, BSTR P9) {
    using vcl::BStrToString;
    return CargarModulo({BStrToString(P1), BStrToString(P2), BStrToString(P3), BStrToString(P4), BStrToString(P5),
                         BStrToString(P6), BStrToString(P7), BStrToString(P8), BStrToString(P9)});
}

// A null argument counts as an empty text.
std::intptr_t VMaLoadDllW(const char16_t* P1, const char16_t* P2, const char16_t* P3, const char16_t* P4,
                          const char16_t* P5, const char16_t* P6, const char16_t* P7, const char16_t* P8,
                          const char16_t* P9) {
    return CargarModulo({Texto(P1), Texto(P2), Texto(P3), Texto(P4), Texto(P5), Texto(P6), Texto(P7), Texto(P8), Texto(P9)});
}

void VMaUnLoadDll() { vcl::CallGuarded(nullptr, DescargarModulo); }

BSTR getServerGuidNet() { return SysAllocString(ServerGUIDNet); }
BSTR getServerNameNet() { return SysAllocString(ServerNameNet); }
BSTR getServerPublicT() { return SysAllocString(PublicKeyToken); }

const char16_t* getServerGuidNetW(const char16_t** Text) { return Constante(Text, ServerGUIDNet); }
const char16_t* getServerNameNetW(const char16_t** Text) { return Constante(Text, ServerNameNet); }
const char16_t* getServerPublicTW(const char16_t** Text) { return Constante(Text, PublicKeyToken); }

void CambiarAltura(std::int32_t Alto) {
    vcl::CallGuarded(nullptr, [Alto] {
        if (FrmPrincipal)
            FrmPrincipal->CambiarAltura(Alto);
    });
}

void CambiarTamano(std::int32_t Alto, std::int32_t Ancho) {
    vcl::CallGuarded(nullptr, [Alto, Ancho] {
        if (FrmPrincipal)
            FrmPrincipal->CambiarTamano(Alto, Ancho);
    });
}

void CambiarTamanoW(const char16_t* Alto, const char16_t* Ancho) {
    vcl::CallGuarded(nullptr, [Alto, Ancho] {
        // Both texts are converted before the form is looked at, so a malformed number raises
        // inside the guard even with no module loaded.
        const int alto = vcl::StrToInt(vcl::CountedToString(Alto));
        const int ancho = vcl::StrToInt(vcl::CountedToString(Ancho));
        if (FrmPrincipal)
            FrmPrincipal->CambiarTamano(alto, ancho);
    });
}

}  // extern "C"
