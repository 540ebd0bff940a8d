#pragma once
#include "platform/report/PreparedPages.h"

class QPrinter;

namespace vcl {

// Prints every page on the system's default printer; a clear error when there is none.
void PrintPreparedPages(const TfrxPreparedPages& Pages, const QString& DocumentName = {});

// Prints on a printer the caller has set up (or a PDF-format printer); page sizes come from
// the pages, margins are none.
void PrintPreparedPages(const TfrxPreparedPages& Pages, QPrinter& Printer);

}  // namespace vcl
