#pragma once
// Slip-like pages placed by hand the way the band engine will place them: a heading block,
// one line per concept and the totals, on Letter pages with 10 mm margins.
#include "platform/report/DisplayFormat.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportUnits.h"

#include <vector>

namespace sample {

// Amount is positive for deductions too; Earning alone decides which column it is printed in and
// which total it joins. A Balance of 0 leaves its cell blank.
struct SlipConcept {
    QString Description;
    bool Earning;
    double Quantity;
    double Amount;
    double Balance;
};

struct SlipEmployee {
    QString Company, Name, Id, Site, Area, Account;
    double Salary;
    std::vector<SlipConcept> Concepts;
};

// Used three ways: Memo adds it to every left edge, a new page starts its first slip at this
// height, and the same space is kept free at the bottom.
inline const double Margin = vcl::MmToUnits(10);
inline const QSizeF Letter{vcl::MmToUnits(215.9), vcl::MmToUnits(279.4)};

inline vcl::TfrxPreparedText& Memo(vcl::TfrxPreparedPage& Page, double Left, double Top, double Width,
                                   double Height, const QString& Text,
                                   vcl::TfrxHAlign Align = vcl::TfrxHAlign::haLeft) {
    vcl::TfrxPreparedText t;
    t.Rect = QRectF(Margin + Left, Top, Width, Height);
    t.Text = Text;
    t.Restyle([&](auto& S) { S.HAlign = Align; });
    return Page.Add(std::move(t));
}

inline QString Money(double Value) { return vcl::FormatNumber(vcl::MoneyFormat, Value); }

// Heading, lines, filler and footer. The filler shrinks by 15.12 per line while a line takes
// 17.01, so the height grows by just 1.89 per line up to 18 lines (272.16 / 15.12), then by the
// full 17.01. Six lines give 124.72 + 102.06 + 181.44 + 71.81 = 480.03; twenty give 536.73.
inline double SlipHeight(const SlipEmployee& E) {
    const double n = static_cast<double>(E.Concepts.size());
    return 124.72 + n * 17.01 + qMax(0.0, 272.16 - n * 15.12) + 71.81;
}

// Places one slip with its heading at Top.
inline void PlaceSlip(vcl::TfrxPreparedPage& Page, double Top, const SlipEmployee& E, const QString& Period) {
    using vcl::TfrxHAlign;
    const double h = 15.12;
    Memo(Page, 11.34, Top + 3.66, 714.33, h, E.Company);
    Memo(Page, 11.34, Top + 22.68, 68.03, h, QStringLiteral("NOMBRES :"));
    Memo(Page, 83.15, Top + 22.68, 442.21, h, E.Name);
    Memo(Page, 514.02, Top + 22.68, 192.76, h, Period);
    Memo(Page, 11.34, Top + 41.57, 98.27, h, QStringLiteral("IDENTIFICACION :"));
    Memo(Page, 113.39, Top + 41.57, 162.52, h, E.Id);
    Memo(Page, 381.73, Top + 41.57, 98.27, h, QStringLiteral("SEDE TRABAJO :"));
    Memo(Page, 483.78, Top + 41.57, 222.99, h, E.Site);
    Memo(Page, 11.34, Top + 60.47, 41.57, h, QStringLiteral("AREA :"));
    Memo(Page, 56.69, Top + 60.47, 536.69, h, E.Area);
    Memo(Page, 381.73, Top + 79.37, 68.03, h, QStringLiteral("Cuenta No. : "));
    Memo(Page, 453.54, Top + 79.37, 120.94, h, E.Account);
    Memo(Page, 582.05, Top + 79.37, 37.80, h, QStringLiteral("Salario"));
    Memo(Page, 623.62, Top + 79.37, 105.83, h, Money(E.Salary), TfrxHAlign::haRight);
    Memo(Page, 3.78, Top + 105.83, 332.60, h, QStringLiteral("DESCRIPCION CONCEPTO"), TfrxHAlign::haCenter);
    Memo(Page, 340.16, Top + 105.83, 60.47, h, QStringLiteral("CANTIDAD"), TfrxHAlign::haCenter);
    Memo(Page, 404.41, Top + 105.83, 105.83, h, QStringLiteral("DEVENGADO"), TfrxHAlign::haCenter);
    Memo(Page, 514.02, Top + 105.83, 105.83, h, QStringLiteral("DEDUCIDO"), TfrxHAlign::haCenter);
    Memo(Page, 623.62, Top + 105.83, 105.83, h, QStringLiteral("SALDOS"), TfrxHAlign::haCenter);

    // The lines begin where the heading block ends, the same 124.72 that SlipHeight counts.
    double y = Top + 124.72;
    double earned = 0, deducted = 0;
    for (const SlipConcept& c : E.Concepts) {
        // The text starts 1.89 below the top of its line and ends at 15.12, inside the 17.01 step
        // to the next one.
        const double line = y + 1.89, lh = 13.23;
        Memo(Page, 3.78, line, 332.60, lh, c.Description);
        Memo(Page, 340.16, line, 60.47, lh, vcl::FormatNumber(vcl::FixedFormat, c.Quantity), TfrxHAlign::haRight);
        // The column that does not apply still gets a memo, with empty text, so each concept adds
        // five objects. A comparison with engine output has to skip the empty ones.
        Memo(Page, 404.41, line, 105.83, lh, c.Earning ? Money(c.Amount) : QString(), TfrxHAlign::haRight);
        Memo(Page, 514.02, line, 105.83, lh, c.Earning ? QString() : Money(c.Amount), TfrxHAlign::haRight);
        Memo(Page, 623.62, line, 105.83, lh, c.Balance != 0 ? Money(c.Balance) : QString(), TfrxHAlign::haRight);
        (c.Earning ? earned : deducted) += c.Amount;
        y += 17.01;
    }
    // Keeps the footer low on short slips. The clamp at zero stops a slip of more than 18 lines
    // from pulling the totals up over its last lines.
    y += qMax(0.0, 272.16 - static_cast<double>(E.Concepts.size()) * 15.12);
    const double lh = 13.23;
    Memo(Page, 340.16, y + 18.00, 60.47, lh, QStringLiteral("TOTALES"), TfrxHAlign::haRight);
    Memo(Page, 404.41, y + 18.00, 105.83, lh, Money(earned), TfrxHAlign::haRight);
    Memo(Page, 514.02, y + 18.00, 105.83, lh, Money(deducted), TfrxHAlign::haRight);
    Memo(Page, 559.37, y + 36.90, 60.47, lh, QStringLiteral("Neto"));
    Memo(Page, 623.62, y + 36.90, 105.83, lh, Money(earned - deducted), TfrxHAlign::haRight);
}

// Index varies the name, the id and the last two digits of the account, so slips can be told
// apart. With the default six lines, earnings are 3,107,000 and deductions 478,000, a net of
// 2,629,000.
inline SlipEmployee SampleEmployee(int Index, int Lines = 6) {
    static const SlipConcept base[] = {
        {QStringLiteral("Sueldo básico"), true, 30, 2850000, 0},
        {QStringLiteral("Auxilio de transporte"), true, 30, 162000, 0},
        {QStringLiteral("Horas extra nocturnas"), true, 4, 95000, 0},
        {QStringLiteral("Aporte salud"), false, 1, 114000, 0},
        {QStringLiteral("Aporte pensión"), false, 1, 114000, 0},
        {QStringLiteral("Préstamo de vivienda"), false, 1, 250000, 3750000},
    };
    SlipEmployee e{QStringLiteral("Industrias Andinas S.A.S."),
                   QStringLiteral("PÉREZ GÓMEZ, JOSÉ ÁNGEL %1").arg(Index + 1),
                   QString::number(79123456 + Index),
                   QStringLiteral("Bogotá"),
                   QStringLiteral("Producción y logística"),
                   QStringLiteral("0012-3456-%1").arg(Index % 100, 2, 10, QChar(u'0')),
                   2850000,
                   {}};
    // Past six lines the concepts repeat: the 20th line has i = 19, and 19 % 6 = 1 picks "Auxilio
    // de transporte".
    for (int i = 0; i < Lines; ++i)
        e.Concepts.push_back(base[i % 6]);
    return e;
}

// Count slips flowing down the pages; a slip that does not fit starts a new page.
inline vcl::TfrxPreparedPages SampleSlips(int Count, int Lines = 6) {
    // Dates are day numbers: 46082 is 1 March 2026 and 46112 is 31 March.
    const QString period = QStringLiteral("De %1 al %2").arg(vcl::FormatDate(vcl::SlipDateFormat, 46082.0),
                                                             vcl::FormatDate(vcl::SlipDateFormat, 46112.0));
    vcl::TfrxPreparedPages pages;
    // Points at the page being filled and is set again at each AddPage, so it is never used after
    // the page list has grown.
    vcl::TfrxPreparedPage* page = nullptr;
    double y = 0;
    for (int i = 0; i < Count; ++i) {
        const SlipEmployee e = SampleEmployee(i, Lines);
        // The null test opens the first page. A slip taller than a whole page is still placed, at
        // the top of a fresh one.
        if (!page || y + SlipHeight(e) > Letter.height() - Margin) {
            page = &pages.AddPage(Letter);
            y = Margin;
        }
        PlaceSlip(*page, y, e, period);
        y += SlipHeight(e);
    }
    return pages;
}

}  // namespace sample
