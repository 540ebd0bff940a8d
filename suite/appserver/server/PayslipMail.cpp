/*
 * Mails the payslips of a finished run, one message per employee with an address, from the two
 * result packets. SlipsOf joins employee rows to their concept lines, TSlipText turns a slip into
 * text or HTML, and TMailing draws the PDFs by batches and sends over one SMTP client. A failure
 * with one slip becomes a line in the session's error log and the loop goes on. Once FGone holds a
 * reason, the remaining slips are logged with it without another attempt to connect.
 */
#include "suite/appserver/server/PayslipMail.h"

#include "platform/mail/MailExceptions.h"
#include "platform/mail/SMTP.h"
#include "platform/report/DisplayFormat.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/PayslipRun.h"
#include "suite/appserver/server/ServerSettings.h"
#include "suite/appserver/server/SlipPdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Logged once per slip, so that the clerk finds a reason beside each employee.
const QString NotConfigured = u"El envío de desprendibles por correo electrónico no está configurado en el servidor."_s;
// Both limits are in milliseconds: 15 seconds to connect, 30 for an answer.
constexpr int ConnectTimeout = 15000;
constexpr int ReadTimeout = 30000;

struct TMailServer {
    QString Host;
    int Port = 25;
    bool Sasl = false;     // USA_ETLS "S"
    bool NoLogin = false;  // with Sasl: USA_GMAI "S"
};

// The company's SMTP server; none when its row names no server.
std::optional<TMailServer> ReadMailServer(TSqlConnection& Db, int Company) {
    const TSqlResult r = Db.Query(u"SELECT SER_CORR, PUE_RTOC, USA_ETLS, USA_GMAI FROM GN_EMPRE WHERE COD_EMPR = :EMPR"_s,
                                  {{u"EMPR"_s, Company}});
    // A missing company row and a blank host are the same case: no mail service.
    if (r.Rows.empty() || TrimmedText(r.Rows[0][0]).isEmpty())
        return std::nullopt;
    const auto& row = r.Rows[0];
    // The values fill TMailServer in the order its fields are declared. A null port becomes 25.
    TMailServer s{TrimmedText(row[0]), VarIsNull(row[1]) ? 25 : row[1].AsInteger(), TrimmedText(row[2]) == u"S"_s, false};
    // The fourth column counts just when SASL is on; an "S" there without USA_ETLS is ignored.
    s.NoLogin = s.Sasl && TrimmedText(row[3]) == u"S"_s;
    return s;
}

struct TSender {
    QString Name;
    QString Mailbox;
    QString Password;
};

// Name and mailbox are trimmed but the password is not, since a space can be part of it. An
// unknown user gives an empty mailbox, which Execute turns into the reason no slip can go out.
TSender ReadSender(TSqlConnection& Db, const QString& User) {
    const TSqlResult r = Db.Query(
        u"SELECT NOM_USUA, USU_MBOX, PAS_MBOX FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(:USUA)"_s, {{u"USUA"_s, User}});
    if (r.Rows.empty())
        return {};
    return {TrimmedText(r.Rows[0][0]), TrimmedText(r.Rows[0][1]), VarToStr(r.Rows[0][2])};
}

// The client for the company's server: STARTTLS always, the certificate checked.
void SetUpClient(TIdSMTP& Client, TIdSSLIOHandlerSocketOpenSSL& Handler, TIdUserPassProvider& Login,
                 const TMailServer& Server, const TSender& Sender) {
    // The handler is attached before the TLS mode is chosen, because Indy accepts such a mode only
    // on a client whose handler can do TLS. Client keeps pointers to Handler and Login, so both
    // have to outlive it.
    Handler.SSLOptions().SetRootCertFile(TServerSettings::Load().MailRootCertFile);
    Client.SetIOHandler(&Handler);
    Client.SetHost(Server.Host);
    Client.SetPort(Server.Port);
    Client.SetUseTLS(utUseExplicitTLS);
    Client.SetConnectTimeout(ConnectTimeout);
    Client.SetReadTimeout(ReadTimeout);
    // Without SASL the client's default login carries the mailbox and password itself, and the
    // provider and the mechanisms below are not needed.
    if (!Server.Sasl) {
        Client.SetAuthType(satDefault);
        Client.SetUsername(Sender.Mailbox);
        Client.SetPassword(Sender.Password);
        return;
    }
    // With satNone the mechanisms are still registered below, but the client sends no login.
    Client.SetAuthType(Server.NoLogin ? satNone : satSASL);
    Login.SetUsername(Sender.Mailbox);
    Login.SetPassword(Sender.Password);
    // The braces guarantee evaluation from left to right, so the mechanisms are listed with the
    // two that hash the password ahead of the two that send it as it is. One provider serves the
    // four of them.
    for (TIdSASLUserPass* m : std::initializer_list<TIdSASLUserPass*>{
             Client.SASLMechanisms().Add<TIdSASLCRAMMD5>(), Client.SASLMechanisms().Add<TIdSASLDigest>(),
             Client.SASLMechanisms().Add<TIdSASLPlain>(), Client.SASLMechanisms().Add<TIdSASLLogin>()})
        m->SetUserPassProvider(&Login);
}

// One slip of the packets: the employee's row and the rows of its concept lines.
struct TSlip {
    // Row is an index into the employees packet and Lines are indexes into the concepts packet,
    // not copies. They hold only while both packets keep their rows in place.
    size_t Row;
    std::vector<size_t> Lines;
};

// Joins the packets in one pass over each: employee rows are indexed by key, then each concept
// line is looked up. Slips keep the order of Datos and lines the order of Conceptos.
std::vector<TSlip> SlipsOf(const TDataPacket& Datos, const TDataPacket& Conceptos) {
    const int company = Datos.IndexOfField(u"COD_EMPR"_s), employee = Datos.IndexOfField(u"COD_EMPL"_s),
              contract = Datos.IndexOfField(u"NRO_CONT"_s);
    const int lineCompany = Conceptos.IndexOfField(u"EMPRESA"_s), lineEmployee = Conceptos.IndexOfField(u"EMPLEADO"_s),
              lineContract = Conceptos.IndexOfField(u"CONTRATO"_s);
    // Both packets must spell the key alike although their columns have other names. The employee
    // code is a float, so it is written without decimals: company 3, employee 1045.0 and contract
    // 12 give "3|1045|12".
    auto key = [](const TDataPacket& P, size_t Row, int C, int E, int K) {
        return VarToStr(P.Value(Row, C)) + u"|"_s + QString::number(NumberOf(P.Value(Row, E)), 'f', 0) + u"|"_s +
               VarToStr(P.Value(Row, K));
    };
    QHash<QString, size_t> slipOf;
    std::vector<TSlip> slips;
    for (size_t r = 0; r < Datos.RowCount(); ++r) {
        slipOf.insert(key(Datos, r, company, employee, contract), slips.size());
        slips.push_back({r, {}});
    }
    for (size_t r = 0; r < Conceptos.RowCount(); ++r) {
        const auto found = slipOf.constFind(key(Conceptos, r, lineCompany, lineEmployee, lineContract));
        // A concept line with no employee row belongs to no slip and is passed over.
        if (found != slipOf.cend())
            slips[*found].Lines.push_back(r);
    }
    return slips;
}

// A slip's figures as text, in the report's formats.
class TSlipText {
public:
    // Adds up the totals once, here. The object keeps references to the packets, the slip and the
    // parameters, so it must not outlive them.
    TSlipText(const TDataPacket& Datos, const TDataPacket& Conceptos, const TSlip& Slip, const TPayslipMailParams& P)
        : D(Datos), C(Conceptos), S(Slip), FParams(P) {
        for (size_t r : S.Lines) {
            FEarned += Line(r, u"DEVENGADO"_s);
            FDeducted += Line(r, u"DEDUCIDO"_s);
        }
    }

    QString Field(const QString& Name) const { return TrimmedText(D.Value(S.Row, D.IndexOfField(Name))); }
    QString Employee() const { return QString::number(NumberOf(D.Value(S.Row, D.IndexOfField(u"COD_EMPL"_s))), 'f', 0); }
    QString Salary() const { return Money(NumberOf(D.Value(S.Row, D.IndexOfField(u"VAL_SALD"_s)))); }
    // A concept of type "I" is an earning; whatever else stands there is shown as a deduction.
    bool Earning(size_t Row) const { return TrimmedText(C.Value(Row, C.IndexOfField(u"TIPOCONCEPTO"_s))) == u"I"_s; }
    double Line(size_t Row, const QString& Name) const { return NumberOf(C.Value(Row, C.IndexOfField(Name))); }
    // Description, quantity, earned, deducted and balance, each column empty where the slip
    // leaves it empty.
    QStringList Columns(size_t Row) const {
        // An earning of 500 with no balance fills the third column and leaves the fourth and fifth
        // empty. A deduction of 500 fills the fourth instead.
        const double balance = Line(Row, u"SALDO"_s);
        return {TrimmedText(C.Value(Row, C.IndexOfField(u"DESCRIPCION"_s))),
                FormatNumber(FixedFormat, Line(Row, u"CANTIDAD"_s)),
                Earning(Row) ? Money(Line(Row, u"DEVENGADO"_s)) : QString(),
                Earning(Row) ? QString() : Money(Line(Row, u"DEDUCIDO"_s)), balance != 0 ? Money(balance) : QString()};
    }
    QString Earned() const { return Money(FEarned); }
    QString Deducted() const { return Money(FDeducted); }
    QString Net() const { return Money(FEarned - FDeducted); }

    // The greeting with the employee's name, then the body lines.
    QStringList Opening() const {
        // SetText splits the clerk's text at its line ends. Trim covers an empty greeting or name,
        // which would otherwise leave a stray space.
        TStringList body;
        body.SetText(FParams.Body);
        return QStringList{Trim(FParams.Greeting + u" "_s + Field(u"NOM_EMPL"_s)), QString()} + body.ToStringList();
    }

    // The same content as Html for readers without HTML; a change to one needs the same change in
    // the other.
    QStringList Plain() const {
        QStringList out = Opening();
        out << QString() << Field(u"NOM_EMPR"_s)
            << u"NOMBRES : %1    %2"_s.arg(Field(u"NOM_EMPL"_s), TSlipScript::Periodo(FParams.Start, FParams.End))
            << u"IDENTIFICACION : %1    SEDE TRABAJO : %2"_s.arg(Employee(), Field(u"SED_TRAB"_s))
            << u"AREA : %1"_s.arg(Field(u"NOM_AREA"_s))
            << (u"Cuenta No. : "_s + Field(u"NRO_CUEN"_s) + (FParams.NoSalary ? QString() : u"    Salario "_s + Salary()))
            << QString() << u"DESCRIPCION CONCEPTO | CANTIDAD | DEVENGADO | DEDUCIDO | SALDOS"_s;
        for (size_t r : S.Lines) out << Columns(r).join(u" | "_s);
        out << QString() << u"TOTALES | %1 | %2"_s.arg(Earned(), Deducted()) << u"Neto | %1"_s.arg(Net());
        return out;
    }

    QStringList Html() const {
        // Names, descriptions and the clerk's text pass through here before they enter the markup,
        // so a "<" or "&" in them is shown and not read as HTML.
        auto e = [](const QString& T) { return T.toHtmlEscaped(); };
        auto row = [&](const QStringList& Cells, const QString& Tag = u"td"_s) {
            QString out = u"<tr>"_s;
            // The two-argument arg replaces both markers in one pass, so a cell that itself
            // contains "%1" stays as it is.
            for (const QString& cell : Cells) out += u"<%1>%2</%1>"_s.arg(Tag, e(cell));
            return out + u"</tr>"_s;
        };
        QStringList out{u"<!DOCTYPE html>"_s, u"<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"_s.arg(e(FParams.Subject))};
        for (const QString& line : Opening()) out << u"<p>%1</p>"_s.arg(e(line));
        out << u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"_s
            << u"<tr><th colspan=\"5\">%1</th></tr>"_s.arg(e(Field(u"NOM_EMPR"_s)))
            << row({u"NOMBRES :"_s, Field(u"NOM_EMPL"_s), TSlipScript::Periodo(FParams.Start, FParams.End)})
            << row({u"IDENTIFICACION :"_s, Employee(), u"SEDE TRABAJO :"_s, Field(u"SED_TRAB"_s)})
            << row({u"AREA :"_s, Field(u"NOM_AREA"_s)})
            << row(QStringList{u"Cuenta No. :"_s, Field(u"NRO_CUEN"_s)} +
                   (FParams.NoSalary ? QStringList() : QStringList{u"Salario"_s, Salary()}))
            << row({u"DESCRIPCION CONCEPTO"_s, u"CANTIDAD"_s, u"DEVENGADO"_s, u"DEDUCIDO"_s, u"SALDOS"_s}, u"th"_s);
        for (size_t r : S.Lines) out << row(Columns(r));
        // Empty cells put the totals under the earned and deducted columns, and the net under the
        // balances.
        out << row({QString(), u"TOTALES"_s, Earned(), Deducted(), QString()})
            << row({QString(), QString(), QString(), u"Neto"_s, Net()}) << u"</table></body></html>"_s;
        return out;
    }

private:
    static QString Money(double Value) { return FormatNumber(MoneyFormat, Value); }

    const TDataPacket& D;
    const TDataPacket& C;
    const TSlip& S;
    const TPayslipMailParams& FParams;
    double FEarned = 0;
    double FDeducted = 0;
};

// The PDFs of a batch of slips, or why they could not be drawn.
struct TPdfs {
    // One document per slip of the batch, in the batch's order. When Error is set there are none.
    std::vector<QByteArray> Documents;
    QString Error;
};

class TMailing {
public:
    TMailing(TSqlConnection& Db, const TServerSession& Session, const TPayslipMailParams& Params, const TDataPacket& Datos,
             const TDataPacket& Conceptos)
        : FDb(Db), FSession(Session), P(Params), FDatos(Datos), FConceptos(Conceptos) {}

    // Answers the number of lines logged. Slips with a usable address are gathered first, because
    // the progress needs their total and the PDF batches must hold mailed slips alone.
    int Execute(const TMailProgress& Progress) {
        const std::vector<TSlip> slips = SlipsOf(FDatos, FConceptos);
        const std::optional<TMailServer> server = ReadMailServer(FDb, FSession.Company);
        if (!server) {
            for (const TSlip& slip : slips) Log(slip, NotConfigured);
            return FErrors;
        }
        FServer = *server;
        FSender = ReadSender(FDb, FSession.User);
        // Not a return: setting the reason here sends each addressed slip through Mail, which logs
        // it while the progress still advances.
        if (FSender.Mailbox.isEmpty())
            FGone = u"El usuario %1 no tiene buzón de correo para enviar los desprendibles."_s.arg(FSession.User);
        TMailed mailed;
        for (const TSlip& slip : slips) {
            const QString address = Address(slip);
            // A slip whose address has no "@" is left out quietly: no mail, no log line and no
            // place in the total.
            if (address.contains(u'@'))
                mailed.emplace_back(&slip, address);
        }
        SetUpClient(FClient, FHandler, FLogin, FServer, FSender);
        int done = 0;
        // With 1200 mailed slips and 500 a batch the ranges are 0-500, 500-1000 and 1000-1200, the
        // upper end left out.
        for (size_t from = 0; from < mailed.size(); from += PayslipPdfBatch) {
            const size_t to = std::min(mailed.size(), from + PayslipPdfBatch);
            const TPdfs pdfs = P.Format == 1 ? Pdfs(mailed, from, to) : TPdfs();
            for (size_t i = from; i < to; ++i) {
                const auto& [slip, address] = mailed[i];
                const TSlipText text(FDatos, FConceptos, *slip, P);
                // i - from is the slip's place in its batch: slip 730 of the batch that starts at
                // 500 uses document 230.
                Mail(*slip, text, address, pdfs, i - from);
                Progress(++done, int(mailed.size()), text.Employee().toDouble(), text.Field(u"NOM_EMPL"_s));
            }
        }
        FClient.Disconnect();
        return FErrors;
    }

private:
    QString Address(const TSlip& Slip) const {
        const TSqlResult r = FDb.Query(u"SELECT BOX_MAIL FROM BI_EMPLE WHERE COD_EMPR = :EMPR AND COD_EMPL = :EMPL"_s,
                                       {{u"EMPR"_s, FDatos.Value(Slip.Row, FDatos.IndexOfField(u"COD_EMPR"_s))},
                                        {u"EMPL"_s, FDatos.Value(Slip.Row, FDatos.IndexOfField(u"COD_EMPL"_s))}});
        return r.Rows.empty() ? QString() : TrimmedText(r.Rows[0][0]);
    }

    // Writes the line at once, unlike the run's own errors, which wait in a buffer, and counts it
    // for Execute's answer.
    void Log(const TSlip& Slip, const QString& Message) {
        const TSlipText text(FDatos, FConceptos, Slip, P);
        LogSessionError(FDb, FSession, text.Employee(), Message);
        ++FErrors;
    }

    using TMailed = std::vector<std::pair<const TSlip*, QString>>;

    // Turns an Exception raised while building or sending into a log line, so one bad address or
    // file does not stop the mailing.
    void Mail(const TSlip& Slip, const TSlipText& Text, const QString& Address, const TPdfs& Pdfs, size_t Index) {
        const QString name = Text.Field(u"NOM_EMPL"_s);
        auto fail = [&](const QString& Reason) {
            Log(Slip, u"No se pudo enviar el desprendible de %1 a %2: %3"_s.arg(name, Address, Reason));
        };
        // Must stay ahead of the use of Pdfs: once the server is gone a batch comes back without
        // documents and without an error text, and Documents[Index] would read past the end.
        if (!FGone.isEmpty())
            return fail(FGone);
        try {
            TIdMessage message;
            message.From().SetAddress(FSender.Mailbox);
            message.From().SetName(FSender.Name);
            TIdEmailAddressItem& to = message.Recipients().Add();
            to.SetAddress(Address);
            to.SetName(name);
            message.SetSubject(P.Subject);
            if (P.Format == 1) {
                // The mail itself carries just the greeting and body; the figures are in the
                // attachment.
                message.Body()->SetStrings(Text.Opening());
                if (!Pdfs.Error.isEmpty())
                    return fail(Pdfs.Error);
                // The next slip overwrites the same scratch file, and that happens after Deliver
                // has returned for this one. The recipient sees the name from PdfName.
                message.MessageParts().AddFile(PdfFile(Pdfs.Documents[Index])).SetFileName(PdfName(name));
            } else {
                // Alternative parts go from the plainest to the richest by mail convention, so the
                // text stays ahead of the HTML.
                message.MessageParts().AddText(u"text/plain"_s).Body()->SetStrings(Text.Plain());
                message.MessageParts().AddText(u"text/html"_s).Body()->SetStrings(Text.Html());
            }
            Deliver(message);
        } catch (const Exception& E) {
            fail(E.Message());
        }
    }

    // Sends over the run's session; a connection that broke is opened again once.
    void Deliver(const TIdMessage& Message) {
        // The first slip opens the connection and the following ones reuse it.
        if (!FClient.Connected())
            Open();
        try {
            // A refusal by the server or a fault in the message itself would come back on a retry,
            // so these two go straight to Mail. Their handlers must precede the one for
            // EIdException, their base class, which is left with broken connections.
            FClient.Send(Message);
        } catch (const EIdSMTPReplyError&) {
            throw;
        } catch (const EIdMessageException&) {
            throw;
        } catch (const EIdException&) {
            // A second failure is not caught here; Mail logs it against this slip.
            Open();
            FClient.Send(Message);
        }
    }

    void Open() {
        try {
            FClient.Connect();
        } catch (const EIdException& E) {
            // The server is gone or refused us: the remaining slips are not tried again.
            FGone = u"Imposible conectar con el servidor \"%1\": %2"_s.arg(FServer.Host, E.Message());
            // Raised as a plain Exception with the same text as FGone, so the slip that met the
            // failure and those after it are logged alike.
            throw Exception(FGone);
        }
    }

    // The PDFs of the slips From to To of the mailed ones; none once the server is gone.
    TPdfs Pdfs(const TMailed& Mailed, size_t From, size_t To) {
        if (!FGone.isEmpty())
            return {};
        try {
            // Built with the first batch and kept for the later ones. If building fails FPdf stays
            // null, that batch reports the error and the next one tries again.
            if (!FPdf)
                FPdf = std::make_unique<TSlipPdf>(P.NoSalary, TSlipScript::Periodo(P.Start, P.End));
            // Small packets with the run's own fields, holding this batch alone. The order in
            // which rows are added is the order of the documents that Mail picks by index.
            TDataPacket datos(FDatos.Fields()), conceptos(FConceptos.Fields());
            for (size_t i = From; i < To; ++i) {
                datos.AppendRow(rsUnmodified, FDatos.RowValues(Mailed[i].first->Row));
                for (size_t r : Mailed[i].first->Lines) conceptos.AppendRow(rsUnmodified, FConceptos.RowValues(r));
            }
            return {FPdf->WriteEach(datos, conceptos), {}};
        } catch (const Exception& E) {
            return {{}, E.Message()};
        }
    }

    QString PdfFile(const QByteArray& Pdf) {
        if (!FFolder.isValid())
            throw Exception(u"No se pudo crear la carpeta temporal de los desprendibles."_s);
        // A scratch file, rewritten for each slip; it needs no syncing to disk.
        QFile file(FFolder.filePath(u"desprendible.pdf"_s));
        // A short write, as on a full disk, counts as a failure too; otherwise a cut PDF would be
        // mailed.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Pdf) != Pdf.size())
            throw EInOutError(u"No se pudo escribir el desprendible en PDF: "_s + file.errorString());
        // The path is copied out and the file closes as this returns, which flushes it before the
        // message needs it.
        return file.fileName();
    }

    QString PdfName(const QString& Name) const {
        // Slashes would make the attachment's name look like a path: "A/B" for January 1 to 15
        // gives "Desprendible A-B 2026-01-01 a 2026-01-15.pdf".
        QString safe = Name;
        safe.replace(u'/', u'-').replace(u'\\', u'-');
        return u"Desprendible %1 %2 a %3.pdf"_s.arg(safe, FormatDateTime(u"yyyy-mm-dd"_s, P.Start),
                                                     FormatDateTime(u"yyyy-mm-dd"_s, P.End));
    }

    TSqlConnection& FDb;
    const TServerSession& FSession;
    const TPayslipMailParams& P;
    const TDataPacket& FDatos;
    const TDataPacket& FConceptos;
    TMailServer FServer;
    TSender FSender;
    // The handler and the login provider are declared before the client on purpose: members are
    // destroyed in reverse order, so the client goes first, while what it points to still exists.
    TIdSSLIOHandlerSocketOpenSSL FHandler;
    TIdUserPassProvider FLogin;
    TIdSMTP FClient;
    std::unique_ptr<TSlipPdf> FPdf;
    QTemporaryDir FFolder;
    // Empty while mail can be sent. Once set it is not cleared for the rest of the run.
    QString FGone;
    int FErrors = 0;
};

}  // namespace

// The mailing object lives for this one call; its client and its temporary folder go with it.
int MailPayslips(TSqlConnection& Db, const TServerSession& Session, const TPayslipMailParams& Params,
                 const TDataPacket& Datos, const TDataPacket& Conceptos, const TMailProgress& Progress) {
    return TMailing(Db, Session, Params, Datos, Conceptos).Execute(Progress);
}
