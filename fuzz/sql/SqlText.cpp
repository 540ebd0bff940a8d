// Marker translation and statement counting on arbitrary text: no crash, and replacing the
// markers never changes where statements end.
#include "platform/rtl/Exceptions.h"
#include "platform/sql/SqlText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    for (const vcl::TSqlDialect dialect : {vcl::TSqlDialect::SQLite, vcl::TSqlDialect::PostgreSQL}) {
        vcl::FirstKeyword(sql, dialect);
        const int statements = vcl::CountStatements(sql, dialect);
        try {
            const vcl::TSqlMarkers markers = vcl::TranslateMarkers(sql, dialect);
            if (vcl::CountStatements(markers.Text, dialect) != statements) std::abort();
        } catch (const vcl::EDatabaseError&) {
            // an engine's own marker is refused
        }
    }
    return 0;
}
