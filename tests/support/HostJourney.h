#pragma once
// The menu host on screen with the module loaded over the demo database, driven as the clerk
// drives it: real clicks and keys, real message boxes and modal forms answered through their
// buttons. Test targets that use it link suite_host and framework_forms as well as what
// AppServerFixture.h asks for, and define VELKOR_MODULE.
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "suite/host/ClerkDriver.h"
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/ModuleMainForm.h"

#include <QAbstractButton>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <vector>

// One slip as the PDF shows it, or as the database sums it.
struct TSlipFigures {
    QString Name;
    int Lines = 0;
    double Earned = 0, Deducted = 0, Net = 0;
    bool operator==(const TSlipFigures&) const = default;
};

inline void PrintTo(const TSlipFigures& S, std::ostream* Out) {
    *Out << S.Name.toStdString() << ": " << S.Lines << " lines, " << S.Earned << " - " << S.Deducted << " = " << S.Net;
}

// The amounts of a slip's line, as "$ 1.234.567,89" prints them.
inline QList<double> SlipAmounts(const QString& Line) {
    static const QRegularExpression amount(QStringLiteral("\\$ ([0-9.]+,[0-9]{2})"));
    QList<double> amounts;
    for (const QRegularExpressionMatch& m : amount.globalMatch(Line))
        amounts.append(QString(m.captured(1)).remove(u'.').replace(u',', u'.').toDouble());
    return amounts;
}

// The slips of an exported PDF in print order: the name from the heading, the concept lines
// between the column titles and the totals, the totals and the net.
inline std::vector<TSlipFigures> PdfSlips(const QString& FileName) {
    std::vector<TSlipFigures> slips;
    int lines = -1;
    for (const QString& line : PdfLines(FileName)) {
        const QList<double> amounts = SlipAmounts(line);
        if (line.startsWith(QStringLiteral("NOMBRES : "))) {
            slips.push_back({line.mid(10).section(QStringLiteral(" De "), 0, 0)});
        } else if (line.startsWith(QStringLiteral("DESCRIPCION CONCEPTO"))) {
            lines = 0;
        } else if (line.startsWith(QStringLiteral("TOTALES ")) && !slips.empty() && amounts.size() == 2) {
            slips.back().Lines = lines;
            slips.back().Earned = amounts[0];
            slips.back().Deducted = amounts[1];
            lines = -1;
        } else if (line.startsWith(QStringLiteral("Neto ")) && !slips.empty() && amounts.size() == 1) {
            slips.back().Net = amounts[0];
        } else if (lines >= 0) {
            ++lines;
        }
    }
    return slips;
}

class HostJourney : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        UseHostSettings();
        vcl::Application->OnException.Clear();
        vcl::Application->OnHint.Clear();
        QStringList arguments{QStringLiteral("velkor-host"), QStringLiteral("--module"), QStringLiteral(VELKOR_MODULE)};
#ifdef VELKOR_APPSERVER_PROGRAM
        if (FServer) arguments << QStringLiteral("--servidor") << TNetworkAppServer::Computer;
#endif
        FWindow = std::make_unique<THostWindow>(THostSettings::Read(arguments));
        FWindow->show();
        ASSERT_TRUE(FWindow->LoadModule());
        F = ModuleMainForm();
        ASSERT_NE(F, nullptr);
        ASSERT_TRUE(clerk::WaitFor([this] { return F->Widget()->isVisible(); }));
    }

    void TearDown() override {
        FWindow.reset();
        vcl::Application->OnException.Clear();
    }

    // The widget of the main form's control of that name.
    QWidget* W(const char* Name) const {
        auto* control = qobject_cast<vcl::TControl*>(F->FindComponent(QString::fromLatin1(Name)));
        EXPECT_NE(control, nullptr) << Name;
        return control ? control->Widget() : nullptr;
    }

    // The main form's form shown in the window, as the clerk sees it.
    template <class T>
    T* Form(QWidget* Window) const {
        for (int i = 0; i < F->ComponentCount(); ++i)
            if (auto* form = qobject_cast<T*>(F->Components(i)); form && form->Widget() == Window)
                return form;
        return nullptr;
    }

    // Presses the button; the steps answer every window it opens, each exactly once.
    static void Press(QWidget* Button, clerk::TModalSteps& Steps) {
        const int steps = Steps.Done() + Steps.Pending();
        clerk::Click(Button);
        EXPECT_EQ(Steps.Problems(), QStringList());
        EXPECT_EQ(Steps.Done(), steps) << "windows answered after pressing " << Button->objectName().toStdString();
    }

    // A message box whose text is kept, answered with OK.
    static clerk::TModalSteps::TStep Acknowledge(QString& Text) {
        return [&Text](QWidget* Box) {
            Text = clerk::MessageText(Box);
            clerk::Click(clerk::Button(Box, QStringLiteral("OK")));
        };
    }

    // The folder the exported files go to.
    QString Out(const QString& Name) const { return FFolder.filePath(Name); }

    std::unique_ptr<THostWindow> FWindow;
    TFrmFormaProcesos* F = nullptr;
};
