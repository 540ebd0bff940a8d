#pragma once
// What the clerk sees of a window at its design size: a picture in the build folder, and the
// faults that can be read off its widget tree (captions and calendar day names that do not fit,
// controls that cover or clip one another, buttons a click on the centre does not reach, buttons
// with no picture or a strip of them).
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace screen_check {

// Widgets built inside one Qt widget (a grid's scroll bars, a combo's editor) are its own business.
inline bool InsideComposite(const QWidget* W, const QWidget* Root) {
    for (const QWidget* p = W->parentWidget(); p && p != Root->parentWidget(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !p->inherits("QScrollArea"))
            return true;
        else if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
                 || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

inline QString NameOf(const QWidget* W) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(W))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(W))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(W))
        text = g->title();
    const QString name = W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + u'"';
}

// The visible widgets of the window that are controls of their own, in tree order.
inline QList<QWidget*> Controls(QWidget* Root) {
    QList<QWidget*> all;
    for (QWidget* w : Root->findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && !InsideComposite(w, Root))
            all.append(w);
    return all;
}

// Shown text without the mnemonic marks.
inline QString Plain(QString Text) {
    Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    Text.remove(u'&');
    return Text.replace(u'\x01', u'&');
}

inline int TextWidth(const QWidget* W, const QString& Text) {
    int width = 0;
    for (const QString& line : Plain(Text).split(u'\n'))
        width = std::max(width, W->fontMetrics().horizontalAdvance(line));
    return width;
}

// Captions (and an empty edit's placeholder) wider or taller than their control can show.
inline QStringList ClippedCaptions(QWidget* Root) {
    QStringList found;
    for (QWidget* w : Controls(Root)) {
        int needed = 0;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            text = label->text();
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    found << NameOf(w) + QStringLiteral(": wrapped text taller than the label");
                continue;
            }
            needed = TextWidth(w, text) + 2 * label->margin();
        } else if (auto* box = qobject_cast<QCheckBox*>(w); box && !box->text().isEmpty()) {
            text = box->text();
            needed = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                     + w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + TextWidth(w, text);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->text().isEmpty()) {
            text = radio->text();
            needed = w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                     + w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + TextWidth(w, text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            text = button->text();
            const bool icon = !button->icon().isNull()
                              && !(qobject_cast<QToolButton*>(w) && static_cast<QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonTextOnly);
            needed = TextWidth(w, text) + (icon ? button->iconSize().width() + 4 : 0) + 6;
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text().isEmpty() && !edit->placeholderText().isEmpty()) {
            text = edit->placeholderText();
            needed = TextWidth(w, text) + 8;
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
            text = group->title();
            needed = TextWidth(w, text) + 12;
        } else {
            continue;
        }
        if (needed > w->width())
            found << NameOf(w) + QStringLiteral(": needs %1 px, has %2").arg(needed).arg(w->width());
        else if (w->fontMetrics().height() > w->height())
            found << NameOf(w) + QStringLiteral(": text %1 px high, control %2").arg(w->fontMetrics().height()).arg(w->height());
    }
    return found;
}

// A calendar's day names and numbers are drawn in its cells, not as widgets: texts wider than
// their cell (with the item delegate's margins) come out elided.
inline QStringList ClippedCalendarTexts(QWidget* Root) {
    QStringList found;
    for (QCalendarWidget* calendar : Root->findChildren<QCalendarWidget*>()) {
        auto* view = calendar->findChild<QTableView*>();
        if (!calendar->isVisible() || !view)
            continue;
        const QAbstractItemModel* model = view->model();
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                const QString text = model->data(cell, Qt::DisplayRole).toString();
                const QVariant font = model->data(cell, Qt::FontRole);
                const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : view->font());
                const int needed = int(std::ceil(metrics.horizontalAdvance(text))) + margins;
                if (!text.isEmpty() && needed > view->visualRect(cell).width())
                    found << NameOf(calendar) + QStringLiteral(": \"%1\" needs %2 px, its cell has %3")
                                                    .arg(text).arg(needed).arg(view->visualRect(cell).width());
            }
    }
    return found;
}

// Visible siblings that overlap, except the pairs "A/B" the resource stacks on purpose ("A/*":
// A lies under every sibling, as a background picture does).
inline QStringList Overlaps(QWidget* Root, const QStringList& Stacked = {}) {
    QStringList found;
    const QList<QWidget*> all = Controls(Root);
    for (qsizetype i = 0; i < all.size(); ++i)
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            QWidget* a = all[i];
            QWidget* b = all[j];
            if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry()))
                continue;
            const auto stacked = [&](const QWidget* Under, const QWidget* Over) {
                return Stacked.contains(Under->objectName() + u'/' + Over->objectName())
                       || Stacked.contains(Under->objectName() + QStringLiteral("/*"));
            };
            if (!stacked(a, b) && !stacked(b, a))
                found << NameOf(a) + QStringLiteral(" overlaps ") + NameOf(b);
        }
    return found;
}

// Controls that their parents cut off (outside the window or below a scroll box's visible part).
inline QStringList ClippedControls(QWidget* Root) {
    QStringList found;
    for (QWidget* w : Controls(Root)) {
        const QRect inRoot(w->mapTo(Root, QPoint(0, 0)), w->size());
        QRect visible = inRoot;
        for (QWidget* p = w->parentWidget(); p && p != Root; p = p->parentWidget())
            visible &= QRect(p->mapTo(Root, QPoint(0, 0)), p->size());
        visible &= Root->rect();
        if (visible != inRoot && w->width() > 0 && w->height() > 0)
            found << NameOf(w) + QStringLiteral(": only %1x%2 of %3x%4 shown")
                                     .arg(visible.width()).arg(visible.height()).arg(w->width()).arg(w->height());
    }
    return found;
}

// Buttons whose centre, as a click finds it, lands on another widget.
inline QStringList CoveredButtons(QWidget* Root) {
    QStringList found;
    for (QWidget* w : Controls(Root)) {
        if (!qobject_cast<QAbstractButton*>(w))
            continue;
        const QPoint centre = w->mapToGlobal(w->rect().center());
        QWidget* hit = QApplication::widgetAt(centre);
        if (hit != w && !w->isAncestorOf(hit))
            found << NameOf(w) + QStringLiteral(": its centre reaches ") + (hit ? NameOf(hit) : QStringLiteral("nothing"));
    }
    return found;
}

// Shows the window alone and on top, lets it paint, and saves it as Name.png in Folder.
inline QString Picture(QWidget* Window, const QString& Folder, const QString& Name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Window && w->isVisible() && !w->isAncestorOf(Window))
            w->hide();
    Window->show();
    Window->raise();
    Window->activateWindow();
    QCoreApplication::processEvents();
    const QString path = QDir(Folder).filePath(Name + QStringLiteral(".png"));
    return Window->grab().save(path) ? path : QString();
}

// Buttons with neither a caption nor a picture: nothing to see or to aim at.
inline QStringList BlankButtons(QWidget* Root) {
    QStringList found;
    for (QWidget* w : Controls(Root))
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text().isEmpty() && b->icon().isNull())
            found << NameOf(w) + QStringLiteral(": no caption and no picture");
    return found;
}

// Buttons whose picture is a strip of several glyphs side by side, as a glyph bitmap shows when the
// button takes it for one picture.
inline QStringList StripButtons(QWidget* Root) {
    QStringList found;
    for (QWidget* w : Controls(Root))
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->icon().isNull())
            for (const QSize size : b->icon().availableSizes())
                if (size.width() >= 2 * size.height())
                    found << NameOf(w) + QStringLiteral(": its picture is a %1x%2 strip").arg(size.width()).arg(size.height());
    return found;
}

// Every fault above, one line each; empty when the window is clean.
inline QStringList Faults(QWidget* Window, const QStringList& Stacked = {}) {
    return ClippedCaptions(Window) + ClippedCalendarTexts(Window) + Overlaps(Window, Stacked) + ClippedControls(Window) + CoveredButtons(Window)
           + BlankButtons(Window) + StripButtons(Window);
}

// Pictures the window as Name.png in Folder and expects no fault. Stacked: the pairs "A/B" the
// resource lays over one another on purpose ("A/*": A under all).
inline void ExpectClean(QWidget* Window, const QString& Folder, const QString& Name, const QStringList& Stacked = {}) {
    EXPECT_FALSE(Picture(Window, Folder, Name).isEmpty()) << Name.toStdString();
    const QStringList faults = Faults(Window, Stacked);
    EXPECT_TRUE(faults.isEmpty()) << Name.toStdString() << ":\n" << faults.join(u'\n').toStdString();
}

}  // namespace screen_check
