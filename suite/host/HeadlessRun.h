#pragma once
#include <QString>
#include <QStringList>

class THostWindow;

// What one headless pay-slip run left: the PDF files written and what went wrong on the way.
struct THeadlessRunResult {
    QString Slips;      // the slips' PDF, empty when none was written
    QString Errors;     // the error report's PDF, empty when none was written
    QStringList Texts;  // the messages the run showed, in order
    QStringList Problems;
};

// Runs the loaded module's pay slips as the clerk does, through its windows: "Prenomina" and
// every form of payment, "Datos", "Selección" of every employee, "Aceptar", the messages answered, the preview exported
// to Folder and closed, then "Errores" and its preview likewise.
THeadlessRunResult RunSlips(THostWindow& Window, const QString& Folder);
