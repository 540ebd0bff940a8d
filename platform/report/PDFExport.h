#pragma once
#include "platform/report/PreparedPages.h"
#include "platform/vcl/Component.h"

class QIODevice;

namespace vcl {

enum TfrxPDFPermission : unsigned { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };
inline constexpr unsigned AllPDFPermissions = ePrint | eModify | eCopy | eAnnot;

// Settings of a PDF export of prepared pages: real, extractable text.
struct TfrxPDFSettings {
    QString FileName;
    QString Author;   // written as the document's creator
    QString Subject;  // written as the document's title
    unsigned Permissions = AllPDFPermissions;
    int Quality = 95;  // pictures: the writer picks lossless or JPEG encoding itself
    bool ShowProgress = true;
    bool HTMLTags = true;
    bool PDFA = false;

    // Writes every page to FileName; the file is replaced only once the whole document is written.
    void Export(const TfrxPreparedPages& Pages) const { Export(Pages, FileName); }
    void Export(const TfrxPreparedPages& Pages, const QString& AFileName) const;
    // Writes the document to an open device (no file is made or replaced).
    void Export(const TfrxPreparedPages& Pages, QIODevice& Device) const;

private:
    void CheckExport(const TfrxPreparedPages& Pages) const;
    void Write(const TfrxPreparedPages& Pages, QIODevice& Device) const;
};

// The export as a component of a data module, its settings published.
class TfrxPDFExport : public TComponent, public TfrxPDFSettings {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString Author MEMBER Author)
    Q_PROPERTY(QString Subject MEMBER Subject)
    Q_PROPERTY(int Quality MEMBER Quality)
    Q_PROPERTY(bool ShowProgress MEMBER ShowProgress)
    Q_PROPERTY(bool HTMLTags MEMBER HTMLTags)
    Q_PROPERTY(bool PDFA MEMBER PDFA)

public:
    explicit TfrxPDFExport(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
};

}  // namespace vcl
