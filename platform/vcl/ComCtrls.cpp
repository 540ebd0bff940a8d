/*
 * Puts tabbed pages, a status bar, a list view, a progress bar and a month calendar on top of Qt
 * widgets. State lives partly in the controls' fields and partly in the widgets, and many setters
 * store a value and then rebuild or restyle what depends on it. User actions come back through Qt
 * signals, an item delegate or an overridden edit call, and the program's handlers for them run
 * inside CallGuarded. Sheets and their page control depend on each other: the control keeps the
 * list of pages, and a sheet finds its control through its parent.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Runs during static initialization, so the reader can create these classes by name. Registration
// stops at the first name that is already taken, since RegisterClasses joins the calls with &&.
const bool Registered =
    RegisterClasses<TPageControl, TTabSheet, TStatusBar, TListView, TProgressBar, TMonthCalendar>();

Qt::Alignment HorizontalAlignment(TAlignment Value) {
    switch (Value) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Day 0 of TDateTime: a date is the number of days from here, so 1 January 1900 is 2.
const QDate DateZero(1899, 12, 30);

}  // namespace

// ---- pages

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {
    SetBounds(0, 0, 185, 41);
    ColorChanged();
}

// The page control holds plain pointers to its pages, so a sheet must leave the list before it is
// gone.
TTabSheet::~TTabSheet() {
    if (TPageControl* pages = PageControl())
        pages->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const { return qobject_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

// Pages with a hidden tab count too, so this can differ from the position in the tab bar. A sheet
// outside a page control answers -1.
int TTabSheet::PageIndex() const { return PageControl() ? int(PageControl()->FPages.indexOf(this)) : -1; }

// The old page control drops the sheet before the parent changes, because PageControl is read from
// Parent and would no longer find it afterwards. The new one adds the sheet in ChildBoundsChanged,
// not here.
void TTabSheet::SetParent(TWinControl* AParent) {
    if (TPageControl* pages = PageControl(); pages && AParent != pages)
        pages->RemovePage(this);
    TWinControl::SetParent(AParent);
}

void TTabSheet::SetTabVisible(bool Value) {
    FTabVisible = Value;
    if (TPageControl* pages = PageControl())
        pages->TabVisibleChanged(this);
}

void TTabSheet::TextChanged() {
    if (TPageControl* pages = PageControl())
        pages->UpdateTabs();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner, new QWidget), FTabBar(new QTabBar(Widget())) {
    SetBounds(0, 0, 289, 193);
    ColorChanged();
    RegisterEvent(u"OnChanging"_s, OnChanging);
    RegisterEvent(u"OnChange"_s, OnChange);
    FTabBar->setDrawBase(true);
    FTabBar->hide();
    QObject::connect(FTabBar, &QTabBar::currentChanged, this, [this](int Index) {
        // Rebuilding the tab bar emits currentChanged as well. The flag keeps those signals from
        // passing for a user's choice and firing OnChanging and OnChange.
        if (!FUpdatingTabs)
            CallGuarded(this, [&] { TabClicked(Index); });
    });
}

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= FPages.size())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    return FPages.at(Index);
}

// This is also where a page joins: a sheet that reports its bounds for the first time is appended,
// and it becomes the active page if there is none. The contains test keeps later moves from adding
// it twice.
void TPageControl::ChildBoundsChanged(TControl* Child) {
    auto* page = qobject_cast<TTabSheet*>(Child);
    if (!page)
        return;
    if (!FPages.contains(page)) {
        FPages.append(page);
        if (!FActivePage)
            FActivePage = page;
        UpdateTabs();
        ShowActivePage();
    }
    PlaceSheets();
}

// A page that is not in the list is ignored, so a repeated call has no effect.
void TPageControl::RemovePage(TTabSheet* Page) {
    if (!FPages.removeOne(Page))
        return;
    // The first remaining page takes over, whether or not its tab is visible.
    if (FActivePage == Page)
        FActivePage = FPages.isEmpty() ? nullptr : FPages.first();
    // While the control is being destroyed, the page list and the active page are still kept
    // right, but the tabs and sheets are left alone.
    if (ComponentState().testFlag(csDestroying))
        return;
    UpdateTabs();
    ShowActivePage();
}

// Null is accepted and hides the pages. A change made here fires neither OnChanging nor OnChange,
// because the tab bar's signal is masked while UpdateTabs runs.
void TPageControl::SetActivePage(TTabSheet* Value) {
    if (Value && Value->PageControl() != this)
        throw EInvalidOperation(u"The page does not belong to this page control"_s);
    FActivePage = Value;
    UpdateTabs();
    ShowActivePage();
}

void TPageControl::ShowActivePage() {
    for (TTabSheet* page : FPages)
        page->SetVisible(page == FActivePage);
}

// The tab bar lists the pages whose tab is visible and marks the active one when it has a tab.
void TPageControl::UpdateTabs() {
    FUpdatingTabs = true;
    while (FTabBar->count() > 0)
        FTabBar->removeTab(0);
    // FTabPages holds the page behind each tab in tab order, which differs from FPages once a tab
    // is hidden: of pages A, B and C with B hidden, tab 1 is C. TabClicked turns a tab's position
    // into a page with it.
    FTabPages.clear();
    for (TTabSheet* page : FPages)
        if (page->TabVisible()) {
            FTabPages.append(page);
            FTabBar->addTab(page->Caption());
        }
    if (const qsizetype index = FTabPages.indexOf(FActivePage); index >= 0)
        FTabBar->setCurrentIndex(int(index));
    FTabBar->setVisible(!FTabPages.isEmpty());
    FUpdatingTabs = false;
    // The first tab to appear or the last to go changes the room left for the sheets.
    PlaceSheets();
}

// Hiding the active page's tab activates the tab that takes its place (or the last one); with no
// tab left the page stays active and shows alone.
void TPageControl::TabVisibleChanged(TTabSheet* Page) {
    // The position must be read before UpdateTabs, since the hidden page has none afterwards. With
    // tabs A, B and C, hiding the active B gives 1, where C now stands; hiding the active C gives
    // 2, which is cut to 1 and activates B.
    const qsizetype index = FTabPages.indexOf(Page);
    UpdateTabs();
    if (Page != FActivePage || Page->TabVisible() || index < 0 || FTabPages.isEmpty())
        return;
    SetActivePage(FTabPages.at(std::min(index, FTabPages.size() - 1)));
}

void TPageControl::TabClicked(int Index) {
    if (Index < 0 || Index >= FTabPages.size() || FTabPages.at(Index) == FActivePage)
        return;
    bool allow = true;
    // The tab bar has already moved to the clicked tab when this handler runs. If it clears allow,
    // UpdateTabs puts the mark back on the page that is still active.
    OnChanging(this, allow);
    if (!allow)
        return UpdateTabs();
    FActivePage = FTabPages.at(Index);
    // The new sheet is shown before OnChange, so that handler already finds it active.
    ShowActivePage();
    OnChange(this);
}

// The tab row takes height only while there are tabs, and a border of 4 surrounds the sheets. A
// client area of 289 by 193 under a row 25 high leaves 281 by 160, starting at 4, 29.
QRect TPageControl::AlignRect() const {
    const int top = FTabPages.isEmpty() ? 0 : FTabBar->sizeHint().height();
    return QRect(0, top, ClientWidth(), ClientHeight() - top).adjusted(4, 4, -4, -4);
}

void TPageControl::PlaceSheets() {
    FTabBar->setGeometry(0, 0, Width(), FTabBar->sizeHint().height());
    const QRect r = AlignRect();
    for (TTabSheet* page : FPages)
        page->SetBounds(r.left(), r.top(), r.width(), r.height());
}

void TPageControl::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    PlaceSheets();
    TWinControl::BoundsChanged(DeltaWidth, DeltaHeight);
}

// Builds the tabs once more from the state the pages have when loading ends.
void TPageControl::Loaded() {
    TWinControl::Loaded();
    UpdateTabs();
    ShowActivePage();
}

// ---- status bar

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {
    SetBounds(0, 0, 185, 19);
    SetAlign(alBottom);
    ColorChanged();
    FPanels.OnUpdate = [this](QObject*) { Rebuild(); };
}

// An index without a label answers null. With SimplePanel set, label 0 carries the simple text.
QLabel* TStatusBar::PanelLabel(int Index) const { return FLabels.value(Index); }

void TStatusBar::SetSimplePanel(bool Value) {
    FSimplePanel = Value;
    Rebuild();
}

void TStatusBar::SetSimpleText(const QString& Value) {
    FSimpleText = Value;
    Rebuild();
}

void TStatusBar::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    TWinControl::BoundsChanged(DeltaWidth, DeltaHeight);
    Rebuild();
}

// Labels are not updated in place but deleted and created anew, so a pointer from PanelLabel holds
// only until the next change of text, panels or size.
void TStatusBar::Rebuild() {
    qDeleteAll(FLabels);
    FLabels.clear();
    auto add = [this](const QString& Text, int Left, int Width, TAlignment Alignment, TStatusPanelBevel Bevel) {
        auto* label = new QLabel(Text, Widget());
        label->setAlignment(HorizontalAlignment(Alignment) | Qt::AlignVCenter);
        label->setFrameStyle(Bevel == pbNone ? QFrame::NoFrame
                                             : QFrame::Panel | (Bevel == pbRaised ? QFrame::Raised : QFrame::Sunken));
        // The sizes stop at zero, so a very narrow or low bar does not ask for a negative label
        // size.
        label->setGeometry(Left, 2, std::max(Width - 2, 0), std::max(Height() - 3, 0));
        label->show();
        FLabels.append(label);
    };
    if (FSimplePanel)
        return add(FSimpleText, 0, Width(), taLeftJustify, pbLowered);
    int left = 0;
    for (int i = 0; i < FPanels.Count(); ++i) {
        const TStatusPanel* p = Panel(i);
        // The last panel reaches to the right edge but is never narrower than its own width. In a
        // bar of 185 with two panels of 50 it gets 135; in a bar of 80 it keeps 50 and runs past
        // the edge.
        const int width = i == FPanels.Count() - 1 ? std::max(Width() - left, p->Width()) : p->Width();
        add(p->Text(), left, width, p->Alignment(), p->Bevel());
        left += p->Width();
    }
}

// ---- list view

class TListViewWidget : public QTreeWidget {
public:
    explicit TListViewWidget(TListView* View) : FView(View) {}
    bool Editing() const { return state() == EditingState; }
    // AllEditTriggers makes Qt open the editor whatever triggers are set on the tree, but the
    // request still passes through edit below and so through CanEdit.
    bool StartEdit(QTreeWidgetItem* Item) { return edit(indexFromItem(Item), AllEditTriggers, nullptr); }

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override {
        // Qt calls edit for many kinds of input. CanEdit, and with it OnEditing, is asked only
        // when the trigger could really open an editor.
        if (Trigger == QAbstractItemView::AllEditTriggers || editTriggers().testFlag(Trigger)) {
            QTreeWidgetItem* item = itemFromIndex(Index);
            // Only column 0, the caption, can be edited; the sub-items are refused.
            if (!item || Index.column() != 0 || !FView->CanEdit(item))
                return false;
        }
        return QTreeWidget::edit(Index, Trigger, Event);
    }

private:
    TListView* FView;
};

class TListViewDelegate : public QStyledItemDelegate {
public:
    TListViewDelegate(TListView* View, QTreeWidget* Tree) : QStyledItemDelegate(Tree), FView(View), FTree(Tree) {}

    // The typed text does not go straight into the model: Edited runs OnEdited first and then
    // decides whether and what to store.
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            FView->Edited(FTree->itemFromIndex(Index), edit->text());
    }

private:
    TListView* FView;
    QTreeWidget* FTree;
};

TListItem::TListItem(TListView* ListView, QTreeWidgetItem* Item) : FListView(ListView), FItem(Item) {
    // Changes to the sub-item strings reach the row through this event.
    FSubItems.OnChange = [this](QObject*) { UpdateItem(); };
}

QString TListItem::Caption() const { return FItem->text(0); }

void TListItem::SetCaption(const QString& Value) { FItem->setText(0, Value); }

void TListItem::SetImageIndex(int Value) {
    FImageIndex = Value;
    UpdateItem();
}

void TListItem::UpdateItem() {
    // The icon style draws from the large images, the other styles from the small ones. Without a
    // list the row has no icon.
    const TCustomImageList* images = FListView->FViewStyle == vsIcon ? FListView->FLargeImages : FListView->FSmallImages;
    FItem->setIcon(0, images ? images->Icon(FImageIndex) : QIcon());
    // Column 0 is the caption, so sub-item 0 goes to column 1.
    for (int i = 0; i < FSubItems.Count(); ++i)
        FItem->setText(i + 1, FSubItems[i]);
}

int TListItem::Index() const { return FListView->FItems->IndexOf(FItem); }

bool TListItem::Selected() const { return FItem->isSelected(); }

void TListItem::SetSelected(bool Value) { FItem->setSelected(Value); }

bool TListItem::Focused() const { return FListView->Tree()->currentItem() == FItem; }

// Taking the focus away acts only if this item has it; another row's focus stays.
void TListItem::SetFocused(bool Value) {
    if (Value)
        FListView->Tree()->setCurrentItem(FItem);
    else if (Focused())
        FListView->Tree()->setCurrentItem(nullptr);
}

// Answers false when the view is read-only or OnEditing refuses. The item has become the current
// one even then.
bool TListItem::EditCaption() {
    FListView->Tree()->setCurrentItem(FItem);
    return static_cast<TListViewWidget*>(FListView->Tree())->StartEdit(FItem);
}

// Frees only the TListItem wrappers. The rows belong to the tree widget, which deletes them
// itself.
TListItems::~TListItems() { qDeleteAll(FItems); }

TListItem* TListItems::Item(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    return FItems.at(Index);
}

TListItem* TListItems::Add() {
    auto* tree = new QTreeWidgetItem(FListView->Tree());
    // Qt opens an editor only on rows with this flag, so each row carries it and CanEdit makes the
    // real decision.
    tree->setFlags(tree->flags() | Qt::ItemIsEditable);
    auto* item = new TListItem(FListView, tree);
    FItems.append(item);
    return item;
}

// The wrapper leaves the list first, so a lookup during the removal no longer finds it. Deleting
// the QTreeWidgetItem takes its row out of the tree.
void TListItems::Delete(int Index) {
    TListItem* item = Item(Index);
    FItems.removeAt(Index);
    delete item->FItem;
    delete item;
}

void TListItems::Clear() {
    while (!FItems.isEmpty())
        Delete(Count() - 1);
}

// Searches from the start, so the cost grows with the number of rows. A null or unknown row gives
// -1, which Selected and ItemFocused pass to QList::value to get null.
int TListItems::IndexOf(const QTreeWidgetItem* Item) const {
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i)->FItem == Item)
            return i;
    return -1;
}

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner, new TListViewWidget(this)), FItems(new TListItems(this)) {
    SetBounds(0, 0, 250, 150);
    SetColor(clWindow);
    RegisterEvent(u"OnEditing"_s, OnEditing);
    RegisterEvent(u"OnEdited"_s, OnEdited);
    Tree()->setItemDelegate(new TListViewDelegate(this, Tree()));
    Tree()->setRootIsDecorated(false);
    // The user starts an edit by clicking a row that is already selected or with the platform's
    // edit key.
    Tree()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    FColumns.OnUpdate = [this](QObject*) { ColumnsChanged(); };
    WatchWidget(Tree()->viewport());
    ColumnsChanged();
}

TListView::~TListView() { delete FItems; }

QTreeWidget* TListView::Tree() const { return WidgetAs<QTreeWidget>(); }

void TListView::ColumnsChanged() {
    const bool report = FViewStyle == vsReport;
    Tree()->setHeaderHidden(!report || !FShowColumnHeaders);
    // Outside vsReport the caption is the only column. A report without defined columns keeps one
    // as well, so that the captions have a place.
    Tree()->setColumnCount(report ? std::max(FColumns.Count(), 1) : 1);
    QStringList captions;
    for (int i = 0; report && i < FColumns.Count(); ++i) {
        captions.append(Column(i)->Caption());
        Tree()->setColumnWidth(i, Column(i)->Width());
        Tree()->headerItem()->setTextAlignment(i, HorizontalAlignment(Column(i)->Alignment()) | Qt::AlignVCenter);
    }
    Tree()->setHeaderLabels(captions);
}

void TListView::SetViewStyle(TViewStyle Value) {
    FViewStyle = Value;
    ColumnsChanged();
    ImagesChanged();
}

// The free notification moves from the old list to the new one, so that Notification can clear the
// pointer when the image list is destroyed first.
void TListView::SetSmallImages(TCustomImageList* Value) {
    if (FSmallImages)
        FSmallImages->RemoveFreeNotification(this);
    FSmallImages = Value;
    if (Value)
        Value->FreeNotification(this);
    ImagesChanged();
}

void TListView::SetLargeImages(TCustomImageList* Value) {
    if (FLargeImages)
        FLargeImages->RemoveFreeNotification(this);
    FLargeImages = Value;
    if (Value)
        Value->FreeNotification(this);
    ImagesChanged();
}

void TListView::ImagesChanged() {
    for (TListItem* item : FItems->FItems)
        item->UpdateItem();
    // With no image list for the style, the tree keeps the icon size it had.
    const TCustomImageList* images = FViewStyle == vsIcon ? FLargeImages : FSmallImages;
    if (images)
        Tree()->setIconSize(QSize(images->Width(), images->Height()));
}

void TListView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSmallImages)
        FSmallImages = nullptr;
    if (AComponent == FLargeImages)
        FLargeImages = nullptr;
    // ImagesChanged walks FItems, which this view's destructor deletes, so it must not run during
    // destruction.
    if (!ComponentState().testFlag(csDestroying))
        ImagesChanged();
}

void TListView::SetReadOnly(bool Value) { FReadOnly = Value; }

void TListView::SetShowColumnHeaders(bool Value) {
    FShowColumnHeaders = Value;
    ColumnsChanged();
}

TListItem* TListView::Selected() const {
    const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
    return selected.isEmpty() ? nullptr : FItems->FItems.value(FItems->IndexOf(selected.first()));
}

// Clears first, so a given item ends up as the only one selected; null leaves none.
void TListView::SetSelected(TListItem* Value) {
    Tree()->clearSelection();
    if (Value)
        Value->SetSelected(true);
}

TListItem* TListView::ItemFocused() const { return FItems->FItems.value(FItems->IndexOf(Tree()->currentItem())); }

void TListView::SetItemFocused(TListItem* Value) { Tree()->setCurrentItem(Value ? Value->FItem : nullptr); }

bool TListView::IsEditing() const { return static_cast<TListViewWidget*>(Tree())->Editing(); }

bool TListView::CanEdit(QTreeWidgetItem* Item) {
    const int index = FItems->IndexOf(Item);
    if (FReadOnly || index < 0)
        return false;
    bool allow = true;
    // The handler's answer is copied to allow only when OnEditing returns. If it throws,
    // CallGuarded deals with the exception and the edit goes ahead.
    CallGuarded(this, [&] {
        bool answer = true;
        OnEditing(this, FItems->FItems.at(index), answer);
        allow = answer;
    });
    return allow;
}

void TListView::Edited(QTreeWidgetItem* Item, const QString& Text) {
    const int index = FItems->IndexOf(Item);
    // The text for a row that is not in the list is dropped.
    if (index < 0)
        return;
    TListItem* item = FItems->FItems.at(index);
    QString caption = Text;
    // Set only once OnEdited has returned: an exception there leaves the old caption. Otherwise
    // the row takes what caption holds after the handler, not the typed text as such.
    bool accepted = false;
    CallGuarded(this, [&] {
        OnEdited(this, item, caption);
        accepted = true;
    });
    if (accepted)
        item->SetCaption(caption);
}

// ---- progress

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
    SetBounds(0, 0, 150, 16);
    Bar()->setRange(0, 100);
    Bar()->setValue(0);
    Bar()->setTextVisible(false);
}

QProgressBar* TProgressBar::Bar() const { return WidgetAs<QProgressBar>(); }

// Range and position live only in the Qt widget; the control keeps no copy that could get out of
// step.
int TProgressBar::Min() const { return Bar()->minimum(); }

void TProgressBar::SetMin(int Value) { Bar()->setMinimum(Value); }

int TProgressBar::Max() const { return Bar()->maximum(); }

void TProgressBar::SetMax(int Value) { Bar()->setMaximum(Value); }

int TProgressBar::Position() const { return Bar()->value(); }

// QProgressBar ignores a value outside its range, so the value is pulled to the nearer end: with 0
// to 100, 130 shows as 100. Qt keeps the maximum at or above the minimum, as std::clamp requires.
void TProgressBar::SetPosition(int Value) { Bar()->setValue(std::clamp(Value, Min(), Max())); }

// ---- calendar

void TMonthCalColors::Set(TColor& Field, TColor Value) {
    Field = Value;
    if (OnChange)
        OnChange(this);
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner, new QCalendarWidget) {
    SetBounds(0, 0, 191, 154);
    Calendar()->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar()->setGridVisible(false);
    FCalColors.OnChange = [this](QObject*) { ApplyColors(); };
    QObject::connect(Calendar(), &QCalendarWidget::clicked, this, [this] { CallGuarded(this, [this] { Click(); }); });
    // Qt sends activated for the Enter key as well as for a double click, so OnDblClick can run
    // without the mouse.
    QObject::connect(Calendar(), &QCalendarWidget::activated, this, [this] { CallGuarded(this, [this] { OnDblClick(this); }); });
    // The starting colours have fired no change event here, so they are applied by hand.
    ApplyColors();
    // The day grid is an inner child of the calendar widget and is found by its type. WidgetEvent
    // and eventFilter test the pointer because they may run before it is set.
    FDaysView = Calendar()->findChild<QTableView*>();
    // The columns share the width of the grid's viewport, so its resize, and not the control's,
    // decides when the day names are measured again.
    FDaysView->viewport()->installEventFilter(this);
}

QCalendarWidget* TMonthCalendar::Calendar() const { return WidgetAs<QCalendarWidget>(); }

bool TMonthCalendar::WidgetEvent(QEvent* Event) {
    if (FDaysView && (Event->type() == QEvent::FontChange || Event->type() == QEvent::LocaleChange))
        FitDayNames();
    return TWinControl::WidgetEvent(Event);
}

bool TMonthCalendar::eventFilter(QObject* Watched, QEvent* Event) {
    if (FDaysView && Watched == FDaysView->viewport() && Event->type() == QEvent::Resize)
        FitDayNames();
    return TWinControl::eventFilter(Watched, Event);
}

// Qt elides day names wider than their column; those give way to the one-letter names.
void TMonthCalendar::FitDayNames() {
    QCalendarWidget* calendar = Calendar();
    const QAbstractItemModel* days = FDaysView->model();
    // The first cell of the grid supplies the font of the day names; if it gives none, the
    // calendar's own font is measured.
    const QVariant headerFont = days->data(days->index(0, 0), Qt::FontRole);
    const QFontMetricsF metrics(headerFont.isValid() ? headerFont.value<QFont>() : calendar->font());
    // The style's focus margin plus one pixel, on both sides of the text: a metric of 2 gives 6.
    const int margin = 2 * (calendar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, calendar) + 1);
    const int column = FDaysView->viewport()->width() / std::max(1, days->columnCount());
    bool fit = true;
    // One name that is too wide switches the whole row. In a column of 26 with a margin of 6, a
    // name 20.3 wide is rounded up to 21, needs 27 and brings the single letters.
    for (int day = 1; day <= 7 && fit; ++day)
        fit = std::ceil(metrics.horizontalAdvance(calendar->locale().dayName(day, QLocale::ShortFormat))) + margin <= column;
    calendar->setHorizontalHeaderFormat(fit ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames);
}

TDateTime TMonthCalendar::Date() const { return double(DateZero.daysTo(Calendar()->selectedDate())); }

// The time of day is dropped: 45000.75 selects day 45000, and Date then reads back 45000.
void TMonthCalendar::SetDate(TDateTime Value) { Calendar()->setSelectedDate(DateZero.addDays(qint64(std::floor(Value)))); }

// Qt paints the days of the months around in the disabled text colour and the title bar in the
// highlight colours.
void TMonthCalendar::ApplyColors() {
    // Starting from the current palette keeps the colours of the roles that are not set here.
    QPalette palette = Calendar()->palette();
    palette.setColor(QPalette::Base, ColorToQColor(FCalColors.MonthBackColor()));
    palette.setColor(QPalette::Window, ColorToQColor(FCalColors.BackColor()));
    palette.setColor(QPalette::Text, ColorToQColor(FCalColors.TextColor()));
    // Must follow the Text line above: setColor without a group writes the disabled group too and
    // would overwrite this colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, ColorToQColor(FCalColors.TrailingTextColor()));
    palette.setColor(QPalette::Highlight, ColorToQColor(FCalColors.TitleBackColor()));
    palette.setColor(QPalette::HighlightedText, ColorToQColor(FCalColors.TitleTextColor()));
    Calendar()->setPalette(palette);
}

}  // namespace vcl
