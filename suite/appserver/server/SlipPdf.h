#pragma once
#include "modules/payslip/SlipScript.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/report/DBDataset.h"
#include "platform/report/PDFExport.h"
#include "platform/report/Report.h"

#include <vector>

// Pay slips as a PDF, drawn from the module's own slip template and script,
// so a mailed slip looks as the preview shows it. Made once per run; Write may be called for
// each slip. Needs a GUI application (the fonts); the thread that makes it must use it.
class TSlipPdf : public vcl::TComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::TClientDataSet* TblDatos MEMBER TblDatos STORED false)
    Q_PROPERTY(vcl::TClientDataSet* TblConceptos MEMBER TblConceptos STORED false)
    Q_PROPERTY(vcl::TfrxReport* frxDesprendible MEMBER frxDesprendible STORED false)
    Q_PROPERTY(vcl::TfrxPDFExport* frxPDFExport1 MEMBER frxPDFExport1 STORED false)

public:
    // Raises when the template cannot be read or no GUI application runs.
    TSlipPdf(bool NoSalary, const QString& Period);

    // Writes the slips of the packets (the run's result layouts: employee rows and their concept
    // rows) to an open device.
    void Write(const vcl::TDataPacket& Datos, const vcl::TDataPacket& Conceptos, QIODevice& Device);
    // Draws the slips of the packets in one pass, each from the top of a page of its own, and
    // answers one PDF document per employee row, in the rows' order; each looks as Write draws
    // that slip alone.
    std::vector<QByteArray> WriteEach(const vcl::TDataPacket& Datos, const vcl::TDataPacket& Conceptos);

    vcl::TClientDataSet* TblDatos = nullptr;
    vcl::TClientDataSet* TblConceptos = nullptr;
    vcl::TfrxReport* frxDesprendible = nullptr;
    vcl::TfrxPDFExport* frxPDFExport1 = nullptr;

public slots:  // handlers the template binds by name
    void TblDatosAfterScroll(vcl::TDataSet* DataSet);
    void frxDesprendibleGetValue(const QString& VarName, vcl::Variant& Value);
    void Page1OnBeforePrint(QObject* Sender);
    void MasterData1OnBeforePrint(QObject* Sender);
    void DetailData1OnBeforePrint(QObject* Sender);
    void GroupFooter1OnBeforePrint(QObject* Sender);

private:
    void Prepare(const vcl::TDataPacket& Datos, const vcl::TDataPacket& Conceptos);
    vcl::TfrxPDFSettings PdfSettings() const;

    bool FNoSalary;
    bool FOnePerPage = false;
    std::vector<int> FFirstPages;  // while WriteEach prepares: each slip's first page
    QByteArray FPassPdf;           // WriteEach's document of the whole pass, before the cut
    QString FPeriod;
    TSlipScript FScript;
};
