// The module library as the host uses it: loaded with dlopen, called through its C entry points.
#include "framework/data/UEstProc.h"
#include "framework/forms/UGnProce.h"
#include "modules/payslip/UNmVolan.h"
#include "platform/rtl/WideStrings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "suite/host/ClerkDriver.h"
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"
#include "suite/libs/VMaParams/VMaParams.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/DialogTexts.h"
#include "tests/support/ModuleMainForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <utility>
#include <cstdint>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

using TLoadW = std::intptr_t (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                 const char16_t*, const char16_t*, const char16_t*, const char16_t*);
using TLoad = std::intptr_t (*)(BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR);
using TUnload = void (*)();
using TText = BSTR (*)();
using TTextW = const char16_t* (*)(const char16_t**);
using TAltura = void (*)(std::int32_t);
using TTamano = void (*)(std::int32_t, std::int32_t);
using TTamanoW = void (*)(const char16_t*, const char16_t*);

// The library stays open for the whole test program, as in a host.
void* Library() {
    // Opened once, on the first call; a failure is kept as null, which SetUp reports with dlerror.
    // RTLD_NOW resolves every function symbol at once, so a missing one fails here and not in the
    // middle of a test.
    static void* handle = dlopen(VELKOR_MODULE, RTLD_NOW);
    return handle;
}

// F must match the export's real signature, since the cast from dlsym checks nothing.
template <class F>
F Entry(const char* Name) {
    return reinterpret_cast<F>(dlsym(Library(), Name));
}

// Borrows the buffer of S: the pointer is good only while that string lives unchanged.
const char16_t* W(const QString& S) { return reinterpret_cast<const char16_t*>(S.utf16()); }

using TSesion = std::array<QString, 9>;

std::intptr_t LoadW(const TSesion& P) {
    return Entry<TLoadW>("VMaLoadDllW")(W(P[0]), W(P[1]), W(P[2]), W(P[3]), W(P[4]), W(P[5]), W(P[6]), W(P[7]), W(P[8]));
}

void Unload() { Entry<TUnload>("VMaUnLoadDll")(); }

// The module's components that the application object owns, by class name, in order.
QStringList Owned() {
    // The test and the library share one Application object, so its component list shows what the
    // module created. The prefixes leave out whatever else it owns.
    QStringList names;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        const QString name = QString::fromLatin1(Application->Components(i)->metaObject()->className());
        if (name.startsWith(u"TDtm"_s) || name.startsWith(u"TFrm"_s))
            names.append(name);
    }
    return names;
}

// Tells the order in which the components it watches go.
class TRegistroBajas : public TComponent {
public:
    // Has no owner, so it never shows up among the application's components that it watches.
    TRegistroBajas() : TComponent(nullptr) {}
    QStringList Bajas;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove)
            Bajas.append(AComponent->Name());  // the class is gone by now
    }
};

// The module starts against the demo database with a menu session of the clerk.
class ModuleBoundary : public AppServer {
protected:
    void SetUp() override {
        ASSERT_NE(Library(), nullptr) << dlerror();
        AppServer::SetUp();
        if (IsSkipped()) return;
        UseHostSettings();
        SetParams(u"");
    }
    void TearDown() override { Unload(); }

    // Each start-up takes its menu token.
    TSesion Sesion() {
        return {u"ignorado"_s, u"DCOM"_s, MenuToken(FConnection, u"NOMINA"_s), u"localhost"_s, u"NOMINA"_s, u"dato2"_s, u"1CSSNNNNNNN"_s, {},
                u"2.3.1;15/03/2026"_s};
    }

    std::string Mensajes() const { return DialogTexts(*Dialogs); }

    TScriptedDialogsScope Dialogs;
};

}  // namespace

TEST_P(ModuleBoundary, LoadStoresTheHandOverAndCreatesTheModuleInOrder) {
    const TSesion sesion = Sesion();
    const std::intptr_t handle = LoadW(sesion);
    ASSERT_NE(handle, 0);
    const std::pair<const QString*, QString> stored[] = {
        {&gStTipoConexion, u"DCOM"_s},
        {&gStDatoLogin0, sesion[2]},
        {&gStServidor, u"localhost"_s},
        {&gStUsuarioHost, u"NOMINA"_s},
        {&gStDatoLogin2Host, u"dato2"_s},
        {&gStEmprTipoPerm, u"1CSSNNNNNNN"_s},
        {&gStFiltroInicial, u""_s},
        {&gStServerGUID, u"{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}"_s},
        {&gStServerName, u"VNmVolan.VNmVolanDmr"_s},
        {&gStServerGUIDNet, u"{0202E274-8848-44C9-A91B-899319CAD29B}"_s},
        {&gStServerNameNet, u"VNmVolanBD.VNmVolan"_s},
        {&gStPublicKeyToken, u"3a91f06d2b7e48c5"_s},
    };
    for (const auto& [value, expected] : stored)
        EXPECT_EQ(*value, expected);
    EXPECT_EQ(Owned(), QStringList({u"TDtmGnLibre"_s, u"TDtmNmRDesp"_s, u"TFrmNmRDesp"_s, u"TFrmNmMsjInst"_s, u"TFrmMoneda"_s}));

    // The handle is the main form's window, shown, as the resource lays it out.
    QWidget* window = QWidget::find(WId(handle));
    ASSERT_NE(ModuleMainForm(), nullptr);
    EXPECT_EQ(window, ModuleMainForm()->Widget());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte Desprendibles Nómina Rivamar"_s);
    EXPECT_EQ(ModuleMainForm()->ClientWidth(), 671);
    EXPECT_EQ(ModuleMainForm()->ClientHeight(), 670);
    EXPECT_TRUE(Dialogs->Calls().isEmpty());
}

TEST_P(ModuleBoundary, UnloadFreesInItsOrderAndASecondUnloadDoesNothing) {
    ASSERT_NE(LoadW(Sesion()), 0);
    TRegistroBajas registro;
    // Each component must be asked for its notice before the unload; the registry then notes the
    // names in the order in which they go.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        Application->Components(i)->FreeNotification(&registro);
    Unload();
    // Exactly the reverse of the creation order, so both data modules outlive the forms.
    EXPECT_EQ(registro.Bajas, QStringList({u"FrmMoneda"_s, u"FrmNmMsjInst"_s, u"FrmNmRDesp"_s, u"DtmNmRDesp"_s, u"DtmGnLibre"_s}));
    EXPECT_TRUE(Owned().isEmpty());
    Unload();
    EXPECT_TRUE(Owned().isEmpty());
    // A load after an unload creates a fresh set.
    ASSERT_NE(LoadW(Sesion()), 0);
    EXPECT_EQ(Owned().size(), 5);
}

// A start-up that fails in the form's OnShow (here: the menu token was taken by an earlier load)
// is shown once; the load answers no window and leaves nothing of the module behind.
TEST_P(ModuleBoundary, FailedStartUpShowsOnceAndLeavesNothing) {
    const TSesion sesion = Sesion();
    ASSERT_NE(LoadW(sesion), 0);
    Unload();
    const int forms = Screen->FormCount();
    EXPECT_EQ(LoadW(sesion), 0);
    ASSERT_EQ(Dialogs->Calls().size(), 1);
    EXPECT_EQ(Dialogs->Calls()[0].Text,
              u"Error (Excepción) Exception\r\rNo ha ejecutado el programa a través del Menú VELKOR ZUZ o el tiempo "
              "de sesión ha sido superado."_s);
    EXPECT_TRUE(Owned().isEmpty());
    EXPECT_EQ(ModuleMainForm(), nullptr);
    EXPECT_EQ(Screen->FormCount(), forms);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
}

TEST_P(ModuleBoundary, UnloadFreesTheProgressPoller) {
    ASSERT_NE(LoadW(Sesion()), 0);
    // Started directly by the test and not by a form of the module, yet the unload has to free it
    // as well.
    InicializarEstado(nullptr, 10, nullptr, nullptr, nullptr, nullptr, true);
    ASSERT_NE(EstadoProceso(), nullptr);
    Unload();
    EXPECT_EQ(EstadoProceso(), nullptr);
}

TEST_P(ModuleBoundary, ASecondLoadReplacesTheFirstSet) {
    ASSERT_NE(LoadW(Sesion()), 0);
    TSesion otra = Sesion();
    otra[8] = u"2.4.0;01/04/2026"_s;
    ASSERT_NE(LoadW(otra), 0) << Mensajes();
    EXPECT_EQ(Owned().size(), 5);
    EXPECT_EQ(gStVersionCliente, u"2.4.0"_s);
}

TEST_P(ModuleBoundary, NinthParameterSplitsIntoVersionAndDate) {
    // The text is cut at semicolons: the first piece is the version, the second the date, and
    // further pieces are dropped. A missing piece gives an empty text, so "2.3.1" has a version
    // and no date.
    const struct {
        const char16_t* parametro;
        const char16_t* version;
        const char16_t* fecha;
    } cases[] = {
        {u"2.3.1;15/03/2026", u"2.3.1", u"15/03/2026"},
        {u"2.3.1;15/03/2026;resto;mas", u"2.3.1", u"15/03/2026"},
        {u"2.3.1", u"2.3.1", u""},
        {u"", u"", u""},
        {u";15/03/2026", u"", u"15/03/2026"},
    };
    for (const auto& c : cases) {
        TSesion p = Sesion();
        p[8] = QString::fromUtf16(c.parametro);
        // A leftover value makes the case without a date meaningful: the load has to clear it, not
        // just skip it.
        gStFechaCliente = u"antes"_s;
        ASSERT_NE(LoadW(p), 0);
        EXPECT_EQ(gStVersionCliente, QString::fromUtf16(c.version)) << p[8].toStdString();
        EXPECT_EQ(gStFechaCliente, QString::fromUtf16(c.fecha)) << p[8].toStdString();
    }
}

TEST_P(ModuleBoundary, PresetFilterKeepsItsFirstAndCondition) {
    const struct {
        const char16_t* filtro;
        const char16_t* guardado;
    } cases[] = {
        {uR"(palabra "AND B.COD_CCOS = 5" otra)", u"AND B.COD_CCOS = 5"},
        {u"AND", u"AND"},
        {uR"(x "and a.cod_empl = 1")", u"and a.cod_empl = 1"},
        {u"ninguna condicion aqui", u""},
        {u"   ", u"   "},  // blank: stored unchanged
        {uR"("AND A = 1" "AND B = 2")", u"AND A = 1"},
        {uR"(ANDERSON "AND B = 2")", u"ANDERSON"},  // a word is a token too
        {uR"(uno "AND sin cierre)", u"AND"},  // no closing quote: an empty token, then the words
        {uR"(pa"la"bra AND)", u"AND"},  // quotes inside a word do not stop the reading
    };
    for (const auto& c : cases) {
        TSesion p = Sesion();
        p[7] = QString::fromUtf16(c.filtro);
        const bool shown = LoadW(p) != 0;  // the hand-over is stored before the start-up, whatever it answers
        EXPECT_EQ(gStFiltroInicial, QString::fromUtf16(c.guardado)) << p[7].toStdString();
        if (&c == &cases[0]) EXPECT_TRUE(shown) << "a filter that names a field leaves the start-up working";
    }
    TSesion p = Sesion();
    p[7] = uR"(uno "AND A.X = 1" dos)"_s;
    LoadW(p);
    ASSERT_TRUE(gLstFiltro);
    EXPECT_EQ(gLstFiltro->Count(), 2);  // the condition was taken out of the tokens
    EXPECT_EQ(gLstFiltro->Get(0), u"uno"_s);
    EXPECT_EQ(gLstFiltro->Get(1), u"dos"_s);
}

TEST_P(ModuleBoundary, FirstParameterChangesNothing) {
    TSesion p = Sesion();
    // Holds the marks that the filter and the version parameter are parsed by, so reading it as
    // either would change one of the two values checked below.
    p[0] = u"\"AND x\";;"_s;
    ASSERT_NE(LoadW(p), 0);
    EXPECT_EQ(gStFiltroInicial, u""_s);
    EXPECT_EQ(gStVersionCliente, u"2.3.1"_s);
}

TEST_P(ModuleBoundary, LoadWithCountedWideStringsCopiesThem) {
    TSesion s = Sesion();
    std::array<BSTR, 9> p{};
    for (int i = 0; i < 9; ++i)
        p[i] = StringToBStr(s[i]);
    // The ninth argument is null in place of p[8], which is still allocated and freed with the
    // others.
    const std::intptr_t handle = Entry<TLoad>("VMaLoadDll")(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], nullptr);
    // Freed before the globals are checked, so the expected texts can only come from the module's
    // own copies.
    for (BSTR b : p)
        SysFreeString(b);  // the caller keeps its strings
    ASSERT_NE(handle, 0);
    EXPECT_EQ(gStServidor, u"localhost"_s);
    EXPECT_EQ(gStVersionCliente, u""_s);  // a null string is the empty text
}

// These exports answer without a load. The plain form returns a string that the caller must free;
// the W form returns a pointer to a constant of the module, which the caller must not free.
TEST_P(ModuleBoundary, DotNetServerIdentities) {
    const struct {
        const char* name;
        const char16_t* text;
    } cases[] = {
        {"getServerGuidNet", u"{0202E274-8848-44C9-A91B-899319CAD29B}"},
        {"getServerNameNet", u"VNmVolanBD.VNmVolan"},
        {"getServerPublicT", u"3a91f06d2b7e48c5"},
    };
    for (const auto& c : cases) {
        BSTR text = Entry<TText>(c.name)();
        EXPECT_EQ(BStrToString(text), QString::fromUtf16(c.text)) << c.name;
        SysFreeString(text);
        const std::string wide = std::string(c.name) + "W";
        // The out parameter receives the same pointer as the result and may be null.
        const char16_t* stored = nullptr;
        const char16_t* answered = Entry<TTextW>(wide.c_str())(&stored);
        EXPECT_EQ(answered, stored) << wide;
        EXPECT_EQ(QString::fromUtf16(answered), QString::fromUtf16(c.text)) << wide;
        EXPECT_EQ(Entry<TTextW>(wide.c_str())(nullptr), answered) << wide;  // the same constant each time
    }
}

TEST_P(ModuleBoundary, SizeExportsSetTheMainFormsMaximum) {
    Entry<TAltura>("CambiarAltura")(600);  // before a load: nothing
    Entry<TTamano>("CambiarTamano")(600, 800);
    ASSERT_NE(LoadW(Sesion()), 0);
    // Belongs to the main form, so it must not be read after the unload below.
    TSizeConstraints* limits = ModuleMainForm()->Constraints();
    // Zero means no limit, which shows that the sizes sent before the load were not kept for
    // later.
    EXPECT_EQ(limits->MaxHeight(), 0);
    EXPECT_EQ(limits->MaxWidth(), 0);

    Entry<TAltura>("CambiarAltura")(600);
    // The limit is the given height less 18: 600 gives 582. The width limit is left alone.
    EXPECT_EQ(limits->MaxHeight(), 582);
    EXPECT_EQ(limits->MaxWidth(), 0);
    EXPECT_EQ(ModuleMainForm()->Height(), 582);  // the form shrinks to its limit

    // Height comes first, then width, which loses 2: 800 gives 798.
    Entry<TTamano>("CambiarTamano")(600, 800);
    EXPECT_EQ(limits->MaxHeight(), 582);
    EXPECT_EQ(limits->MaxWidth(), 798);

    const TCountedText alto(u"700"_s), ancho(u"500"_s);
    // The same sizes as text: 700 and 500 become 682 and 498, and the form, wider than that until
    // now, narrows to 498.
    Entry<TTamanoW>("CambiarTamanoW")(alto.Data(), ancho.Data());
    EXPECT_EQ(limits->MaxHeight(), 682);
    EXPECT_EQ(limits->MaxWidth(), 498);
    EXPECT_EQ(ModuleMainForm()->Width(), 498);
    EXPECT_TRUE(Dialogs->Calls().isEmpty());

    Unload();
    Entry<TAltura>("CambiarAltura")(300);  // after the unload: nothing
    Entry<TTamanoW>("CambiarTamanoW")(alto.Data(), ancho.Data());
    EXPECT_TRUE(Dialogs->Calls().isEmpty());
}

TEST_P(ModuleBoundary, ABadSizeTextIsShownAndChangesNothing) {
    ASSERT_NE(LoadW(Sesion()), 0);
    // Sets known limits first, so that "changes nothing" can be told apart from "was never set".
    Entry<TTamano>("CambiarTamano")(600, 800);
    const TCountedText alto(u"700"_s), ancho(u"ancho"_s);
    Entry<TTamanoW>("CambiarTamanoW")(alto.Data(), ancho.Data());
    // The height text, 700, is valid, yet 582 stays: one bad text leaves both limits as they were.
    EXPECT_EQ(ModuleMainForm()->Constraints()->MaxHeight(), 582);
    EXPECT_EQ(ModuleMainForm()->Constraints()->MaxWidth(), 798);
    // The call returns normally to the host; the conversion error ends in exactly one dialog and
    // does not cross the C boundary.
    ASSERT_EQ(Dialogs->Calls().size(), 1);
    // The main form's exception event shows it.
    EXPECT_EQ(Dialogs->Calls()[0].Text.toStdString(),
              "Error (Conversión de datos) EConvertError\r\r'ancho' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Engines, ModuleBoundary, ::testing::Values("SQLite"));

TEST_P(ModuleBoundary, ClosingTheHostDuringARunWaitsForItsWorkerAndItsCleanUp) {
    THostWindow host(THostSettings::Read({u"velkor-host"_s, u"--module"_s, QStringLiteral(VELKOR_MODULE)}));
    host.show();
    ASSERT_TRUE(host.LoadModule());
    auto* form = qobject_cast<TFrmNmRDesp*>(ModuleMainForm());
    ASSERT_NE(form, nullptr);
    const auto pulsar = [](const TControl* C) { clerk::Click(C->Widget()); };
    form->RdGrpTablas->SetItemIndex(0);
    pulsar(form->BtnDatos);
    ASSERT_TRUE(form->BitBtnAcepta->Enabled());

    // Once the information message is answered the clerk closes the host.
    bool cerrado = false;
    Dialogs->Answer([&](const TDialogCall&) {
        QTimer::singleShot(0, [&] {
            host.close();
            cerrado = true;
        });
        return int(mrOk);
    });
    pulsar(form->BitBtnAcepta);
    ASSERT_TRUE(cerrado);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(ModuleMainForm(), nullptr);
    EXPECT_EQ(host.ModuleForm(), nullptr);
    EXPECT_EQ(EstadoProceso(), nullptr);
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, {{u"S"_s, gInSessionID}})
                  .Rows[0][0].AsInteger(), 0)
        << "the run's clean-up ran";
    ASSERT_EQ(Dialogs->Calls().size(), 1);  // neither the closing message nor the report
}
