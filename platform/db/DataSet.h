#pragma once
#include "platform/db/Fields.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {

namespace DB {
Q_NAMESPACE
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };
Q_ENUM_NS(TDataSetState)
enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_FLAG_NS(TFilterOptions)
enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_FLAG_NS(TLocateOptions)
// What a dataset tells its data sources. Info: the field for deFieldChange, the distance moved
// for deDataSetScroll, 0 otherwise.
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFieldListChange,
};
Q_ENUM_NS(TDataEvent)
}  // namespace DB

using namespace DB;

using TBookmark = QByteArray;
using TRecordValues = std::vector<Variant>;  // a record's data values by FieldNo - 1

class TFilterExpr;

// Hears a dataset's data events (a data source).
class IDataEventListener {
public:
    virtual ~IDataEventListener() = default;
    virtual void DataEvent(TDataEvent Event, qintptr Info) = 0;
};

// A cursor over the records of a storage its descendant keeps: states, navigation, editing
// with the platform's events, fields, bookmarks, Locate and Lookup, and filtering.
class TDataSet : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(vcl::DB::TFilterOptions FilterOptions READ FilterOptions WRITE SetFilterOptions)
    Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields)

public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Answers the distance moved.
    int MoveBy(int Distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // From 1; -1 when there is no current record.
    int RecNo() const;
    void SetRecNo(int Value);
    int RecordCount() const;
    bool IsEmpty() const { return !Active() || (InternalRecordCount() == 0 && FState != dsInsert); }

    void Insert() { DoInsert(false); }
    void Append() { DoInsert(true); }
    // On an empty dataset: Insert.
    void Edit();
    virtual void Post();
    virtual void Cancel();
    void Delete();
    // Appends a record with the values in field order (Empty leaves a field as it is, Null clears it).
    void AppendRecord(const QList<Variant>& Values);
    // Posts a pending edit when it is modified, else cancels it.
    void CheckBrowseMode();
    void UpdateRecord();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return true; }
    void Refresh();

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& Bookmark);
    bool BookmarkValid(const TBookmark& Bookmark) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    void AddDataEventListener(IDataEventListener* Listener);
    void RemoveDataEventListener(IDataEventListener* Listener);

    TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
    const QList<TField*>& Fields() const { return FFields; }
    int FieldCount() const { return int(FFields.size()); }
    // Letter case ignored.
    TField* FindField(const QString& FieldName) const;
    // Raises "Field 'NAME' not found".
    TField* FieldByName(const QString& FieldName) const;
    // The fields of a ";"-separated list of names, in list order.
    QList<TField*> GetFieldList(const QString& FieldNames) const;
    // One field's value, or a variant array for several names separated by ";".
    Variant FieldValues(const QString& FieldNames) const;
    void SetFieldValues(const QString& FieldNames, const Variant& Values);

    // Moves to the first visible record whose KeyFields ("A;B") equal KeyValues (one value, or a
    // variant array for several fields); answers whether it found one (else the cursor stays).
    bool Locate(const QString& KeyFields, const Variant& KeyValues, TLocateOptions Options = {});
    // The ResultFields of the first visible record matching, without moving; Null when none.
    Variant Lookup(const QString& KeyFields, const Variant& KeyValues, const QString& ResultFields);

    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions Value);
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }

    // A field's value in a record by position, without moving the cursor (grids).
    Variant RecordFieldValue(int Position, TField* Field);

    // Used by TField.
    const Variant& FieldData(const TField* Field) const;
    void SetFieldData(TField* Field, const Variant& Value);
    Variant FieldOldData(const TField* Field) const;

    TEvent<TDataSet*> BeforeOpen;
    TEvent<TDataSet*> AfterOpen;
    TEvent<TDataSet*> BeforeClose;
    TEvent<TDataSet*> AfterClose;
    TEvent<TDataSet*> BeforeInsert;
    TEvent<TDataSet*> AfterInsert;
    TEvent<TDataSet*> BeforeEdit;
    TEvent<TDataSet*> AfterEdit;
    TEvent<TDataSet*> BeforePost;
    TEvent<TDataSet*> AfterPost;
    TEvent<TDataSet*> BeforeCancel;
    TEvent<TDataSet*> AfterCancel;
    TEvent<TDataSet*> BeforeDelete;
    TEvent<TDataSet*> AfterDelete;
    TEvent<TDataSet*> BeforeScroll;
    TEvent<TDataSet*> AfterScroll;
    TEvent<TDataSet*> BeforeRefresh;
    TEvent<TDataSet*> AfterRefresh;
    TEvent<TDataSet*> OnNewRecord;
    TEvent<TDataSet*> OnCalcFields;
    TEvent<TDataSet*, bool&> OnFilterRecord;

protected:
    // The storage a descendant keeps. Positions count the visible records from 0.
    // InternalOpen fills FieldDefs and makes the records ready; raises when it cannot.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    virtual const TRecordValues& InternalRecord(int Position) const = 0;
    // Stores the edited record (at Position when inserting, over it when editing); answers its
    // position afterwards, or -1 when it is no longer visible.
    virtual int InternalPost(bool Inserting, int Position, const TRecordValues& Values) = 0;
    // Removes the current record.
    virtual void InternalDelete() = 0;
    virtual void InternalCancel() {}
    // Re-reads the records from where they come from (Refresh).
    virtual void InternalRefresh() {}
    virtual TBookmark InternalBookmark(int Position) const = 0;
    virtual int InternalBookmarkPosition(const TBookmark& Bookmark) const = 0;  // -1 when gone
    // Rebuilds the visible records after the filter changed (RecordFilter tells which).
    virtual void InternalRefilter() {}
    // The first visible position whose Fields match Values (already in the fields' storage types;
    // strings case-folded with loCaseInsensitive); -1 when none. Scans by default.
    virtual int InternalLocate(const QList<TField*>& Fields, const TRecordValues& Values, TLocateOptions Options);

    // Whether a record passes Filter and OnFilterRecord (only while Filtered).
    bool RecordFilter(const TRecordValues& Record);
    // The compiled Filter while Filtered and not empty; null otherwise.
    const TFilterExpr* FilterExpr() const { return FFilterExpr.get(); }
    // Whether a stored value matches a key value under the locate options.
    static bool KeyMatches(const Variant& Stored, const Variant& Key, TLocateOptions Options);
    int CurrentPosition() const { return FCurrent; }
    // Puts the cursor on a visible record without scroll events (after the storage changed).
    void SetCurrentPosition(int Position);
    void CheckActive() const;
    void CheckInactive() const;
    virtual void DataEvent(TDataEvent Event, qintptr Info);
    // The cursor re-reads its records after the storage changed under it.
    void Resync();
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    QList<TComponent*> GetChildren(TComponent* Root) const override;
    // Makes the fields for FieldDefs when there are no persistent ones, and binds them.
    void CreateFields();
    void DestroyFields();
    // Closes without events; the most-derived destructor calls it while InternalClose is still its own.
    void CloseOnDestroy();
    int InsertPosition() const { return FInsertPosition; }

private:
    friend class TField;

    void DoInsert(bool Append);
    void SetState(TDataSetState Value);
    void OpenCursor();
    void CloseCursor();
    void BindFields();
    void CalculateFields();
    void CalculateFields(const TRecordValues* Record);
    const TRecordValues* CurrentRecord() const;
    void CompileFilter();
    void FilterChanged();
    void FilterChangedOrUndo(const std::function<void()>& Undo);
    void Scrolled(int Distance);
    void ScrollTo(int Position);
    void ClampCursor();
    void CheckCanModify() const;
    void CheckRequiredFields();
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    // Key values in the storage types of Fields (one value or a variant array).
    TRecordValues KeyValuesOf(const QList<TField*>& Fields, const Variant& KeyValues, TLocateOptions Options) const;

    TDataSetState FState = dsInactive;
    std::unique_ptr<TFieldDefs> FFieldDefs;
    QList<TField*> FFields;
    QList<IDataEventListener*> FListeners;
    int FCurrent = -1;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    bool FStreamedActive = false;
    bool FDefaultFields = false;  // the fields were made on open
    bool FAutoCalcFields = true;
    int FInsertPosition = 0;
    TRecordValues FBuffer;               // the record being edited or inserted
    std::vector<Variant> FCalcValues;    // calculated and lookup values of the current record
    const TRecordValues* FStateRecord = nullptr;  // the record dsFilter and dsCalcFields read
    int FCalcCount = 0;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    QString FFilter;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    std::unique_ptr<TFilterExpr> FFilterExpr;
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::DB::TFilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::DB::TLocateOptions)
