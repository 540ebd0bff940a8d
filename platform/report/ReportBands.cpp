/*
 * Supports the template's bands and pages: it drops removed datasets, sets sheet sizes and orders
 * bands.
 */
#include "platform/report/ReportBands.h"

#include "platform/report/ReportUnits.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

void TfrxDataBand::Notification(TComponent* AComponent, TOperation Operation) {
    TfrxBand::Notification(AComponent, Operation);
    // FDataSet is a plain pointer and would dangle otherwise.
    if (Operation == opRemove && AComponent == FDataSet)
        FDataSet = nullptr;
}

TfrxReportPage::TfrxReportPage(TComponent* AOwner) : TfrxComponent(AOwner) {
    RegisterEvent(u"OnBeforePrint"_s, OnBeforePrint);
}

void TfrxReportPage::SetPaperSize(int Value) {
    FPaperSize = Value;
    static const struct { int Size; double Width, Height; } papers[] = {
        {1, 215.9, 279.4}, {5, 215.9, 355.6}, {9, 210, 297},
    };
    // A number outside the table leaves width and height unchanged.
    for (const auto& p : papers)
        if (p.Size == Value) {
            FPaperWidth = p.Width;
            FPaperHeight = p.Height;
        }
}

QSizeF TfrxReportPage::PageSize() const {
    QSizeF size(MmToUnits(FPaperWidth), MmToUnits(FPaperHeight));
    // Turns the sheet only when its shape disagrees with the orientation: landscape makes 210 by
    // 297 into 297 by 210, but keeps 297 by 210.
    if ((FOrientation == poLandscape) != (size.width() > size.height()))
        size.transpose();
    return size;
}

QList<TfrxBand*> TfrxReportPage::Bands() const {
    QList<TfrxBand*> bands = ObjectsOf<TfrxBand>();
    // Bands with equal Top keep their existing order.
    std::stable_sort(bands.begin(), bands.end(), [](TfrxBand* A, TfrxBand* B) { return A->Top() < B->Top(); });
    return bands;
}

}  // namespace vcl
