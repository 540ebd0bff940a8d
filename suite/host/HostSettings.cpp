/*
 * Gathers the host's settings from the command line, the secrets on standard input, the INI file
 * and built-in defaults. One table of session parameters drives both the options offered and the
 * values read at the end, with positions linking the two. Bad arguments and unknown secrets raise
 * vcl::Exception, so the caller decides how to report them.
 */
#include "suite/host/HostSettings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Libraries.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The session parameters by name: option, INI key of section "Sesion", default. A secret has
// no command-line option: the process list shows the command line to every user.
struct TParametro {
    const char16_t* Nombre;
    const char16_t* Descripcion;
    // nullptr means the default is worked out at run time; an empty string is a default in its own
    // right.
    const char16_t* Omision;
    // Leaves the parameter out of the command line and lets its name be accepted on standard
    // input.
    bool Secreto = false;
};
// The order matters: entry i fills Sesion[i + 1], so "servidor", at index 2, goes to Sesion[3]. An
// entry inserted in the middle shifts all those after it.
const TParametro Parametros[] = {
    {u"conexion", u"Connection kind (DCOM or another)", u"DCOM"},
    {u"dato-login0", u"First opaque login value", u"", true},
    {u"servidor", u"Server computer", u"localhost"},
    {u"usuario", u"User code", u"NOMINA"},
    {u"dato-login2", u"Second opaque login value", u"", true},
    {u"empresa", u"Company code, user-type letter and permission flags", u"1CSSNNNNNNN"},
    {u"filtro", u"Preset employee filter", u""},
    {u"version-cliente", u"Client version;date", nullptr},  // default: today's date
};
// Kept out of the table because its value goes to Clave, not to a place in Sesion.
const QString ClaveKey = u"clave"_s;

// "key=value" lines of standard input: the secrets of section "Sesion".
QHash<QString, QString> SecretosDeEntrada() {
    QHash<QString, QString> secretos;
    QTextStream in(stdin);
    // A null line marks the end of input; a blank line is empty but not null, so it is skipped and
    // reading goes on.
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        // The first '=' splits the line, so a value may hold more of them: "clave=a=b" gives
        // "a=b". The key is trimmed, the value keeps its spaces, and a repeated key keeps its last
        // value.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const bool known = key == ClaveKey || std::any_of(std::begin(Parametros), std::end(Parametros), [&](const auto& p) {
                               return p.Secreto && key == QString::fromUtf16(p.Nombre);
                           });
        if (!known) throw vcl::Exception(u"Unknown secret on standard input: "_s + key);
        secretos.insert(key, line.mid(eq + 1));
    }
    return secretos;
}

// On 5 March 2026 this gives "1.0.0;05/03/2026".
QString VersionPorOmision() { return u"1.0.0;"_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s); }

// libVNmVolan.so in the lib folder beside the executable's folder.
QString ModuloPorOmision() {
    const QFileInfo exe(vcl::GetModuleFileName(0));
    return QDir(exe.absolutePath() + u"/../lib"_s).absoluteFilePath(u"libVNmVolan.so"_s);
}

}  // namespace

QString THostSettings::DefaultSettingsFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable and an empty one both lead to .config in the home folder.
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
    const QCommandLineOption secretos(u"secretos-stdin"_s,
                                      u"Read clave, dato-login0 and dato-login2 as key=value lines from standard input."_s);
    parser.addOptions({settings, module, headless, screenshot, runSlips, secretos});
    // One place per table entry, left empty for a secret, so that the index in sesion stays equal
    // to the index in Parametros.
    std::vector<std::optional<QCommandLineOption>> sesion;
    for (const TParametro& p : Parametros) {
        sesion.emplace_back();
        if (p.Secreto) continue;
        sesion.back().emplace(QString::fromUtf16(p.Nombre), QString::fromUtf16(p.Descripcion), u"text"_s);
        parser.addOption(*sesion.back());
    }
    // parse, unlike process, leaves errors and --help to the code here, so an error can be raised
    // as an exception.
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
    // Standard input is read only on request; otherwise a start from a terminal would wait for
    // typing.
    const QHash<QString, QString> entrada = parser.isSet(secretos) ? SecretosDeEntrada() : QHash<QString, QString>();
    for (std::size_t i = 0; i < sesion.size(); ++i) {
        const TParametro& p = Parametros[i];
        const QString nombre = QString::fromUtf16(p.Nombre);
        const QString omision = p.Omision ? QString::fromUtf16(p.Omision) : VersionPorOmision();
        // Standard input wins over the INI file, which wins over the default. For a parameter that
        // is not secret, an option wins over them all: with usuario=ANA in the file, "--usuario
        // LUZ" gives LUZ, and an option given as empty text still counts.
        QString valor = entrada.value(nombre, ini.ReadString(u"Sesion"_s, nombre, omision));
        if (sesion[i] && parser.isSet(*sesion[i])) valor = parser.value(*sesion[i]);
        s.Sesion[i + 1] = valor;
    }
    s.Clave = entrada.value(ClaveKey, ini.ReadString(u"Sesion"_s, ClaveKey, {}));
    return s;
}

QString THostSettings::Program() const {
    // "/opt/lib/libVNmVolan.so" gives "libVNmVolan" and then "VNmVolan". Only the last suffix is
    // dropped, and a name without "lib" in front stays whole.
    QString name = QFileInfo(Module).completeBaseName();
    if (name.startsWith(u"lib"_s)) name.remove(0, 3);
    return name;
}
