#include "suite/host/HostSettings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Libraries.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The session parameters by name: option, INI key of section "Sesion", default.
struct TParametro {
    const char16_t* Nombre;
    const char16_t* Descripcion;
    const char16_t* Omision;
};
const TParametro Parametros[] = {
    {u"conexion", u"Connection kind (DCOM or another)", u"DCOM"},
    {u"dato-login0", u"First opaque login value", u""},
    {u"servidor", u"Server computer", u"localhost"},
    {u"usuario", u"User code", u"NOMINA"},
    {u"dato-login2", u"Second opaque login value", u""},
    {u"empresa", u"Company code, user-type letter and permission flags", u"1CSSNNNNNNN"},
    {u"filtro", u"Preset employee filter", u""},
    {u"version-cliente", u"Client version;date", nullptr},  // default: today's date
};

QString VersionPorOmision() { return u"1.0.0;"_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s); }

// libVNmVolan.so in the lib folder beside the executable's folder.
QString ModuloPorOmision() {
    const QFileInfo exe(vcl::GetModuleFileName(0));
    return QDir(exe.absolutePath() + u"/../lib"_s).absoluteFilePath(u"libVNmVolan.so"_s);
}

}  // namespace

QString THostSettings::DefaultSettingsFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + u"/.config"_s;
    return config + u"/velkor/host.ini"_s;
}

THostSettings THostSettings::Read(const QStringList& Arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Menu host: loads a module library and embeds its main form."_s);
    parser.addHelpOption();
    const QCommandLineOption settings(u"settings"_s, u"Settings file (default: "_s + DefaultSettingsFile() + u")."_s,
                                      u"file"_s);
    const QCommandLineOption module(u"module"_s, u"Module library to load."_s, u"file"_s);
    const QCommandLineOption headless(u"headless"_s, u"Load, save a picture of the main form, unload, end."_s);
    const QCommandLineOption screenshot(u"screenshot"_s, u"Picture of the main form (with --headless)."_s, u"file"_s,
                                        u"out/velkor-host.png"_s);
    const QCommandLineOption runSlips(u"run-slips"_s,
                                      u"With --headless: after the picture, run the pay slips through the module's "
                                      "windows and export the slips and the error report to PDF files in folder."_s,
                                      u"folder"_s);
    parser.addOptions({settings, module, headless, screenshot, runSlips});
    QList<QCommandLineOption> sesion;
    for (const TParametro& p : Parametros) {
        sesion.append(QCommandLineOption(QString::fromUtf16(p.Nombre), QString::fromUtf16(p.Descripcion), u"text"_s));
        parser.addOption(sesion.last());
    }
    if (!parser.parse(Arguments))
        throw vcl::Exception(parser.errorText());
    if (parser.isSet(u"help"_s)) {
        parser.showHelp();  // ends the process
    }
    if (!parser.positionalArguments().isEmpty())
        throw vcl::Exception(u"Unexpected argument: "_s + parser.positionalArguments().first());

    const vcl::TIniFile ini(parser.isSet(settings) ? parser.value(settings) : DefaultSettingsFile());
    THostSettings s;
    s.Module = parser.isSet(module) ? parser.value(module) : ini.ReadString(u"Modulo"_s, u"Libreria"_s, ModuloPorOmision());
    s.Headless = parser.isSet(headless);
    s.Screenshot = parser.value(screenshot);
    s.SlipsFolder = parser.value(runSlips);
    for (qsizetype i = 0; i < sesion.size(); ++i) {
        const TParametro& p = Parametros[i];
        const QString omision = p.Omision ? QString::fromUtf16(p.Omision) : VersionPorOmision();
        const QString valor = ini.ReadString(u"Sesion"_s, QString::fromUtf16(p.Nombre), omision);
        s.Sesion[std::size_t(i) + 1] = parser.isSet(sesion[i]) ? parser.value(sesion[i]) : valor;
    }
    return s;
}
