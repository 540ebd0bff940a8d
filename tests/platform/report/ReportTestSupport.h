#pragma once
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportUnits.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline void PrintTo(const QString& S, std::ostream* Out) { *Out << '"' << S.toStdString() << '"'; }

// Runs a poppler tool on a file and answers its standard output.
inline QString PopplerOutput(const QString& Tool, const QStringList& Args) {
    QProcess p;
    p.start(Tool, Args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << Tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString PdfText(const QString& FileName) {
    return PopplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), FileName, QStringLiteral("-")});
}

// Lines of the extracted text with runs of blanks squeezed to one, empty lines dropped.
inline QStringList PdfLines(const QString& FileName) {
    QStringList lines;
    for (QString line : PdfText(FileName).split(u'\n')) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Texts of a prepared page in placing order.
inline QStringList PageTexts(const vcl::TfrxPreparedPage& Page) {
    QStringList texts;
    for (const auto& o : Page.Objects)
        if (const auto* t = std::get_if<vcl::TfrxPreparedText>(&o))
            texts << t->Text;
    return texts;
}

inline const QSizeF LetterPage{vcl::MmToUnits(215.9), vcl::MmToUnits(279.4)};

inline vcl::TfrxPreparedText TextAt(double Left, double Top, double Width, double Height, const QString& Text) {
    vcl::TfrxPreparedText t;
    t.Rect = QRectF(Left, Top, Width, Height);
    t.Text = Text;
    return t;
}
