/*
 * Declares controls that put a component interface over Qt widgets: tabbed pages, a status bar, a
 * list view, a progress bar and a month calendar. Published properties go through Q_PROPERTY, so
 * resources can set them by name, while the events are TEvent members. Several classes keep lists
 * of their own beside the widgets Qt holds (pages and tabs, panels and labels, rows and tree
 * items), and each pair has to be kept in step. Status panels and list columns are collection
 * items whose setters store the value and then call Changed().
 */
#pragma once
#include "platform/rtl/Types.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

#include <QPointer>

// Forward declarations are enough for pointers and keep the Qt widget headers out of the files
// that include this one.
class QCalendarWidget;
class QLabel;
class QProgressBar;
class QTabBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {

namespace ComCtrls {
// Q_ENUM_NS works only inside a namespace marked like this; it lets enum values be read and
// written by name. The using directive below makes the names usable directly in vcl.
Q_NAMESPACE
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
Q_ENUM_NS(TStatusPanelBevel)
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
Q_ENUM_NS(TViewStyle)
}  // namespace ComCtrls

using namespace ComCtrls;

class TPageControl;

using TTabChangingEvent = TEvent<TObject*, bool&>;

// One page of a page control; only the active page shows. A page whose tab is hidden can still
// be made the active page, and then shows without a tab; hiding the active page's tab moves
// the selection to a page with a tab while there is one.
class TTabSheet : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible STORED false)

public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* Value);
    int PageIndex() const;
    // The base version updates only the parents' lists of controls. A page control's own page
    // lists must follow a change of parent too.
    void SetParent(TWinControl* AParent) override;

protected:
    void TextChanged() override;

private:
    // Concerns the tab alone; whether the sheet itself shows is a separate matter.
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TTabSheet* ActivePage READ ActivePage WRITE SetActivePage)

public:
    explicit TPageControl(TComponent* AOwner);

    int PageCount() const { return int(FPages.size()); }
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // From code: no OnChanging, no OnChange.
    void SetActivePage(TTabSheet* Value);
    // Gives -1 while there is no active page, because indexOf does not find null among the pages.
    int ActivePageIndex() const { return int(FPages.indexOf(FActivePage)); }
    // An index out of range selects no page instead of failing: with three pages, both 3 and -1
    // pass nullptr to SetActivePage.
    void SetActivePageIndex(int Value) { SetActivePage(Value >= 0 && Value < PageCount() ? FPages.at(Value) : nullptr); }
    QTabBar* TabBar() const { return FTabBar; }

    // The user's change of tab: OnChanging may refuse it, OnChange follows it.
    TTabChangingEvent OnChanging;
    TEvent<TObject*> OnChange;

protected:
    // TWinControl::AlignControls starts from this rectangle, so it decides the space that aligned
    // children share.
    QRect AlignRect() const override;
    // Reached from the child's SetBounds when it moved or changed size, and from SetParent once it
    // is added. Setting the child's bounds here calls this again, but a SetBounds that changes
    // nothing returns before the call, so a fixed target comes to rest.
    void ChildBoundsChanged(TControl* Child) override;
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;
    void Loaded() override;

private:
    friend class TTabSheet;
    // A page that goes must leave FPages, FTabPages and FActivePage alike, since all three hold
    // plain pointers.
    void RemovePage(TTabSheet* Page);
    void TabVisibleChanged(TTabSheet* Page);
    void UpdateTabs();
    void PlaceSheets();
    void ShowActivePage();
    void TabClicked(int Index);

    QTabBar* FTabBar;  // child of the widget
    // In page order, with or without a tab; PageCount and the page indexes count in this list.
    QList<TTabSheet*> FPages;
    // With pages A, B and C and B's tab hidden, this holds A and C, so C is at 1 here but at 2 in
    // FPages.
    QList<TTabSheet*> FTabPages;  // the pages with a tab, in tab order
    TTabSheet* FActivePage = nullptr;
    // QTabBar emits currentChanged for tabs added, removed or selected by code as well as for a
    // click, so a flag is needed to tell the two apart.
    bool FUpdatingTabs = false;
};

// One panel of a status bar.
class TStatusPanel : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(vcl::ComCtrls::TStatusPanelBevel Bevel READ Bevel WRITE SetBevel)

public:
    explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

    QString Text() const { return FText; }
    void SetText(const QString& Value) { Set(FText, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { Set(FWidth, Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { Set(FAlignment, Value); }
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value) { Set(FBevel, Value); }

private:
    // The setters share this one path. It does not compare first, so setting a width of 50 to 50
    // still calls Changed().
    template <class T>
    void Set(T& Field, const T& Value) {
        Field = Value;
        Changed();
    }
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
};

// Panels side by side from the left, the last one reaching the right end; with SimplePanel one
// text across.
class TStatusBar : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TCollection* Panels READ Panels)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)

public:
    explicit TStatusBar(TComponent* AOwner);

    // Points to a member of the bar, so the caller must not delete it or keep it longer than the
    // bar.
    TOwnedCollection* Panels() { return &FPanels; }
    // The static cast rests on FPanels being created with the item class TStatusPanel.
    TStatusPanel* Panel(int Index) const { return static_cast<TStatusPanel*>(FPanels.Items(Index)); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& Value);
    // The label that shows a panel (tests read it).
    QLabel* PanelLabel(int Index) const;

protected:
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;

private:
    void Rebuild();

    TOwnedCollection FPanels{this, TCollection::ItemClass<TStatusPanel>()};
    // Qt deletes these with their parent widget; a label deleted sooner has to leave this list as
    // well.
    QList<QLabel*> FLabels;  // children of the widget
    bool FSimplePanel = false;
    QString FSimpleText;
};

// One column of a list view. Its setters call Changed() for an equal value too, so a loop that
// sets widths reports once per call.
class TListColumn : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; Changed(); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; Changed(); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; Changed(); }

private:
    QString FCaption;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TListView;
class TListItems;

// One row of a list view: a caption, an image and the texts of the further columns.
class TListItem : public QObject {
    Q_OBJECT
public:
    // The row has no field for its caption, so the text has to come from the tree item.
    QString Caption() const;
    void SetCaption(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TStrings* SubItems() { return &FSubItems; }
    // No index is stored, so nothing has to be renumbered when a row before this one is deleted.
    int Index() const;
    bool Selected() const;
    void SetSelected(bool Value);
    bool Focused() const;
    void SetFocused(bool Value);
    // A pointer for the caller's own use. The row does not own the object and is not told when it
    // goes, so the caller must keep it alive while it is read from here.
    QObject* Data() const { return FData; }
    void SetData(QObject* Value) { FData = Value; }
    TListView* ListView() const { return FListView; }
    // Opens the in-place editor on the caption (the OnEditing hook may refuse).
    bool EditCaption();

private:
    friend class TListItems;
    friend class TListView;
    // Private, so that rows are made by the list and the view, which pair each one with a tree
    // item.
    TListItem(TListView* ListView, QTreeWidgetItem* Item);
    void UpdateItem();

    TListView* FListView;
    // Row and tree item belong together: when one is deleted the other has to go too, or this
    // pointer dangles.
    QTreeWidgetItem* FItem;  // owned by the tree
    // -1 is no valid index in an image list, so a new row starts without an image.
    int FImageIndex = -1;
    // The caption fills the first column, so string 0 belongs to the second: with three columns,
    // strings 0 and 1 fill the last two.
    TStringList FSubItems;
    QObject* FData = nullptr;
};

// The rows of one list view. Constructor and destructor are private, so outside code cannot create
// or delete the list and reaches it through TListView::Items.
class TListItems : public QObject {
    Q_OBJECT
public:
    int Count() const { return int(FItems.size()); }
    TListItem* Item(int Index) const;
    TListItem* operator[](int Index) const { return Item(Index); }
    TListItem* Add();
    void Delete(int Index);
    void Clear();
    // Both calls are empty: callers may bracket a batch with them, but each change still takes
    // effect at once and a missing EndUpdate has no effect.
    void BeginUpdate() {}
    void EndUpdate() {}

private:
    friend class TListView;
    friend class TListItem;
    explicit TListItems(TListView* ListView) : FListView(ListView) {}
    ~TListItems() override;
    // Leads from the tree's own item back to the position of its row, which Qt does not know.
    int IndexOf(const QTreeWidgetItem* Item) const;

    TListView* FListView;
    QList<TListItem*> FItems;  // owned
};

using TLVEditingEvent = TEvent<TObject*, TListItem*, bool&>;
using TLVEditedEvent = TEvent<TObject*, TListItem*, QString&>;

// Items with captions, images and columns. Captions may be edited in place unless ReadOnly:
// OnEditing may refuse the edit; OnEdited sees the new text and may change it; an exception
// from OnEdited keeps the old caption.
class TListView : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TCollection* Columns READ Columns)
    Q_PROPERTY(vcl::ComCtrls::TViewStyle ViewStyle READ ViewStyle WRITE SetViewStyle)
    Q_PROPERTY(vcl::TCustomImageList* SmallImages READ SmallImages WRITE SetSmallImages)
    Q_PROPERTY(vcl::TCustomImageList* LargeImages READ LargeImages WRITE SetLargeImages)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowColumnHeaders READ ShowColumnHeaders WRITE SetShowColumnHeaders)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)

public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TOwnedCollection* Columns() { return &FColumns; }
    TListColumn* Column(int Index) const { return static_cast<TListColumn*>(FColumns.Items(Index)); }
    TListItems* Items() const { return FItems; }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);
    TCustomImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TCustomImageList* Value);
    TCustomImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool Value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value) { FRowSelect = Value; }
    TListItem* Selected() const;
    void SetSelected(TListItem* Value);
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* Value);
    bool IsEditing() const;

    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;

protected:
    // The image lists are separate components that may be freed before the view. opRemove is the
    // moment to drop a pointer to one, as TControl does with its popup menu.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListViewWidget;
    friend class TListViewDelegate;
    QTreeWidget* Tree() const;
    void ColumnsChanged();
    void ImagesChanged();
    // The tree speaks of its own items while OnEditing and OnEdited pass a TListItem, so the row
    // has to be looked up before either event is raised.
    bool CanEdit(QTreeWidgetItem* Item);
    void Edited(QTreeWidgetItem* Item, const QString& Text);

    TOwnedCollection FColumns{this, TCollection::ItemClass<TListColumn>()};
    TListItems* FItems;  // owned
    TViewStyle FViewStyle = vsIcon;
    TCustomImageList* FSmallImages = nullptr;
    TCustomImageList* FLargeImages = nullptr;
    bool FReadOnly = false;
    bool FShowColumnHeaders = true;
    bool FRowSelect = false;
};

class TProgressBar : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Step READ Step WRITE SetStep)

public:
    explicit TProgressBar(TComponent* AOwner);

    int Min() const;
    void SetMin(int Value);
    int Max() const;
    void SetMax(int Value);
    int Position() const;
    void SetPosition(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    void StepIt() { StepBy(FStep); }
    // Goes through SetPosition, so a step is treated like any other new position. From 30, the
    // default step of 10 asks for 40; a negative Delta steps back.
    void StepBy(int Delta) { SetPosition(Position() + Delta); }

private:
    // Minimum, maximum and position have no fields here, so the widget is their only store. The
    // step has one because QProgressBar has no such property.
    QProgressBar* Bar() const;
    int FStep = 10;
};

// The colours of a month calendar's parts.
class TMonthCalColors : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(vcl::Graphics::TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(vcl::Graphics::TColor TextColor READ TextColor WRITE SetTextColor)
    Q_PROPERTY(vcl::Graphics::TColor TitleBackColor READ TitleBackColor WRITE SetTitleBackColor)
    Q_PROPERTY(vcl::Graphics::TColor TitleTextColor READ TitleTextColor WRITE SetTitleTextColor)
    Q_PROPERTY(vcl::Graphics::TColor MonthBackColor READ MonthBackColor WRITE SetMonthBackColor)
    Q_PROPERTY(vcl::Graphics::TColor TrailingTextColor READ TrailingTextColor WRITE SetTrailingTextColor)

public:
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { Set(FBackColor, Value); }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor Value) { Set(FTextColor, Value); }
    TColor TitleBackColor() const { return FTitleBackColor; }
    void SetTitleBackColor(TColor Value) { Set(FTitleBackColor, Value); }
    TColor TitleTextColor() const { return FTitleTextColor; }
    void SetTitleTextColor(TColor Value) { Set(FTitleTextColor, Value); }
    TColor MonthBackColor() const { return FMonthBackColor; }
    void SetMonthBackColor(TColor Value) { Set(FMonthBackColor, Value); }
    TColor TrailingTextColor() const { return FTrailingTextColor; }
    void SetTrailingTextColor(TColor Value) { Set(FTrailingTextColor, Value); }

    // Not registered by name, since RegisterEvent belongs to TComponent and this class is only a
    // TPersistent; the calendar that holds the colours can assign it directly.
    TNotifyEvent OnChange;

private:
    // The six setters end here, which leaves one place to report a change.
    void Set(TColor& Field, TColor Value);
    TColor FBackColor = clWindow;
    TColor FTextColor = clWindowText;
    TColor FTitleBackColor = clActiveCaption;
    TColor FTitleTextColor = clWhite;
    TColor FMonthBackColor = clWhite;
    TColor FTrailingTextColor = clInactiveCaptionText;
};

// A month's days with the trailing days of the months around it. OnClick on the user's pick;
// OnDblClick when the user double-clicks a day.
class TMonthCalendar : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate STORED false)
    Q_PROPERTY(vcl::TMonthCalColors* CalColors READ CalColors)

public:
    explicit TMonthCalendar(TComponent* AOwner);

    TDateTime Date() const;
    void SetDate(TDateTime Value);
    TMonthCalColors* CalColors() { return &FCalColors; }

protected:
    // With true, TControl::WidgetEvent would call Click() for each left release inside the widget,
    // also where no day is picked. False leaves OnClick to the calendar's own report of a pick.
    bool ClicksOnMouseUp() const override { return false; }
    // Replaces the base version, which gives the whole widget one background; here the parts have
    // separate colours in FCalColors.
    void ColorChanged() override { ApplyColors(); }
    bool WidgetEvent(QEvent* Event) override;
    // One filter object serves the calendar and its inner widgets, so Watched has to be tested
    // before an event is taken as the calendar's own.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QCalendarWidget* Calendar() const;
    void ApplyColors();
    void FitDayNames();

    TMonthCalColors FCalColors;
    // Owned by the calendar widget and deleted with it; null until it has been looked up.
    QTableView* FDaysView = nullptr;  // the calendar's own grid of days
};

}  // namespace vcl
