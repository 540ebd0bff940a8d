#pragma once
#include <QString>
#include <QStringList>

#include <array>

// What the host hands a module: the library and its nine session parameters, from the settings
// file and then the command line, with defaults that reach the demo database. Secrets (the user's
// password and the two opaque login values) come from the settings file or, with --secretos-stdin,
// from standard input, never from the command line.
struct THostSettings {
    QString Module;                 // the module library's file
    std::array<QString, 9> Sesion;  // in the order of the load export; the first is not used
    QString Clave;                  // the user's password, which starts the menu session
    QString Screenshot;             // headless: where the main form's picture goes
    QString SlipsFolder;            // headless: where a pay-slip run's PDF files go; empty for no run
    bool Headless = false;          // load, picture, unload and end

    // Arguments as QCoreApplication::arguments() has them. Raises vcl::Exception for bad ones.
    static THostSettings Read(const QStringList& Arguments);
    // $XDG_CONFIG_HOME/velkor/host.ini
    static QString DefaultSettingsFile();
    // The program code of the module: its file name without "lib" and the extension.
    QString Program() const;
};
