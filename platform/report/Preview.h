#pragma once
#include "platform/report/PDFExport.h"
#include "platform/report/PreparedPages.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPageLayout;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace vcl {

class TfrxPageView;

// The preview of prepared pages: navigation, outline, zoom, find, page setup, print, PDF export
// and quick export; no editing. Every operation is a public method too, so code and tests drive
// it without exec().
class TfrxPreviewForm : public QDialog {
    Q_OBJECT

public:
    explicit TfrxPreviewForm(const TfrxPreparedPages& Pages, QWidget* Parent = nullptr);
    ~TfrxPreviewForm() override;

    // Asks where to export; an empty answer cancels. Defaults to a file dialog.
    std::function<QString(const QString& Suggested)> OnSaveFileName;
    // Shows an operation's error. Defaults to a critical message box.
    std::function<void(const QString& Message)> OnError;
    // Prints the pages on the printer as the page setup left it. Defaults to printing there.
    std::function<void(const TfrxPreparedPages& Pages, QPrinter& Printer)> OnPrint;
    // Lets the clerk change the printer's page layout; false when cancelled. Defaults to the
    // system's page setup dialog.
    std::function<bool(QPrinter& Printer)> OnPageSetup;
    TfrxPDFSettings PDFExport;  // settings of the export button; FileName is asked each time

    int PageCount() const { return FPages.Count(); }
    int PageNo() const { return FPageNo; }  // 1-based; 0 without pages
    void SetPageNo(int Value);
    void First() { SetPageNo(1); }
    void Prior() { SetPageNo(FPageNo - 1); }
    void Next() { SetPageNo(FPageNo + 1); }
    void Last() { SetPageNo(PageCount()); }

    double Zoom() const { return FZoom; }
    void SetZoom(double Value);  // 1 is actual size; kept within 0.25 to 8
    void ZoomToPageWidth();
    void ZoomToWholePage();

    // Moves to the next text object holding Text (ignoring case) and highlights it.
    bool Find(const QString& Text);
    const TfrxFoundText& Found() const { return FFound; }

    void Print();
    bool PageSetup();
    // Exports to the file OnSaveFileName answers; false when cancelled.
    bool ExportToPDF();
    // Exports without asking: to the export settings' file, else beside the working folder under
    // the preview's title; answers the file written.
    QString QuickExport();
    // The outline lists the pages; picking one goes there.
    bool OutlineVisible() const;
    void SetOutlineVisible(bool Value);

private:
    QToolButton* AddButton(const QString& Name, const QString& Caption, std::function<void()> Action);
    void Guarded(const std::function<void()>& Action);
    void UpdateControls();
    void ZoomChosen(int Index);
    // Fit: the zoom box's entry of the fitting that gave Value, -1 for none.
    void ApplyZoom(double Value, int Fit);

    const TfrxPreparedPages& FPages;
    int FPageNo = 0;
    double FZoom = 1.0;
    int FZoomFit = -1;
    TfrxFoundText FFound;
    QString FFindText;
    TfrxPageView* FView;
    std::unique_ptr<QPrinter> FPrinter;
    QTreeWidget* FOutline;
    QScrollArea* FScroll;
    QSpinBox* FPageEdit;
    QLabel* FPageLabel;
    QComboBox* FZoomBox;
    QLineEdit* FFindEdit;
    QLabel* FStatus;
};

}  // namespace vcl
