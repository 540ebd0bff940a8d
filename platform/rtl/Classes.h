#pragma once
#include "platform/rtl/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vcl {

VCL_DECLARE_EXCEPTION(EStreamError, Exception)
VCL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VCL_DECLARE_EXCEPTION(EFCreateError, EStreamError)
VCL_DECLARE_EXCEPTION(EReadError, EStreamError)
VCL_DECLARE_EXCEPTION(EWriteError, EStreamError)

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Root of the objects that can copy themselves from one another.
class TPersistent : public QObject {
    Q_OBJECT

public:
    explicit TPersistent(QObject* Parent = nullptr);

    // Copies Source into this object; by default asks Source to do it (AssignTo).
    virtual void Assign(TPersistent* Source);
    // The class name without its namespace, as the platform reports it.
    QString ClassName() const;

protected:
    // Copies this object into Dest; by default no copy is known and EConvertError is raised.
    virtual void AssignTo(TPersistent* Dest);
    // The object this one belongs to for persistence (a collection for its items); none by default.
    virtual TPersistent* GetOwner();

private:
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of lines, each with an object reference. Objects are not owned: the list only keeps the
// pointer, and freeing the objects is the caller's business.
// Published as a Q_PROPERTY of type vcl::TStrings*; resources set its lines by name through
// the "Strings" or "Text" property.
// How a list of lines is written to a file: UTF-8, or the system's 8-bit code page.
enum class TTextEncoding { UTF8, ANSI };

class TStrings : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QStringList Strings READ ToStringList WRITE SetStrings)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TStrings(QObject* Parent = nullptr);

    virtual int Count() const = 0;
    virtual QString Get(int Index) const = 0;
    virtual QObject* GetObject(int Index) const = 0;
    virtual void Put(int Index, const QString& S);
    virtual void PutObject(int Index, QObject* AObject) = 0;
    virtual void InsertObject(int Index, const QString& S, QObject* AObject) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    // Answers the index where the line went.
    virtual int AddObject(const QString& S, QObject* AObject);
    int Add(const QString& S) { return AddObject(S, nullptr); }
    void Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);

    // Read-only on purpose: assigning to a copy would be lost; use Put.
    const QString Strings(int Index) const { return Get(Index); }
    const QString operator[](int Index) const { return Get(Index); }
    QObject* Objects(int Index) const { return GetObject(Index); }

    virtual int IndexOf(const QString& S) const;
    int IndexOfObject(const QObject* AObject) const;
    // Lines of the form Name=Value; the first separator splits, lines without one have no name.
    int IndexOfName(const QString& Name) const;
    QString Names(int Index) const;
    QString Values(const QString& Name) const;
    // An empty value removes the line of that name.
    void SetValue(const QString& Name, const QString& Value);
    QString ValueFromIndex(int Index) const;

    // Every line followed by CR LF; setting splits at CR, LF or CR LF.
    QString Text() const;
    virtual void SetText(const QString& Value);
    QString CommaText() const;
    void SetCommaText(const QString& Value);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    QStringList ToStringList() const;
    void SetStrings(const QStringList& Lines);

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
    // When set, only the delimiter splits (blanks are kept) and texts are quoted only when they
    // hold the delimiter or the quote.
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

    // Nested updates: change notifications are held until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void AddStrings(const TStrings* Strings);
    // Same lines, in the same order, compared exactly.
    bool Equals(const TStrings* Strings) const;
    void Assign(TPersistent* Source) override;

    // UTF-8 (a byte-order mark is skipped); saving writes no mark and replaces the file whole.
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const { SaveToFile(FileName, TTextEncoding::UTF8); }
    void SaveToFile(const QString& FileName, TTextEncoding Encoding) const;

protected:
    virtual void SetUpdateState(bool IsUpdating);
    // Linguistic order, ignoring case unless a descendant says otherwise.
    virtual int CompareStrings(const QString& S1, const QString& S2) const;
    [[noreturn]] static void IndexError(int Index);
    // Runs Body inside BeginUpdate/EndUpdate, ending the update on an exception too.
    void WithUpdate(const std::function<void()>& Body);
    void CopyDelimiters(const TStrings* Source);

private:
    QString DelimitedWith(QChar Delimiter, QChar Quote) const;
    void SetDelimitedWith(const QString& Value, QChar Delimiter, QChar Quote);


    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
    bool FStrictDelimiter = false;
    int FUpdateCount = 0;
};

class TStringList : public TStrings {
    Q_OBJECT

public:
    explicit TStringList(QObject* Parent = nullptr);

    int Count() const override { return int(FList.size()); }
    QString Get(int Index) const override;
    QObject* GetObject(int Index) const override;
    void Put(int Index, const QString& S) override;
    void PutObject(int Index, QObject* AObject) override;
    void InsertObject(int Index, const QString& S, QObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    int AddObject(const QString& S, QObject* AObject) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const QString& S) const override;
    void Assign(TPersistent* Source) override;

    // On a sorted list a binary search: Index is the first match, or where S would go.
    bool Find(const QString& S, int& Index) const;
    void Sort();

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    // Applies to sorted lists only.
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    // Fired around every change, once for a whole update.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool IsUpdating) override;
    int CompareStrings(const QString& S1, const QString& S2) const override;
    virtual void Changing();
    virtual void Changed();

private:
    struct TStringItem {
        QString FString;
        QObject* FObject = nullptr;
    };

    void CheckIndex(int Index, int Limit) const;
    void CheckUnsorted() const;
    void InsertItem(int Index, const QString& S, QObject* AObject);
    void SortItems();

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

}  // namespace vcl
