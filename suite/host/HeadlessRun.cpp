/*
 * Walks the module's form through a whole pay-slip run and collects the PDF paths, message texts
 * and problems in one result. Each phase queues its answers in a clerk::TModalSteps before the
 * button is pressed, because the windows run their modal loops while the click is still in
 * progress. Only one such object may be alive, so each phase ends its own before the next begins.
 * The first phase that fails ends the run, and what was gathered until then is still returned.
 */
#include "suite/host/HeadlessRun.h"

#include "suite/host/ClerkDriver.h"
#include "suite/host/HostWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Answers a message box with its OK button and keeps its text.
clerk::TModalSteps::TStep Acknowledge(QStringList& Texts) {
    // Texts is held by reference, so the list must outlive the steps. The text is kept before the
    // click, and so survives a box without an OK button.
    return [&Texts](QWidget* Window) {
        Texts.append(clerk::MessageText(Window));
        clerk::Click(clerk::Button(Window, u"OK"_s));
    };
}

// The preview and its export dialog: the pages go to FileName, then the close box.
void ExportPreview(clerk::TModalSteps& Steps, const QString& FileName) {
    // The steps nest: the export click opens the file dialog, whose modal loop keeps polling, so
    // the second step runs inside this one. The click returns once the dialog is gone, and then
    // the preview is closed.
    Steps.Then([](QWidget* Preview) {
        clerk::Click(clerk::Button(Preview, u"Exportar a PDF"_s));
        clerk::CloseBox(Preview);
    });
    // FileName is copied, since the step runs after ExportPreview has returned.
    Steps.Then([FileName](QWidget* Dialog) { clerk::AnswerFileDialog(Dialog, FileName); });
}

// Presses the button; the steps answer the windows it opens. Answers whether every step ran.
bool Press(QAbstractButton* Button, clerk::TModalSteps& Steps, THeadlessRunResult& Result) {
    clerk::Click(Button);
    // Allows up to two seconds for windows that come up after the click has returned; with no
    // steps queued it ends at once.
    clerk::WaitFor([&Steps] { return Steps.Pending() == 0; }, 2000);
    Result.Problems << Steps.Problems();
    if (Steps.Pending() > 0)
        Result.Problems << u"after \"%1\" %2 windows did not come up"_s.arg(Button->text()).arg(Steps.Pending());
    return Steps.Problems().isEmpty() && Steps.Pending() == 0;
}

QString Fresh(const QString& Folder, const QString& Name) {
    const QString file = QDir(Folder).absoluteFilePath(Name);
    // An old file is removed first, so finding the file after the run means this run wrote it.
    QFile::remove(file);
    return file;
}

}  // namespace

THeadlessRunResult RunSlips(THostWindow& Window, const QString& Folder) {
    THeadlessRunResult result;
    QDir().mkpath(Folder);
    try {
        QWidget* form = Window.ModuleForm();
        clerk::Click(clerk::Button(form, u"Prenomina"_s));
        for (const QString& forma : {u"Efectivo"_s, u"Desprendible"_s, u"Cheque"_s})
            clerk::Click(clerk::Button(form, forma));
        {
            // No steps are queued: "Datos" should open no modal window, and one that appears is
            // noted as a problem and ends the run.
            clerk::TModalSteps steps;
            if (!Press(clerk::Button(form, u"Datos"_s), steps, result))
                return result;
        }
        QAbstractButton* aceptar = clerk::Button(form, u"Aceptar"_s);
        if (!aceptar->isEnabled()) {
            result.Problems << u"\"Datos\" left \"Aceptar\" disabled"_s;
            return result;
        }
        {
            // Every employee of the company, confirmed.
            clerk::TModalSteps selection;
            selection.Then([](QWidget* Dialog) { clerk::Click(clerk::Button(Dialog, u"Aceptar"_s)); });
            selection.Then([](QWidget* Box) { clerk::Click(clerk::Button(Box, u"Yes"_s)); });
            if (!Press(clerk::Button(form, u"Selección"_s), selection, result))
                return result;
        }
        const QString slips = Fresh(Folder, u"desprendibles.pdf"_s);
        {
            // Four windows are expected in this order: two messages, the preview and its file
            // dialog. The steps go by order, not by title.
            clerk::TModalSteps run;
            run.Then(Acknowledge(result.Texts));  // the run started
            run.Then(Acknowledge(result.Texts));  // the run ended
            ExportPreview(run, slips);
            if (!Press(aceptar, run, result))
                return result;
        }
        if (QFile::exists(slips))
            result.Slips = slips;
        QAbstractButton* errores = clerk::Button(form, u"Errores"_s);
        // A disabled "Errores" is a normal end: Errors stays empty and no problem is added.
        if (!errores->isEnabled())
            return result;
        const QString errors = Fresh(Folder, u"errores.pdf"_s);
        clerk::TModalSteps report;
        ExportPreview(report, errors);
        if (Press(errores, report, result) && QFile::exists(errors))
            result.Errors = errors;
    } catch (const std::exception& E) {
        result.Problems << QString::fromUtf8(E.what());
    }
    return result;
}
