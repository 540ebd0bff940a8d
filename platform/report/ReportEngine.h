#pragma once
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportBands.h"
#include "platform/report/ReportExpression.h"

#include <QHash>

#include <utility>
#include <vector>

namespace vcl {

class TfrxReport;

// Walks a report's template over its datasets and places the bands on prepared pages. Event
// handlers reach it through the report while it runs: they read and move the cursor (CurY),
// and may break the page.
class TfrxEngine : public TfrxExpressionContext {
public:
    explicit TfrxEngine(TfrxReport& Report);
    ~TfrxEngine() override;

    // Prepares every page template into Pages (appended). TotalPages answers [TOTALPAGES#]; a
    // first pass that only counts pages runs with it unknown (0).
    void Run(TfrxPreparedPages& Pages, int TotalPages = 0, bool FinalPass = true);
    // False while a first pass counts the pages; handlers may skip what must happen once.
    bool FinalPass() const { return FFinalPass; }

    // The vertical position where the next band goes, from the top of the printable area.
    // Moves may be negative; the cursor never goes above the printable area.
    double CurY() const { return FCurY; }
    void SetCurY(double Value);
    // Room left for bands on the current page, above the page footer.
    double FreeSpace() const { return FBodyBottom - FCurY; }
    int PageNo() const { return FPageNo; }
    int TotalPages() const { return FTotalPages; }
    // The row number of the data band being printed, from 1.
    int Line() const { return FLine; }
    void NewPage();

    Variant Calc(const QString& Expression);
    // An expression's value as a memo shows it: a field without a format as its display text.
    QString ExpressionText(const QString& Expression, const TfrxDisplayFormat& Format);

    QByteArray BlobValue(const QString& DataSet, const QString& Field);
    Variant FieldValue(const QString& DataSet, const QString& Field) override;
    Variant VariableValue(const QString& Name) override;

private:
    struct TDataNode {
        TfrxDataBand* Band;
        QList<TfrxGroupHeader*> Headers;  // outer first
        QList<TfrxGroupFooter*> Footers;  // Footers[i] closes Headers[i]
        std::vector<TDataNode> Details;
    };
    struct TBandLayout {
        double Height = 0;
        std::vector<TfrxPreparedObject> Objects;  // relative to the band
    };

    void RunPage(TfrxReportPage* Page);
    std::vector<TDataNode> BuildTree(const QList<TfrxBand*>& Bands);
    void RunData(const TDataNode& Node);
    void ShowGroupHeaders(const TDataNode& Node, qsizetype From);
    void ShowGroupFooters(const TDataNode& Node, qsizetype From);
    void ShowBand(TfrxBand* Band);
    void ShowFixedBand(TfrxBand* Band, double Top);
    TBandLayout LayoutBand(TfrxBand* Band);
    void PlaceSplit(TBandLayout& Layout);
    void Place(const TBandLayout& Layout, double Top);
    void StartPage();
    void EndPage();
    TfrxDataset& DataSetOf(const TfrxDataBand* Band) const;

    TfrxReport& FReport;
    TfrxPreparedPages* FPages = nullptr;
    TfrxPreparedPage* FPage = nullptr;
    TfrxReportPage* FTemplate = nullptr;
    TfrxBand* FPageHeader = nullptr;
    TfrxBand* FPageFooter = nullptr;
    QPointF FOrigin;          // the printable area's top left corner on the sheet
    double FBodyBottom = 0;   // where the page footer begins, from the printable area's top
    double FCurY = 0;
    int FPageNo = 0;
    int FTotalPages = 0;
    bool FFinalPass = true;
    int FLine = 0;
    TDateTime FDate = 0;  // [DATE] and [TIME] as the preparation began
    QString FTime;
    bool FBodyOnPage = false;  // a band other than the page header is on the page
    // Expressions that are a bare field, by their text: dataset and field (empty when not one).
    QHash<QString, std::pair<QString, QString>> FBareFields;
};

}  // namespace vcl
