/*
 * Prints the notes found by the caller's query to a new PDF file. The query runs through the given
 * connection with its parameters filled by name; each record then becomes one block of text, and
 * the blocks are laid out down A4 pages. The notes are read into memory before the PDF is begun.
 */
#include "suite/libs/VMaNota/VMaNota.h"

#include "framework/data/USClientDataSet.h"
#include "platform/com/DCOMConnection.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"

#include <QDateTime>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

QString Text(const char16_t* S) {
    return S ? QString::fromUtf16(S) : QString();
}

// The value a parameter of the notes query takes, by the column its name ends with.
void FillParams(TParams* Params, const QString& User, const QString& Form, const QString& Field,
                const QString& Value) {
    // The form, user, field and value are put in upper case, so the query has to compare with
    // upper-case data. The alert type is fixed.
    const std::pair<QString, QString> known[] = {{u"FOR_NOTA"_s, Form.toUpper()},
                                                 {u"USU_NOTA"_s, User.toUpper()},
                                                 {u"CAM_NOTA"_s, Field.toUpper()},
                                                 {u"CON_CAMP"_s, Value.toUpper()},
                                                 {u"TIP_ALER"_s, u"G"_s}};
    for (int i = 0; i < Params->Count(); ++i) {
        TParam* p = Params->Items(i);
        // Comparing only the end of the name lets a parameter carry a prefix: "P_FOR_NOTA" gets
        // the form. A parameter that matches no column keeps the value it had.
        for (const auto& [column, text] : known)
            if (p->Name().endsWith(column, Qt::CaseInsensitive)) p->SetAsString(text);
    }
}

// One block of text per note: topic, lines and free text.
QStringList NoteBlocks(TDataSet& Notes) {
    QStringList blocks;
    for (Notes.First(); !Notes.Eof(); Notes.Next()) {
        QStringList lines{u"Tema: "_s + Notes.FieldByName(u"TEM_NOTA"_s)->AsString().trimmed()};
        // The fields DES_NOT1 to DES_NOT5 are optional. A null one is skipped without renumbering
        // the rest: with the second one null the block shows "1: " and then "3: ".
        for (int i = 1; i <= 5; ++i)
            if (TField* line = Notes.FindField(u"DES_NOT"_s + QString::number(i)); line && !line->IsNull())
                lines << QString::number(i) + u": "_s + line->AsString();
        if (TField* text = Notes.FindField(u"LIT_NOTA"_s); text && !text->IsNull()) lines << text->AsString();
        blocks << lines.join(u'\n');
    }
    return blocks;
}

QString OutputFile(const QString& Form) {
    QString folder = qEnvironmentVariable("VELKOR_PRINT_DIR");
    // The documents folder is used when the variable is unset or empty.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    QString name = Form;
    // "Notas/Alta 1" becomes "Notas_Alta_1", so a slash in the form name does not turn into a
    // folder.
    name.replace(QRegularExpression(u"[^A-Za-z0-9_]"_s), u"_"_s);
    // The milliseconds keep apart two prints of the same form made within one second.
    return QDir(folder).filePath(u"Notas-"_s + name + u"-"_s +
                                 QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmsszzz"_s) + u".pdf"_s);
}

void WritePdf(const QString& File, const QString& Title, const QStringList& Blocks) {
    QPdfWriter writer(File);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(Title);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    // The resolution is in dots per inch, so the gap is a quarter of an inch at any resolution.
    const int gap = writer.resolution() / 4;
    QRect area = painter.boundingRect(page, Qt::TextWordWrap, Title);
    painter.drawText(area, Qt::TextWordWrap, Title);
    int top = area.bottom() + gap;
    for (const QString& block : Blocks) {
        // Measured at the origin because only the height of the wrapped text is needed; the real
        // position is set when it is drawn.
        area = painter.boundingRect(QRect(0, 0, page.width(), page.height()), Qt::TextWordWrap, block);
        // A block that does not fit in the rest of the page moves whole to the next one: with a
        // page height of 1000, top at 900 and a block of 200, 1100 exceeds 1000 and a new page
        // begins.
        if (top + area.height() > page.height() && top > 0) {
            writer.newPage();
            top = 0;
        }
        painter.drawText(QRect(0, top, page.width(), area.height()), Qt::TextWordWrap, block);
        top += area.height() + gap;
    }
}

}  // namespace

// The window id and the argument before Query are not used. Null texts count as empty.
extern "C" void PImprimirNota(std::intptr_t, TDCOMConnection* Connection, const char16_t* User,
                              const char16_t* Form, const char16_t* Field, const char16_t* Value,
                              const char16_t*, const char16_t* Query) {
    SClientDataSet notes(nullptr);
    notes.SetRemoteServer(Connection);
    notes.SetProviderName(u"DtsPGnNotas"_s);
    notes.SetCommandText(Text(Query));
    // The values have to be in place before Open runs the query.
    FillParams(notes.Params(), Text(User), Text(Form), Text(Field), Text(Value));
    notes.Open();
    QString title = u"Notas de "_s + Text(Form);
    // Field COD with value 12 on form FmX gives "Notas de FmX (COD: 12)"; without a field the
    // title stops after the form.
    if (!Text(Field).isEmpty()) title += u" ("_s + Text(Field) + u": "_s + Text(Value) + u")"_s;
    WritePdf(OutputFile(Text(Form)), title, NoteBlocks(notes));
}
