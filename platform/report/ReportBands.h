#pragma once
#include "platform/report/ReportComponents.h"

#include <QSizeF>

namespace vcl {

// A band: a strip of the page that prints its objects once per occasion (a row, a group, a
// page). Top orders the bands of a page; Height is the least height printed.
class TfrxBand : public TfrxReportComponent {
    Q_OBJECT
    Q_PROPERTY(bool Stretched READ Stretched WRITE SetStretched)
    Q_PROPERTY(bool StartNewPage READ StartNewPage WRITE SetStartNewPage)
    Q_PROPERTY(bool AllowSplit READ AllowSplit WRITE SetAllowSplit)

public:
    explicit TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

    bool Stretched() const { return FStretched; }
    void SetStretched(bool Value) { FStretched = Value; }
    bool StartNewPage() const { return FStartNewPage; }
    void SetStartNewPage(bool Value) { FStartNewPage = Value; }
    bool AllowSplit() const { return FAllowSplit; }
    void SetAllowSplit(bool Value) { FAllowSplit = Value; }

    QList<TfrxView*> Views() const { return ObjectsOf<TfrxView>(); }

private:
    bool FStretched = false;
    bool FStartNewPage = false;
    bool FAllowSplit = false;
};

// A band printed once per row of its dataset.
class TfrxDataBand : public TfrxBand {
    Q_OBJECT
    Q_PROPERTY(vcl::TfrxDataset* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName)

public:
    explicit TfrxDataBand(TComponent* AOwner) : TfrxBand(AOwner) {}

    TfrxDataset* DataSet() const { return FDataSet; }
    void SetDataSet(TfrxDataset* Value) { FDataSet = Value; }
    QString DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }
    void SetDataSetName(const QString& Value) { FDataSetName = Value; }

    // 1 for master data, 2 for detail data.
    virtual int Level() const = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TfrxDataset* FDataSet = nullptr;
    QString FDataSetName;
};

class TfrxMasterData : public TfrxDataBand {
    Q_OBJECT
public:
    using TfrxDataBand::TfrxDataBand;
    int Level() const override { return 1; }
};

// Prints its dataset once for each row of the master band above it.
class TfrxDetailData : public TfrxDataBand {
    Q_OBJECT
public:
    using TfrxDataBand::TfrxDataBand;
    int Level() const override { return 2; }
};

// Opens a group around the data band below it, anew whenever Condition's value changes.
class TfrxGroupHeader : public TfrxBand {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ Condition WRITE SetCondition)

public:
    using TfrxBand::TfrxBand;
    QString Condition() const { return FCondition; }
    void SetCondition(const QString& Value) { FCondition = Value; }

private:
    QString FCondition;
};

// Closes the nearest open group header above it.
class TfrxGroupFooter : public TfrxBand {
    Q_OBJECT
public:
    using TfrxBand::TfrxBand;
};

class TfrxPageHeader : public TfrxBand {
    Q_OBJECT
public:
    using TfrxBand::TfrxBand;
};

class TfrxPageFooter : public TfrxBand {
    Q_OBJECT
public:
    using TfrxBand::TfrxBand;
};

class TfrxReportTitle : public TfrxBand {
    Q_OBJECT
public:
    using TfrxBand::TfrxBand;
};

class TfrxReportSummary : public TfrxBand {
    Q_OBJECT
public:
    using TfrxBand::TfrxBand;
};

// A page of the template: paper, margins (millimetres) and its bands.
class TfrxReportPage : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(int PaperSize READ PaperSize WRITE SetPaperSize)
    Q_PROPERTY(double PaperWidth READ PaperWidth WRITE SetPaperWidth)
    Q_PROPERTY(double PaperHeight READ PaperHeight WRITE SetPaperHeight)
    Q_PROPERTY(double LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(double RightMargin READ RightMargin WRITE SetRightMargin)
    Q_PROPERTY(double TopMargin READ TopMargin WRITE SetTopMargin)
    Q_PROPERTY(double BottomMargin READ BottomMargin WRITE SetBottomMargin)
    Q_PROPERTY(TPrinterOrientation Orientation READ Orientation WRITE SetOrientation)

public:
    enum TPrinterOrientation { poPortrait, poLandscape };
    Q_ENUM(TPrinterOrientation)

    explicit TfrxReportPage(TComponent* AOwner);

    // The platform's paper numbers: 1 Letter, 5 Legal, 9 A4 set the size; 256 is custom.
    int PaperSize() const { return FPaperSize; }
    void SetPaperSize(int Value);
    double PaperWidth() const { return FPaperWidth; }
    void SetPaperWidth(double Value) { FPaperWidth = Value; }
    double PaperHeight() const { return FPaperHeight; }
    void SetPaperHeight(double Value) { FPaperHeight = Value; }
    double LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(double Value) { FLeftMargin = Value; }
    double RightMargin() const { return FRightMargin; }
    void SetRightMargin(double Value) { FRightMargin = Value; }
    double TopMargin() const { return FTopMargin; }
    void SetTopMargin(double Value) { FTopMargin = Value; }
    double BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(double Value) { FBottomMargin = Value; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value) { FOrientation = Value; }

    // The sheet in report units, turned for landscape.
    QSizeF PageSize() const;
    // Bands in template order (by Top).
    QList<TfrxBand*> Bands() const;

    TEvent<TObject*> OnBeforePrint;

private:
    int FPaperSize = 9;
    double FPaperWidth = 210, FPaperHeight = 297;
    double FLeftMargin = 10, FRightMargin = 10, FTopMargin = 10, FBottomMargin = 10;
    TPrinterOrientation FOrientation = poPortrait;
};

}  // namespace vcl
