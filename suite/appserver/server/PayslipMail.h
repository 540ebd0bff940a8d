#pragma once
#include "platform/db/DataPacket.h"
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/Login.h"

#include <functional>

// What the clerk asked for in the e-mail dialog, and the run's options that shape a slip.
struct TPayslipMailParams {
    QString Body;      // lines ended by CR LF
    QString Subject;
    QString Greeting;
    int Format = 0;    // 0 HTML, 1 PDF
    bool NoSalary = false;
    vcl::TDateTime Start = 0;
    vcl::TDateTime End = 0;
};

// Slips drawn to PDF in one pass and cut into one document each: the font work is shared.
// Each pass embeds the fonts once; 500 slips a pass keep that near a printed run's cost while
// holding only that pass's documents (about 11 KB each).
inline constexpr size_t PayslipPdfBatch = 500;

// Mailing progress: Done of Total slips, the employee just mailed (or tried).
using TMailProgress = std::function<void(int Done, int Total, double Employee, const QString& Name)>;

// Mails each slip of the run's two result packets to the employee's address (BI_EMPLE.BOX_MAIL,
// when it holds "@") over one SMTP session, with the company's mail settings (GN_EMPRE) and the
// session user's mailbox (GN_USUAR) as sender. Each slip that cannot go out is one line of the
// session's error log naming the employee and the reason; the others are still sent. Answers
// the number of lines logged.
int MailPayslips(vcl::TSqlConnection& Db, const TServerSession& Session, const TPayslipMailParams& Params,
                 const vcl::TDataPacket& Datos, const vcl::TDataPacket& Conceptos, const TMailProgress& Progress);
