#pragma once
#include <QString>

#include <memory>

class QFile;

namespace vcl {

// A text file of the platform's file routines: a name is assigned, the file is opened for
// writing or appending and written line by line (UTF-8, each line ended by CR LF). Writing to a
// file that is not open, or a failing open, write or close, raises EInOutError.
class TTextFile {
public:
    TTextFile();
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    void AssignFile(const QString& FileName);
    void Rewrite();  // creates or empties the file
    void Append();   // creates the file or writes after its end
    void WriteLn(const QString& Line);
    void CloseFile();
    bool IsOpen() const;

private:
    void Open(bool Truncate);

    QString FFileName;
    std::unique_ptr<QFile> FFile;
};

}  // namespace vcl
