#pragma once
#include "platform/report/PreparedPages.h"

namespace vcl {

enum TfrxPDFPermission : unsigned { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };
inline constexpr unsigned AllPDFPermissions = ePrint | eModify | eCopy | eAnnot;

// Exports prepared pages to a PDF file with real, extractable text.
class TfrxPDFExport {
public:
    QString FileName;
    QString Author;   // written as the document's creator
    QString Subject;  // written as the document's title
    unsigned Permissions = AllPDFPermissions;
    int Quality = 95;  // pictures: the writer picks lossless or JPEG encoding itself
    bool ShowProgress = true;
    bool HTMLTags = true;
    bool PDFA = false;

    // Writes every page to FileName; the file is replaced only once the whole document is written.
    void Export(const TfrxPreparedPages& Pages) const;
};

}  // namespace vcl
