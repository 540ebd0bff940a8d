/*
 * Shows prepared pages one at a time in a dialog, with paging, zoom, search, an outline, printing
 * and PDF export. The page, zoom and find operations change FPageNo, FZoom, FZoomFit or FFound and
 * then reach UpdateControls, which copies that state to the page view and the controls. FPageNo
 * counts from 1, with 0 for no pages, while the prepared pages and found places count from 0.
 * Button clicks run through Guarded, which shows exceptions as messages.
 */
#include "platform/report/Preview.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportPrinter.h"
#include "platform/rtl/Exceptions.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

// One page at the preview's zoom, with the found text highlighted.
class TfrxPageView : public QWidget {
public:
    // Points at a page held elsewhere; when null, nothing is painted and Refresh shrinks the view
    // to nothing.
    const TfrxPreparedPage* Page = nullptr;
    double Zoom = 1.0;
    QRectF Highlight;

    void Refresh() {
        // The fixed size is what the scroll area scrolls over: a page of 800 x 1000 units at zoom
        // 1.5 makes a view of 1200 x 1500 pixels.
        setFixedSize(Page ? (Page->Size * Zoom).toSize() : QSize(0, 0));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!Page)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.scale(Zoom, Zoom);
        PaintPreparedPage(painter, *Page);
        // The painter is still scaled, so the highlight stays in report units; its partial alpha
        // lets the text show through.
        if (!Highlight.isNull())
            painter.fillRect(Highlight, QColor(255, 200, 0, 90));
    }
};

namespace {

constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 8.0;
const double ZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0};
// These continue the indexes of ZoomSteps in the combo box: the five steps take 0 to 4, the two
// fits 5 and 6. Adding a step means moving both.
enum { ZoomPageWidth = 5, ZoomWholePage = 6 };

}  // namespace

TfrxPreviewForm::TfrxPreviewForm(const TfrxPreparedPages& Pages, QWidget* Parent)
    : QDialog(Parent), FPages(Pages), FView(new TfrxPageView), FPrinter(std::make_unique<QPrinter>()),
      FOutline(new QTreeWidget(this)), FScroll(new QScrollArea(this)),
      FPageEdit(new QSpinBox(this)), FPageLabel(new QLabel(this)), FZoomBox(new QComboBox(this)),
      FFindEdit(new QLineEdit(this)), FStatus(new QLabel(this)) {
    setWindowTitle(u"Vista previa"_s);
    auto* bar = new QHBoxLayout;
    bar->addWidget(AddButton(u"btnPrint"_s, u"Imprimir"_s, [this] { Print(); }));
    bar->addWidget(AddButton(u"btnPageSetup"_s, u"Página"_s, [this] { PageSetup(); }));
    bar->addWidget(AddButton(u"btnExport"_s, u"Exportar a PDF"_s, [this] { ExportToPDF(); }));
    bar->addWidget(AddButton(u"btnQuickExport"_s, u"PDF rápido"_s, [this] { QuickExport(); }));
    bar->addSpacing(12);
    QToolButton* outline = AddButton(u"btnOutline"_s, u"Esquema"_s, [this] { SetOutlineVisible(!OutlineVisible()); });
    bar->addWidget(outline);
    bar->addWidget(AddButton(u"btnFirst"_s, u"|<"_s, [this] { First(); }));
    bar->addWidget(AddButton(u"btnPrior"_s, u"<"_s, [this] { Prior(); }));
    FPageEdit->setObjectName(u"edPage"_s);
    connect(FPageEdit, &QSpinBox::valueChanged, this, &TfrxPreviewForm::SetPageNo);
    bar->addWidget(FPageEdit);
    bar->addWidget(FPageLabel);
    bar->addWidget(AddButton(u"btnNext"_s, u">"_s, [this] { Next(); }));
    bar->addWidget(AddButton(u"btnLast"_s, u">|"_s, [this] { Last(); }));
    bar->addSpacing(12);
    FZoomBox->setObjectName(u"cbZoom"_s);
    for (double z : ZoomSteps)
        FZoomBox->addItem(u"%1%"_s.arg(qRound(z * 100)));
    FZoomBox->addItems({u"Ancho de página"_s, u"Página completa"_s});
    // activated fires on the user's choice alone, so UpdateControls can set the index without
    // coming back to ZoomChosen.
    connect(FZoomBox, &QComboBox::activated, this, &TfrxPreviewForm::ZoomChosen);
    bar->addWidget(FZoomBox);
    bar->addSpacing(12);
    FFindEdit->setObjectName(u"edFind"_s);
    FFindEdit->setPlaceholderText(u"Buscar"_s);
    FFindEdit->setMinimumWidth(120);
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { Find(FFindEdit->text()); });
    bar->addWidget(FFindEdit);
    bar->addWidget(FStatus, 1);

    FOutline->setObjectName(u"tvOutline"_s);
    FOutline->setHeaderHidden(true);
    FOutline->setMaximumWidth(160);
    for (int i = 1; i <= PageCount(); ++i)
        FOutline->addTopLevelItem(new QTreeWidgetItem(QStringList(u"Página %1"_s.arg(i))));
    connect(FOutline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        // The item's position is its page, so the items must stay in page order, one for each
        // page.
        if (Item)
            SetPageNo(FOutline->indexOfTopLevelItem(Item) + 1);
    });
    FOutline->hide();

    // FView was made without a parent; the scroll area takes ownership of it here.
    FScroll->setWidget(FView);
    FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FScroll->setBackgroundRole(QPalette::Dark);
    auto* pages = new QHBoxLayout;
    pages->addWidget(FOutline);
    pages->addWidget(FScroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(pages, 1);
    resize(900, 700);

    // The methods below reach file choice, error display, printing and page setup through these
    // hooks; the defaults open the usual dialogs and the printer.
    OnSaveFileName = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(this, u"Exportar a PDF"_s, Suggested, u"Archivo PDF (*.pdf)"_s);
    };
    OnError = [this](const QString& Message) { QMessageBox::critical(this, windowTitle(), Message); };
    OnPrint = [](const TfrxPreparedPages& P, QPrinter& Printer) { PrintPreparedPages(P, Printer); };
    OnPageSetup = [this](QPrinter& Printer) { return QPageSetupDialog(&Printer, this).exec() == QDialog::Accepted; };
    // This comes last because UpdateControls finds the buttons by object name and uses the result
    // unchecked, so all of them must exist by now.
    SetPageNo(1);
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

QToolButton* TfrxPreviewForm::AddButton(const QString& Name, const QString& Caption, std::function<void()> Action) {
    auto* button = new QToolButton(this);
    button->setObjectName(Name);
    button->setText(Caption);
    connect(button, &QToolButton::clicked, this, [this, Action = std::move(Action)] { Guarded(Action); });
    return button;
}

// Exceptions never leave a Qt event handler: they are shown here.
void TfrxPreviewForm::Guarded(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& E) {
        OnError(E.Message());
    } catch (const std::exception& E) {
        OnError(QString::fromUtf8(E.what()));
    }
}

// Clamps to the existing pages: 12 of 10 gives 10. The view scrolls to the top only when the page
// changes, but the controls are refreshed regardless, as Find needs for a new highlight on the
// same page.
void TfrxPreviewForm::SetPageNo(int Value) {
    const int page = PageCount() == 0 ? 0 : qBound(1, Value, PageCount());
    if (page != FPageNo) {
        FPageNo = page;
        FScroll->verticalScrollBar()->setValue(0);
    }
    UpdateControls();
}

// A Fit of -1 marks a zoom that is not tied to the page width or the whole page.
void TfrxPreviewForm::SetZoom(double Value) { ApplyZoom(Value, -1); }

void TfrxPreviewForm::ApplyZoom(double Value, int Fit) {
    FZoom = qBound(MinZoom, Value, MaxZoom);
    FZoomFit = Fit;
    UpdateControls();
}

void TfrxPreviewForm::ZoomToPageWidth() {
    // One pixel is left spare so that the rounded view still fits the viewport: 801 pixels for a
    // page 800 units wide give zoom 1.
    if (FView->Page)
        ApplyZoom((FScroll->viewport()->width() - 1) / FView->Page->Size.width(), ZoomPageWidth);
}

void TfrxPreviewForm::ZoomToWholePage() {
    if (!FView->Page)
        return;
    const QSize room = FScroll->viewport()->size();
    // The tighter direction decides: a viewport of 801 x 601 and a page of 800 x 1200 give the
    // smaller of 1 and 0.5.
    ApplyZoom(qMin((room.width() - 1) / FView->Page->Size.width(), (room.height() - 1) / FView->Page->Size.height()),
              ZoomWholePage);
}

void TfrxPreviewForm::ZoomChosen(int Index) {
    if (Index == ZoomPageWidth)
        ZoomToPageWidth();
    else if (Index == ZoomWholePage)
        ZoomToWholePage();
    else if (Index >= 0 && Index < ZoomPageWidth)
        SetZoom(ZoomSteps[Index]);
}

bool TfrxPreviewForm::Find(const QString& Text) {
    // The same text again goes on from the last find; else the search starts on the current page.
    const bool again = FFound.Found() && Text == FFindText && FFound.Page == FPageNo - 1;
    FFindText = Text;
    // An object of -1 makes the search begin at object 0, so the current page is searched whole.
    // On a miss, FFound and the page stay as they were.
    const TfrxFoundText found = FPages.Find(Text, again ? FFound : TfrxFoundText{FPageNo - 1, -1, {}});
    if (!found.Found()) {
        FStatus->setText(u"No se encontró \"%1\"."_s.arg(Text));
        return false;
    }
    // FFound must be set before SetPageNo, since UpdateControls takes the highlight from it.
    FFound = found;
    FStatus->clear();
    SetPageNo(found.Page + 1);
    const QRectF r = found.Rect;
    // Report units become view pixels here. A rectangle 100 wide centred at x 300, at zoom 2, asks
    // for point 600 with a margin of 120: half its width plus 20 pixels of surroundings.
    FScroll->ensureVisible(qRound(r.center().x() * FZoom), qRound(r.center().y() * FZoom),
                           qRound(r.width() * FZoom / 2) + 20, qRound(r.height() * FZoom / 2) + 20);
    return true;
}

void TfrxPreviewForm::Print() { OnPrint(FPages, *FPrinter); }

bool TfrxPreviewForm::PageSetup() { return OnPageSetup(*FPrinter); }

QString TfrxPreviewForm::QuickExport() {
    // A copy is filled in, so the default file name is not kept in PDFExport and follows the
    // window title and current directory at each export.
    TfrxPDFSettings settings = PDFExport;
    if (settings.FileName.isEmpty())
        settings.FileName = QDir::current().filePath(windowTitle() + u".pdf"_s);
    settings.Export(FPages, settings.FileName);
    FStatus->setText(u"Exportado a %1"_s.arg(settings.FileName));
    return settings.FileName;
}

// isVisibleTo answers for the outline's own state even while the form is hidden, when isVisible
// would say false.
bool TfrxPreviewForm::OutlineVisible() const { return FOutline->isVisibleTo(this); }

void TfrxPreviewForm::SetOutlineVisible(bool Value) {
    FOutline->setVisible(Value);
    findChild<QToolButton*>(u"btnOutline"_s)->setDown(Value);
}

bool TfrxPreviewForm::ExportToPDF() {
    const QString fileName = OnSaveFileName(windowTitle() + u".pdf"_s);
    // An empty name means the choice was cancelled, and nothing is written.
    if (fileName.isEmpty())
        return false;
    PDFExport.Export(FPages, fileName);
    return true;
}

void TfrxPreviewForm::UpdateControls() {
    const bool any = PageCount() > 0;
    FView->Page = any ? &FPages.Page(FPageNo - 1) : nullptr;
    FView->Zoom = FZoom;
    FView->Highlight = FFound.Found() && FFound.Page == FPageNo - 1 ? FFound.Rect : QRectF();
    FView->Refresh();
    {
        // Without the blocker, changing the range or value would call SetPageNo from inside this
        // refresh. The range goes first because setValue clamps to the range in force.
        const QSignalBlocker block(FPageEdit);
        FPageEdit->setRange(any ? 1 : 0, PageCount());
        FPageEdit->setValue(FPageNo);
    }
    FPageLabel->setText(u"de %1"_s.arg(PageCount()));
    for (const char* name : {"btnFirst", "btnPrior"})
        findChild<QToolButton*>(QLatin1String(name))->setEnabled(FPageNo > 1);
    for (const char* name : {"btnNext", "btnLast"})
        findChild<QToolButton*>(QLatin1String(name))->setEnabled(FPageNo < PageCount());
    if (FPageNo > 0 && FOutline->topLevelItemCount() >= FPageNo) {
        // Blocked for the same reason: selecting an item would otherwise call SetPageNo again.
        const QSignalBlocker block(FOutline);
        FOutline->setCurrentItem(FOutline->topLevelItem(FPageNo - 1));
    }
    for (const char* name : {"btnPrint", "btnPageSetup", "btnExport", "btnQuickExport"})
        findChild<QToolButton*>(QLatin1String(name))->setEnabled(any);
    // A fitted zoom shows its name; any other zoom its step, or its percentage when it is none.
    const int step = static_cast<int>(std::find(std::begin(ZoomSteps), std::end(ZoomSteps), FZoom) - std::begin(ZoomSteps));
    // The placeholder shows when the index is -1. Zoom 1.25 matches no step, so step is 5, the
    // index is -1 and the box reads 125%.
    FZoomBox->setPlaceholderText(u"%1%"_s.arg(qRound(FZoom * 100)));
    FZoomBox->setCurrentIndex(FZoomFit >= 0 ? FZoomFit : step < ZoomPageWidth ? step : -1);
}

}  // namespace vcl
