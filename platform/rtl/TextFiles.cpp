/*
 * Writes text lines through a QFile that is held only while the file is open. AssignFile sets the
 * name, Rewrite or Append opens it, WriteLn adds lines and CloseFile flushes and reports; failures
 * are raised as EInOutError with a number.
 */
#include "platform/rtl/TextFiles.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The platform's run-time error numbers.
constexpr int FileNotFound = 2;
constexpr int FileNotOpen = 103;
constexpr int DiskWriteError = 101;

[[noreturn]] void InOutError(int Code) { throw EInOutError(u"I/O error %1"_s.arg(Code)); }

}  // namespace

TTextFile::TTextFile() = default;
TTextFile::~TTextFile() = default;  // an open file is closed without a report

void TTextFile::AssignFile(const QString& FileName) {
    // Assigning a name drops a file that is still open.
    FFile.reset();
    FFileName = FileName;
}

void TTextFile::Rewrite() { Open(true); }

void TTextFile::Append() { Open(false); }

void TTextFile::Open(bool Truncate) {
    auto file = std::make_unique<QFile>(MapPath(FFileName));
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (Truncate ? QIODevice::Truncate : QIODevice::Append);
    // FFile is replaced only after a successful open, so a failure leaves the earlier file in
    // place. Whatever the cause, it is reported as number 2.
    if (FFileName.isEmpty() || !file->open(mode))
        InOutError(FileNotFound);
    FFile = std::move(file);
}

void TTextFile::WriteLn(const QString& Line) {
    if (!IsOpen())
        InOutError(FileNotOpen);
    const QByteArray bytes = (Line + u"\r\n"_s).toUtf8();
    if (FFile->write(bytes) != bytes.size())
        InOutError(DiskWriteError);
}

void TTextFile::CloseFile() {
    if (!IsOpen())
        InOutError(FileNotOpen);
    // Writes are buffered, so a full disk may show only at this flush. The file is released before
    // the error is raised and is closed either way.
    const bool flushed = FFile->flush();
    FFile.reset();
    if (!flushed)
        InOutError(DiskWriteError);
}

bool TTextFile::IsOpen() const { return FFile && FFile->isOpen(); }

}  // namespace vcl
