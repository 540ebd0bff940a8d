#include "platform/vcl/FormResource.h"

#include <cstdlib>

// Any text either fails with the resource error or parses to a tree whose canonical text reads
// back to the same tree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    try {
        const vcl::TResourceObject tree = vcl::ParseFormResource(text, QStringLiteral("fuzz"));
        const QString again = vcl::FormatFormResource(tree);
        if (!(vcl::ParseFormResource(again, QStringLiteral("again")) == tree))
            std::abort();
    } catch (const vcl::EFormResourceError&) {
    }
    return 0;
}
