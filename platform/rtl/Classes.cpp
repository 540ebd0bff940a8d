/*
 * Implements object assignment and string lists. TPersistent settles an assignment between two
 * objects or raises an error; TStrings builds names and values, text, delimited text and file
 * access on primitives such as Get, InsertObject and Delete; TStringList supplies those over FList
 * and adds sorting, duplicate handling and change events. Compound changes run between BeginUpdate
 * and EndUpdate, mostly through WithUpdate, so that they raise one OnChanging and one OnChange. A
 * sorted TStringList must stay in CompareStrings order, because Find searches it by halves.
 */
#include "platform/rtl/Classes.h"

#include "platform/rtl/AnsiCodePage.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

// TPersistent

TPersistent::TPersistent(QObject* Parent) : QObject(Parent) {}

void TPersistent::Assign(TPersistent* Source) {
    // A null source is an error. Otherwise the source is asked to copy itself, so a class can
    // support further destinations through AssignTo.
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

// Ends the request when the source knows no way to fill Dest. The error is raised on Dest so that
// the message names the source first and the destination second.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

TPersistent* TPersistent::GetOwner() { return nullptr; }

QString TPersistent::ClassName() const {
    const QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype scope = name.lastIndexOf(u"::"_s);
    // Drops the namespace: vcl::TStringList becomes TStringList.
    return scope < 0 ? name : name.mid(scope + 2);
}

void TPersistent::AssignError(const TPersistent* Source) const {
    throw EConvertError(u"Cannot assign a %1 to a %2"_s.arg(Source ? Source->ClassName() : u"nil"_s, ClassName()));
}

// TStrings

namespace {

// Space and the control characters below it, code 0 included.
bool IsBlank(QChar C) { return C.unicode() <= 32; }

}  // namespace

TStrings::TStrings(QObject* Parent) : TPersistent(Parent) {}

void TStrings::Put(int Index, const QString& S) {
    WithUpdate([&] {
        // Replacing is a delete and an insert here, so the object has to be fetched first to
        // survive.
        QObject* object = GetObject(Index);
        Delete(Index);
        InsertObject(Index, S, object);
    });
}

int TStrings::AddObject(const QString& S, QObject* AObject) {
    const int index = Count();
    InsertObject(index, S, AObject);
    return index;
}

void TStrings::Exchange(int Index1, int Index2) {
    WithUpdate([&] {
        // The first item is saved before it is overwritten. Put keeps the object already at its
        // index, so the objects are moved separately.
        const QString s = Get(Index1);
        QObject* object = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s);
        PutObject(Index2, object);
    });
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    WithUpdate([&] {
        const QString s = Get(CurIndex);
        QObject* object = GetObject(CurIndex);
        Delete(CurIndex);
        // NewIndex counts after the removal, which makes it the final position: moving 0 to 2 in
        // a, b, c gives b, c, a.
        InsertObject(NewIndex, s, object);
    });
}

int TStrings::IndexOf(const QString& S) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const QObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

int TStrings::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype sep = s.indexOf(FNameValueSeparator);
        // The first separator splits the line: with = as separator, a=b=c has the name a and the
        // value b=c. A line without one is passed over.
        if (sep >= 0 && CompareStrings(s.left(sep), Name) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Names(int Index) const {
    const QString s = Get(Index);
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.left(sep);
}

QString TStrings::Values(const QString& Name) const {
    const int index = IndexOfName(Name);
    // A missing name and an empty value look the same to the caller.
    return index < 0 ? QString() : ValueFromIndex(index);
}

void TStrings::SetValue(const QString& Name, const QString& Value) {
    const int index = IndexOfName(Name);
    // An empty value removes the first line with that name instead of storing an empty one.
    if (Value.isEmpty()) {
        if (index >= 0)
            Delete(index);
    } else if (index < 0) {
        Add(Name + FNameValueSeparator + Value);
    } else {
        Put(index, Name + FNameValueSeparator + Value);
    }
}

QString TStrings::ValueFromIndex(int Index) const {
    if (Index < 0)
        return {};
    const QString s = Get(Index);
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.mid(sep + 1);
}

QString TStrings::Text() const {
    QString result;
    // The last item gets a break too. SetText makes no extra item from it, so items without breaks
    // of their own survive the round trip.
    for (int i = 0; i < Count(); ++i)
        result += Get(i) + u"\r\n"_s;
    return result;
}

void TStrings::SetText(const QString& Value) {
    WithUpdate([&] {
        Clear();
        const qsizetype n = Value.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype start = i;
            while (i < n && Value[i] != u'\r' && Value[i] != u'\n')
                ++i;
            Add(Value.mid(start, i - start));
            // CR LF counts as one break, while LF CR counts as two. Two breaks between a and b
            // yield a, an empty item and b.
            if (i < n && Value[i] == u'\r')
                ++i;
            if (i < n && Value[i] == u'\n')
                ++i;
        }
    });
}

QString TStrings::CommaText() const { return DelimitedWith(u',', u'"'); }

void TStrings::SetCommaText(const QString& Value) { SetDelimitedWith(Value, u',', u'"'); }

QString TStrings::DelimitedText() const { return DelimitedWith(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const QString& Value) { SetDelimitedWith(Value, FDelimiter, FQuoteChar); }

QString TStrings::DelimitedWith(QChar Delimiter, QChar Quote) const {
    const int n = Count();
    // A single empty item is written as two quotes; an empty result would read back as a list with
    // no items.
    if (n == 1 && Get(0).isEmpty())
        return QString(2, Quote);
    auto needsQuotes = [&](const QString& s) {
        return std::any_of(s.cbegin(), s.cend(), [&](QChar c) {
            // Blanks need quotes unless FStrictDelimiter is set, because SetDelimitedWith
            // otherwise splits at them.
            return c == Quote || c == Delimiter || (!FStrictDelimiter && IsBlank(c));
        });
    };
    QString result;
    for (int i = 0; i < n; ++i) {
        const QString s = Get(i);
        if (i > 0)
            result += Delimiter;
        result += needsQuotes(s) ? AnsiQuotedStr(s, Quote) : s;
    }
    return result;
}

void TStrings::SetDelimitedWith(const QString& Value, QChar Delimiter, QChar Quote) {
    WithUpdate([&] {
        Clear();
        QStringView p(Value);
        auto skipBlanks = [&] {
            while (!FStrictDelimiter && !p.isEmpty() && IsBlank(p.front()))
                p = p.sliced(1);
        };
        skipBlanks();
        // A pass takes one item and at most one delimiter. When not strict, blanks separate items
        // as well: a b,c gives a, b and c.
        while (!p.isEmpty()) {
            if (p.front() == Quote) {
                // No slicing follows, so the loop relies on AnsiExtractQuotedStr to move p past
                // the quoted text.
                Add(AnsiExtractQuotedStr(p, Quote));
            } else {
                qsizetype i = 0;
                while (i < p.size() && p[i] != Delimiter && (FStrictDelimiter || !IsBlank(p[i])))
                    ++i;
                Add(p.first(i).toString());
                p = p.sliced(i);
            }
            skipBlanks();
            if (!p.isEmpty() && p.front() == Delimiter) {
                p = p.sliced(1);
                if (p.isEmpty())
                    Add(QString());  // a trailing delimiter ends with an empty item
                skipBlanks();
            }
        }
    });
}

QStringList TStrings::ToStringList() const {
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result << Get(i);
    return result;
}

void TStrings::SetStrings(const QStringList& Lines) {
    WithUpdate([&] {
        Clear();
        for (const QString& s : Lines)
            Add(s);
    });
}

void TStrings::BeginUpdate() {
    // Runs while the count is still 0, because TStringList's Changing stays silent above 0.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount == 0)
        return;  // unmatched: ignored rather than silencing the list for good
    // The count drops first for the same reason: Changed fires at 0, so of several nested updates
    // just the outermost raises events.
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::AddStrings(const TStrings* Strings) {
    WithUpdate([&] {
        // The count is taken before adding; otherwise an unsorted list added to itself would keep
        // growing.
        const int n = Strings->Count();
        for (int i = 0; i < n; ++i)
            AddObject(Strings->Get(i), Strings->GetObject(i));
    });
}

bool TStrings::Equals(const TStrings* Strings) const {
    if (Strings->Count() != Count())
        return false;
    // Texts are compared exactly, whatever the case rule of the lists, and objects are not
    // compared.
    for (int i = 0; i < Count(); ++i)
        if (Strings->Get(i) != Get(i))
            return false;
    return true;
}

void TStrings::Assign(TPersistent* Source) {
    auto* source = qobject_cast<TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this, Clear would empty the source as well.
    if (source == this)
        return;
    WithUpdate([&] {
        Clear();
        CopyDelimiters(source);
        AddStrings(source);
    });
}

void TStrings::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Cannot open file \"%1\". %2"_s.arg(QDir::toNativeSeparators(FileName), file.errorString()));
    QByteArray data = file.readAll();
    // readAll gives no error by itself, so the state is checked here, before the list is replaced.
    if (file.error() != QFileDevice::NoError)
        throw EReadError(u"Stream read error"_s);
    // Drops a UTF-8 byte order mark, which would otherwise stay in the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    SetText(QString::fromUtf8(data));
}

void TStrings::SaveToFile(const QString& FileName, TTextEncoding Encoding) const {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            u"Cannot create file \"%1\". %2"_s.arg(QDir::toNativeSeparators(FileName), file.errorString()));
    const QByteArray data = Encoding == TTextEncoding::ANSI ? EncodeWindows1252(Text()) : Text().toUtf8();
    // QSaveFile replaces the target at commit, so after a failed write an existing file keeps its
    // content.
    if (file.write(data) != data.size() || !file.commit())
        throw EWriteError(u"Stream write error"_s);
}

// Does nothing here; TStringList overrides it to raise its events.
void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const QString& S1, const QString& S2) const { return AnsiCompareText(S1, S2); }

void TStrings::IndexError(int Index) { throw EListError(u"List index out of bounds (%1)"_s.arg(Index)); }

void TStrings::WithUpdate(const std::function<void()>& Body) {
    // Stays outside the try: if it throws, the count was not raised and must not be lowered.
    BeginUpdate();
    try {
        Body();
    } catch (...) {
        // Restores the count on failure, or the list would stay silent from then on.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::CopyDelimiters(const TStrings* Source) {
    FDelimiter = Source->FDelimiter;
    FQuoteChar = Source->FQuoteChar;
    FNameValueSeparator = Source->FNameValueSeparator;
    FStrictDelimiter = Source->FStrictDelimiter;
}

// TStringList

TStringList::TStringList(QObject* Parent) : TStrings(Parent) {}

QString TStringList::Get(int Index) const {
    CheckIndex(Index, Count());
    return FList[Index].FString;
}

QObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index, Count());
    return FList[Index].FObject;
}

void TStringList::Put(int Index, const QString& S) {
    // New text in place could break the sort order. PutObject needs no such check, as objects play
    // no part in it.
    CheckUnsorted();
    CheckIndex(Index, Count());
    Changing();
    FList[Index].FString = S;
    Changed();
}

void TStringList::PutObject(int Index, QObject* AObject) {
    CheckIndex(Index, Count());
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::InsertObject(int Index, const QString& S, QObject* AObject) {
    CheckUnsorted();
    // One past the last item is allowed here, which appends.
    CheckIndex(Index, Count() + 1);
    InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    Changed();
}

int TStringList::AddObject(const QString& S, QObject* AObject) {
    int index = Count();
    // When sorted, Find sets index to the first equal item or to the place where S belongs. When
    // unsorted it is not called: index stays at the end and duplicates are not checked.
    if (FSorted && Find(S, index)) {
        // The existing item keeps its own object, and AObject is dropped.
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EListError(u"String list does not allow duplicates"_s);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckUnsorted();
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

int TStringList::IndexOf(const QString& S) const {
    if (!FSorted)
        return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

void TStringList::Assign(TPersistent* Source) {
    auto* source = qobject_cast<TStringList*>(Source);
    if (!source || source == this) {
        TStrings::Assign(Source);
        return;
    }
    WithUpdate([&] {
        Clear();
        CopyDelimiters(source);
        // Copied whole instead of item by item, as AddObject could reorder items or refuse
        // duplicates. The sort and case settings come along because the order of FList depends on
        // them.
        FList = source->FList;
        FSorted = source->FSorted;
        FDuplicates = source->FDuplicates;
        FCaseSensitive = source->FCaseSensitive;
    });
}

bool TStringList::Find(const QString& S, int& Index) const {
    if (!FSorted) {
        Index = TStrings::IndexOf(S);
        if (Index >= 0)
            return true;
        Index = Count();
        return false;
    }
    // Binary search for the first item not below S, going on to the left after a match. In a, b,
    // b, c a search for b tries 1, then 0, and ends with Index 1. Without a match, Index is where
    // S belongs.
    int low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = CompareStrings(FList[middle].FString, S);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            found = found || c == 0;
        }
    }
    Index = low;
    return found;
}

void TStringList::Sort() {
    if (!FSorted)
        SortItems();
}

void TStringList::SetSorted(bool Value) {
    // Items are put in order before the flag promises it. Clearing the flag leaves the order as it
    // is.
    if (Value && !FSorted)
        SortItems();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive)
        return;
    // The new setting must be in place before sorting, since SortItems compares with it and Find
    // then expects that order.
    FCaseSensitive = Value;
    if (FSorted)
        SortItems();
}

void TStringList::SetUpdateState(bool IsUpdating) {
    if (IsUpdating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changing() {
    // Silent while UpdateCount is above 0; the enclosing update raises the event instead.
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::CheckIndex(int Index, int Limit) const {
    // Limit is exclusive: Count() for existing items, Count() + 1 for an insertion.
    if (Index < 0 || Index >= Limit)
        IndexError(Index);
}

void TStringList::CheckUnsorted() const {
    if (FSorted)
        throw EListError(u"Operation not allowed on sorted list"_s);
}

// Checks neither order nor index: InsertObject does so beforehand, and AddObject passes the end or
// the index Find gave.
void TStringList::InsertItem(int Index, const QString& S, QObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::SortItems() {
    if (FList.size() < 2)
        return;
    Changing();
    // Stable, so items that compare equal keep their relative order.
    std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
        return CompareStrings(a.FString, b.FString) < 0;
    });
    Changed();
}

}  // namespace vcl
