#pragma once
#include "platform/report/PDFExport.h"
#include "platform/report/PreparedPages.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace vcl {

class TfrxPageView;

// The preview of prepared pages: navigation, zoom, find, print and PDF export; no editing.
// Every operation is a public method too, so code and tests drive it without exec().
class TfrxPreviewForm : public QDialog {
    Q_OBJECT

public:
    explicit TfrxPreviewForm(const TfrxPreparedPages& Pages, QWidget* Parent = nullptr);
    ~TfrxPreviewForm() override;

    // Asks where to export; an empty answer cancels. Defaults to a file dialog.
    std::function<QString(const QString& Suggested)> OnSaveFileName;
    // Shows an operation's error. Defaults to a critical message box.
    std::function<void(const QString& Message)> OnError;
    // Prints the pages. Defaults to the system's default printer.
    std::function<void(const TfrxPreparedPages& Pages)> OnPrint;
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
    // Exports to the file OnSaveFileName answers; false when cancelled.
    bool ExportToPDF();

private:
    QToolButton* AddButton(const QString& Name, const QString& Caption, std::function<void()> Action);
    void Guarded(const std::function<void()>& Action);
    void UpdateControls();
    void ZoomChosen(int Index);

    const TfrxPreparedPages& FPages;
    int FPageNo = 0;
    double FZoom = 1.0;
    TfrxFoundText FFound;
    QString FFindText;
    TfrxPageView* FView;
    QScrollArea* FScroll;
    QSpinBox* FPageEdit;
    QLabel* FPageLabel;
    QComboBox* FZoomBox;
    QLineEdit* FFindEdit;
    QLabel* FStatus;
};

}  // namespace vcl
