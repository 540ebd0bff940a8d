/*
 * Keeps the prepared pages, finds text in them and stores each distinct text style once. Texts
 * reach their style through TfrxSharedStyle, whose constructors get a pointer from Intern's
 * process-wide table. Pages are numbered from 0 here, and a bad index or page size raises an
 * exception.
 */
#include "platform/report/PreparedPages.h"

#include "platform/report/TextLayout.h"
#include "platform/rtl/Exceptions.h"

#include <QHashFunctions>

#include <mutex>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Equal styles must hash equally, or the table would hold duplicates; hash only what the style's
// operator== compares.
struct TStyleHash {
    size_t operator()(const TfrxTextStyle& S) const {
        const TfrxPreparedFrame& f = S.Frame;
        return qHashMulti(0, S.Font, S.Color, S.FillColor, f.Left, f.Top, f.Right, f.Bottom, f.Color, f.Width,
                          quint8(S.HAlign), quint8(S.VAlign), S.WordWrap, S.AllowHTML, S.GapX, S.GapY, S.LineSpacing);
    }
};

// Entries of an unordered_set stay where they are when it grows.
const TfrxTextStyle* Intern(const TfrxTextStyle& Style) {
    static std::mutex lock;
    static std::unordered_set<TfrxTextStyle, TStyleHash> styles;
    const std::lock_guard guard(lock);
    return &*styles.insert(Style).first;
}

}  // namespace

TfrxSharedStyle::TfrxSharedStyle() {
    // The default style is interned on first use, so later default constructions neither hash nor
    // take the lock.
    static const TfrxTextStyle* const standard = Intern({});
    FStyle = standard;
}

TfrxSharedStyle::TfrxSharedStyle(const TfrxTextStyle& Style) : FStyle(Intern(Style)) {}

TfrxPreparedPage& TfrxPreparedPages::AddPage(QSizeF Size) {
    // Written as a negated test so that NaN is refused too.
    if (!(Size.width() > 0 && Size.height() > 0))
        throw Exception(u"Tamaño de página no válido: %1 x %2."_s.arg(Size.width()).arg(Size.height()));
    return FPages.emplace_back(TfrxPreparedPage{Size, {}});
}

TfrxPreparedPage& TfrxPreparedPages::Page(int Index) {
    return const_cast<TfrxPreparedPage&>(std::as_const(*this).Page(Index));
}

const TfrxPreparedPage& TfrxPreparedPages::Page(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(u"Índice de página fuera de rango (%1)."_s.arg(Index));
    return FPages[static_cast<size_t>(Index)];
}

TfrxFoundText TfrxPreparedPages::Find(const QString& Text, TfrxFoundText After) const {
    if (Text.isEmpty() || FPages.empty())
        return {};
    // Every object once, starting just past After; the last round comes back to its page.
    const int startPage = After.Found() ? After.Page : 0;
    const int startObject = After.Found() ? After.Object + 1 : 0;
    // With 3 pages and After at page 1, object 4, the rounds are page 1 from object 5, page 2,
    // page 0, then page 1 up to object 4. After itself thus comes last, and a sole match is found
    // again.
    for (int n = 0; n <= Count(); ++n) {
        const int p = (startPage + n) % Count();
        const auto& objects = FPages[static_cast<size_t>(p)].Objects;
        const int first = n == 0 ? startObject : 0;
        const int last = n == Count() ? qMin(startObject, static_cast<int>(objects.size()))
                                      : static_cast<int>(objects.size());
        for (int o = first; o < last; ++o) {
            const auto* text = std::get_if<TfrxPreparedText>(&objects[static_cast<size_t>(o)]);
            if (text && VisibleText(*text).contains(Text, Qt::CaseInsensitive))
                return {p, o, text->Rect};
        }
    }
    return {};
}

}  // namespace vcl
