/*
 * Turns report templates and their datasets into prepared pages. Run takes each page template in
 * turn: RunPage sorts its bands by role, BuildTree ties group and detail bands to their data
 * bands, and RunData walks the rows. Body bands go through ShowBand, which lays a band out for the
 * current row, breaks the page when room runs out, then places the objects and moves the cursor.
 * The cursor, page number, row number and body-on-page flag are shared state that event handlers
 * and expressions read in mid-run, so the order in which they change matters. Layout works
 * relative to the band; only Place converts to sheet coordinates.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/Report.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/TextLayout.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Tolerance in report units, so rounding in summed heights neither forces a page break nor makes
// touching edges count as overlapping.
constexpr double Epsilon = 0.01;

// A line may run in any direction, so its corners are normalized before top and bottom can be
// trusted. The empty result below serves object types without a Rect.
QRectF Bounds(const TfrxPreparedObject& Object) {
    if (const auto* line = std::get_if<TfrxPreparedLine>(&Object))
        return QRectF(line->From, line->To).normalized();
    return std::visit([](const auto& o) -> QRectF {
        if constexpr (requires { o.Rect; })
            return o.Rect;
        else
            return {};
    }, Object);
}

// An object type without a Rect must have From and To, or this does not compile.
void Translate(TfrxPreparedObject& Object, double Dx, double Dy) {
    std::visit([&](auto& o) {
        if constexpr (requires { o.Rect; }) {
            o.Rect.translate(Dx, Dy);
        } else {
            o.From += QPointF(Dx, Dy);
            o.To += QPointF(Dx, Dy);
        }
    }, Object);
}

// An empty text without fill or frame shows nothing: it is left out of the page.
bool Invisible(const TfrxPreparedObject& Object) {
    const auto* text = std::get_if<TfrxPreparedText>(&Object);
    return text && text->Text.isEmpty() && qAlpha(text->Style->FillColor) == 0 && !text->Style->Frame.Any();
}

// How much a text must grow to show all its lines; its first line always counts as shown.
double Growth(const TfrxPreparedText& Text) {
    if (FitsOnOneLine(Text))
        return 0;
    const TfrxTextLayout layout(Text);
    if (layout.LineCount() <= qMax(1, layout.LinesFitting(Text.Rect.height() - 2 * Text.Style->GapY)))
        return 0;
    // The gap counts above and below: text 40 high with a gap of 1 in a box of 18 grows by 40 + 2
    // - 18 = 24.
    return qMax(0.0, layout.TextHeight() + 2 * Text.Style->GapY - Text.Rect.height());
}

// Columns that only touch do not overlap: 0 to 100 and 100 to 200 give false, as 100 is not below
// 99.99.
bool Overlaps(double ALeft, double ARight, double BLeft, double BRight) {
    return ALeft < BRight - Epsilon && BLeft < ARight - Epsilon;
}

}  // namespace

TfrxEngine::TfrxEngine(TfrxReport& Report) : FReport(Report) {}

TfrxEngine::~TfrxEngine() = default;

void TfrxEngine::Run(TfrxPreparedPages& Pages, int TotalPages, bool FinalPass) {
    FPages = &Pages;
    // Numbering goes on from the pages already there: with 3 present, the first new page is 4.
    FPageNo = Pages.Count();
    FTotalPages = TotalPages;
    FFinalPass = FinalPass;
    // Date and time are read once, so every page of the run shows the same ones.
    FDate = Date();
    FTime = TimeToStr(Now());
    for (TfrxReportPage* page : FReport.Pages())
        RunPage(page);
}

// There is no lower limit: a cursor past the body's bottom makes FreeSpace negative, and the next
// band then moves to a new page if a body band is already on this one.
void TfrxEngine::SetCurY(double Value) { FCurY = qMax(0.0, Value); }

void TfrxEngine::RunPage(TfrxReportPage* Page) {
    FTemplate = Page;
    FOrigin = QPointF(MmToUnits(Page->LeftMargin()), MmToUnits(Page->TopMargin()));
    const double printable = Page->PageSize().height() - MmToUnits(Page->TopMargin()) - MmToUnits(Page->BottomMargin());
    FPageHeader = FPageFooter = nullptr;
    TfrxBand* title = nullptr;
    TfrxBand* summary = nullptr;
    QList<TfrxBand*> body;
    for (TfrxBand* band : Page->Bands()) {
        if (qobject_cast<TfrxPageHeader*>(band))
            FPageHeader = band;
        else if (qobject_cast<TfrxPageFooter*>(band))
            FPageFooter = band;
        else if (qobject_cast<TfrxReportTitle*>(band))
            title = band;
        else if (qobject_cast<TfrxReportSummary*>(band))
            summary = band;
        else
            body.append(band);
    }
    // The footer's design height is reserved on every page, even where its handler hides it: 1000
    // printable units with a footer of 40 leave 960 for the body.
    FBodyBottom = printable - (FPageFooter ? FPageFooter->Height() : 0.0);
    // The tree is built before the first page starts, so a misplaced band raises its error before
    // this template adds a page.
    const std::vector<TDataNode> masters = BuildTree(body);

    StartPage();
    if (title)
        ShowBand(title);
    for (const TDataNode& master : masters)
        RunData(master);
    if (summary)
        ShowBand(summary);
    EndPage();
}

// Data bands in template order: a detail belongs to the master above it, group headers to the
// data band below them, group footers to the data band above them (inner group first).
std::vector<TfrxEngine::TDataNode> TfrxEngine::BuildTree(const QList<TfrxBand*>& Bands) {
    std::vector<TDataNode> masters;
    QList<TfrxGroupHeader*> headers;
    // Points into a vector that may reallocate, so it is set again after each push_back and never
    // used across one.
    TDataNode* last = nullptr;
    for (TfrxBand* band : Bands) {
        if (auto* header = qobject_cast<TfrxGroupHeader*>(band)) {
            headers.append(header);
        } else if (auto* data = qobject_cast<TfrxDataBand*>(band)) {
            // The data band takes the headers gathered so far and leaves the list empty for the
            // next data band.
            TDataNode node{data, std::exchange(headers, {}), {}, {}};
            if (data->Level() == 1) {
                masters.push_back(std::move(node));
                last = &masters.back();
            } else {
                // Any level other than 1 hangs from the latest master, so the tree is at most two
                // levels deep.
                if (masters.empty())
                    throw Exception(u"La banda de detalle \"%1\" no tiene banda maestra."_s.arg(data->Name()));
                masters.back().Details.push_back(std::move(node));
                last = &masters.back().Details.back();
            }
        } else if (auto* footer = qobject_cast<TfrxGroupFooter*>(band)) {
            if (!last || last->Footers.size() >= last->Headers.size())
                throw Exception(u"El pie de grupo \"%1\" no tiene encabezado de grupo."_s.arg(footer->Name()));
            last->Footers.append(footer);
        } else {
            throw Exception(u"La banda \"%1\" no se puede usar aquí."_s.arg(band->Name()));
        }
    }
    if (!headers.isEmpty())
        throw Exception(u"El encabezado de grupo \"%1\" no tiene banda de datos."_s.arg(headers.first()->Name()));
    // Footers come inner first; headers outer first.
    for (TDataNode& master : masters) {
        // Headers A, B with footers b, a in the template become a, b, so that Footers[i] closes
        // Headers[i].
        std::reverse(master.Footers.begin(), master.Footers.end());
        for (TDataNode& detail : master.Details)
            std::reverse(detail.Footers.begin(), detail.Footers.end());
    }
    return masters;
}

// A linked dataset wins over the name, which is looked up in the report only when there is no
// link.
TfrxDataset& TfrxEngine::DataSetOf(const TfrxDataBand* Band) const {
    if (Band->DataSet())
        return *Band->DataSet();
    if (Band->DataSetName().isEmpty())
        throw Exception(u"La banda \"%1\" no tiene conjunto de datos."_s.arg(Band->Name()));
    return FReport.GetDataset(Band->DataSetName());
}

void TfrxEngine::RunData(const TDataNode& Node) {
    TfrxDataset& data = DataSetOf(Node.Band);
    QList<Variant> groups;
    int line = 0;
    for (data.First(); !data.Eof(); data.Next()) {
        ++line;
        QList<Variant> values;
        for (TfrxGroupHeader* header : Node.Headers)
            values.append(Calc(header->Condition()));
        // Index of the outermost group whose value changed, or -1. The first row opens every
        // group. After (A, 1), a row (A, 2) gives 1 and reopens only the inner group, while (B, 1)
        // gives 0 and reopens both, though the inner value is the same.
        qsizetype changed = line == 1 ? 0 : -1;
        for (qsizetype i = 0; changed < 0 && i < values.size(); ++i)
            if (!(values[i] == groups[i]))
                changed = i;
        if (changed >= 0 && line > 1) {
            data.Prior();  // footers print with the group's last row current
            ShowGroupFooters(Node, changed);
            data.Next();
        }
        if (changed >= 0)
            ShowGroupHeaders(Node, changed);
        groups = values;
        // Set only after the group footers, which therefore still read the number of their group's
        // last row.
        FLine = line;
        ShowBand(Node.Band);
        // Each detail walks its dataset from the first row again for every master row.
        for (const TDataNode& detail : Node.Details)
            RunData(detail);
        // The details counted their own rows in FLine; this master's number is put back for the
        // footers that follow.
        FLine = line;
    }
    // Past the end the last row stays current, so the closing footers can read it. An empty
    // dataset prints no headers or footers.
    if (line > 0)
        ShowGroupFooters(Node, 0);
}

void TfrxEngine::ShowGroupHeaders(const TDataNode& Node, qsizetype From) {
    for (qsizetype i = From; i < Node.Headers.size(); ++i)
        ShowBand(Node.Headers[i]);
}

// Runs from the inner group outwards, the reverse of the headers, and stops at the group that
// changed.
void TfrxEngine::ShowGroupFooters(const TDataNode& Node, qsizetype From) {
    for (qsizetype i = Node.Footers.size() - 1; i >= From; --i)
        ShowBand(Node.Footers[i]);
}

void TfrxEngine::ShowBand(TfrxBand* Band) {
    // The handler runs first because it may hide the band or move the cursor, and both are read
    // below.
    Band->OnBeforePrint(Band);
    if (!Band->Visible())
        return;
    // A page without a body band yet is used as it is, which avoids a page with nothing but its
    // header and footer.
    if (Band->StartNewPage() && FBodyOnPage)
        NewPage();
    TBandLayout layout = LayoutBand(Band);
    // The height depends on the current row's text, so room is checked after layout. A band that
    // is too tall for a page still without body bands, and may not split, is placed anyway: a new
    // page would give it no more room.
    if (layout.Height > FreeSpace() + Epsilon) {
        if (Band->AllowSplit())
            PlaceSplit(layout);
        else if (FBodyOnPage)
            NewPage();
    }
    Place(layout, FCurY);
    FCurY += layout.Height;
    FBodyOnPage = true;
}

// Prints at a given position without checking for room or moving the cursor.
void TfrxEngine::ShowFixedBand(TfrxBand* Band, double Top) {
    Band->OnBeforePrint(Band);
    if (Band->Visible())
        Place(LayoutBand(Band), Top);
}

// Objects stretch to their text; those below a stretched one shift down by its growth; a
// stretched band grows to its objects, and objects that stretch to the band reach its bottom.
TfrxEngine::TBandLayout TfrxEngine::LayoutBand(TfrxBand* Band) {
    struct TItem {
        const TfrxView* View;
        QRectF Design;
        double Growth;
        double Shift;
    };
    // items[i] describes layout.Objects[i]. Hidden views enter neither list, so the indexes stay
    // in step.
    std::vector<TItem> items;
    TBandLayout layout;
    for (TfrxView* view : Band->Views()) {
        view->OnBeforePrint(view);
        if (!view->Visible())
            continue;
        TfrxPreparedObject object = view->Prepare(*this);
        double growth = 0;
        auto* text = std::get_if<TfrxPreparedText>(&object);
        if (text && view->CanStretch())
            growth = Growth(*text);
        if (growth > 0)
            text->Rect.setHeight(text->Rect.height() + growth);
        items.push_back({view, QRectF(view->Left(), view->Top(), view->Width(), view->Height()), growth, 0});
        layout.Objects.push_back(std::move(object));
    }
    for (size_t i = 0; i < items.size(); ++i) {
        TItem& item = items[i];
        if (item.View->ShiftMode() == TfrxView::smDontShift)
            continue;
        // Positions are compared as designed, before any growth. The largest push counts, not the
        // sum: two views side by side growing by 10 and 15 move the one below by 15. A view's own
        // shift is passed on with its growth.
        for (const TItem& above : items)
            if (above.Growth + above.Shift > 0 && above.Design.bottom() <= item.Design.top() + Epsilon
                && (item.View->ShiftMode() == TfrxView::smAlways
                    || Overlaps(above.Design.left(), above.Design.right(), item.Design.left(), item.Design.right())))
                item.Shift = qMax(item.Shift, above.Shift + above.Growth);
    }
    layout.Height = Band->Height();
    for (size_t i = 0; i < items.size(); ++i) {
        Translate(layout.Objects[i], 0, items[i].Shift);
        if (Band->Stretched())
            layout.Height = qMax(layout.Height, Bounds(layout.Objects[i]).bottom());
    }
    // Needs a loop of its own, since the band's final height is known only after every object has
    // been shifted.
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* text = std::get_if<TfrxPreparedText>(&layout.Objects[i]); text && items[i].View->StretchesToBand())
            text->Rect.setBottom(qMax(text->Rect.bottom(), layout.Height));
    return layout;
}

// Places what fits of a band on this page and goes on with the rest on the next ones; texts
// split between lines, other objects go whole to the next page.
void TfrxEngine::PlaceSplit(TBandLayout& Layout) {
    while (Layout.Height > FreeSpace() + Epsilon) {
        const double room = FreeSpace();
        if (room <= Epsilon) {
            // Nothing can be split here and a new page would not help; the caller places the band
            // as it stands.
            if (!FBodyOnPage)
                return;
            NewPage();
            continue;
        }
        TBandLayout now, rest;
        for (TfrxPreparedObject& object : Layout.Objects) {
            const QRectF r = Bounds(object);
            auto* text = std::get_if<TfrxPreparedText>(&object);
            if (r.bottom() <= room + Epsilon) {
                now.Objects.push_back(std::move(object));
                continue;
            }
            if (text && r.top() < room) {
                // Only the part of the room below the text's top is available: with 100 left and a
                // top of 20, the first part gets 80.
                auto [first, second] = SplitText(*text, room - r.top());
                if (!first.Text.isEmpty())
                    now.Objects.push_back(std::move(first));
                object = std::move(second);
            }
            const QRectF moved = Bounds(object);
            // Distances below the break are kept: with a room of 100, an object at 150 lands at
            // 50, while one that began at 20 and did not fit goes to 0.
            Translate(object, 0, -qMin(room, moved.top()));
            rest.Height = qMax(rest.Height, Bounds(object).bottom());
            rest.Objects.push_back(std::move(object));
        }
        Place(now, FCurY);
        NewPage();
        // Empty space in the band carries over too: a band of 300 split at 100 still takes at
        // least 200 on the next page.
        rest.Height = qMax(rest.Height, Layout.Height - room);
        Layout = std::move(rest);
    }
}

void TfrxEngine::Place(const TBandLayout& Layout, double Top) {
    // Each object is copied because the layout is const. Empty texts are dropped only here, so
    // they have already counted in the band's height.
    for (TfrxPreparedObject object : Layout.Objects) {
        if (Invisible(object))
            continue;
        Translate(object, FOrigin.x(), FOrigin.y() + Top);
        std::visit([this](auto& o) { FPage->Add(std::move(o)); }, object);
    }
}

void TfrxEngine::StartPage() {
    FPage = &FPages->AddPage(FTemplate->PageSize());
    // Raised before any handler or header runs, so they see the new page's number.
    ++FPageNo;
    FCurY = 0;
    FBodyOnPage = false;
    FTemplate->OnBeforePrint(FTemplate);
    if (FPageHeader) {
        FPageHeader->OnBeforePrint(FPageHeader);
        if (FPageHeader->Visible()) {
            const TBandLayout layout = LayoutBand(FPageHeader);
            Place(layout, 0);
            // The header moves the cursor but leaves FBodyOnPage false, so a page holding only its
            // header still counts as empty.
            FCurY = layout.Height;
        }
    }
}

void TfrxEngine::EndPage() {
    if (FPageFooter)
        ShowFixedBand(FPageFooter, FBodyBottom);
    FPage->Objects.shrink_to_fit();  // a long report keeps thousands of finished pages
}

// The footer prints before the page number goes up, so it shows the number of the page it closes.
void TfrxEngine::NewPage() {
    EndPage();
    StartPage();
}

// The engine is its own expression context: fields and names in the expression come back through
// FieldValue and VariableValue.
Variant TfrxEngine::Calc(const QString& Expression) { return EvaluateExpression(Expression, *this); }

QString TfrxEngine::ExpressionText(const QString& Expression, const TfrxDisplayFormat& Format) {
    // A bare field without a format shows as its dataset shows it.
    if (Format.Kind() == TfrxDisplayFormat::fkText) {
        // Misses are cached as empty names too, so each expression text is matched only once.
        // Orders."Total" gives Orders and Total; SUM(Orders."Total") does not match and is
        // calculated.
        auto bare = FBareFields.constFind(Expression);
        if (bare == FBareFields.cend()) {
            static const QRegularExpression field(uR"re(^\s*"?([^".]+?)"?\s*\.\s*"?([^"]+?)"?\s*$)re"_s);
            const auto m = field.match(Expression);
            bare = FBareFields.insert(Expression, m.hasMatch() ? std::pair(m.captured(1), m.captured(2))
                                                               : std::pair<QString, QString>());
        }
        if (!bare->first.isEmpty()) {
            const TfrxDataset& data = FReport.GetDataset(bare->first);
            data.CheckField(bare->second);
            return data.DisplayText(bare->second);
        }
    }
    return Format.Format(Calc(Expression));
}

QByteArray TfrxEngine::BlobValue(const QString& DataSet, const QString& Field) {
    const TfrxDataset& data = FReport.GetDataset(DataSet);
    data.CheckField(Field);
    return data.BlobValue(Field);
}

Variant TfrxEngine::FieldValue(const QString& DataSet, const QString& Field) { return FReport.FieldValue(DataSet, Field); }

Variant TfrxEngine::VariableValue(const QString& Name) {
    // System names ignore case and come first, so a report variable called Page or Date is never
    // reached from here.
    const QString name = Name.toUpper();
    if (name == u"PAGE#"_s || name == u"PAGE"_s)
        return FPageNo;
    if (name == u"TOTALPAGES#"_s || name == u"TOTALPAGES"_s)
        return FTotalPages;
    if (name == u"LINE#"_s || name == u"LINE"_s)
        return FLine;
    if (name == u"DATE"_s)
        return Variant::FromDate(FDate);
    if (name == u"TIME"_s)
        return FTime;
    return FReport.UserValue(Name);
}

}  // namespace vcl
