/*
 * Supplies the sample datasets and the synthetic input for tests of data-aware controls. Notes and
 * Users build filled client datasets that fit together by user code. The input helpers send Qt
 * events straight to a widget, so its handlers have run by the time a helper returns.
 */
#pragma once
#include "DbFixtures.h"

#include "platform/db/DataSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <optional>

namespace dbtest {

// Notes: ID integer, TEMA string 30, ALERTA "S"/"N", TIPO "G"/"U", USUARIO string 8, TEXTO memo.
inline std::unique_ptr<vcl::TClientDataSet> Notes(vcl::TComponent* Owner = nullptr) {
    using namespace Qt::StringLiterals;
    using vcl::Null;
    // Values stand in field order. The third note has a null ALERTA, and its USUARIO, ZZZ, matches
    // no code in Users, so a lookup from it finds nobody.
    return MakeDataSet({{u"ID"_s, vcl::ftInteger}, {u"TEMA"_s, vcl::ftString, 30}, {u"ALERTA"_s, vcl::ftString, 1},
                        {u"TIPO"_s, vcl::ftString, 1}, {u"USUARIO"_s, vcl::ftString, 8}, {u"TEXTO"_s, vcl::ftMemo}},
                       {{1, u"Vacaciones"_s, u"S"_s, u"U"_s, u"ANA"_s, u"Del 1 al 15"_s},
                        {2, u"Préstamo"_s, u"N"_s, u"G"_s, u"BETO"_s, Null()},
                        {3, u"Horas extra"_s, Null(), u"U"_s, u"ZZZ"_s, Null()}},
                       Owner);
}

// Users: COD_USUA string 8, NOM_USUA string 40.
inline std::unique_ptr<vcl::TClientDataSet> Users(vcl::TComponent* Owner = nullptr) {
    using namespace Qt::StringLiterals;
    return MakeDataSet({{u"COD_USUA"_s, vcl::ftString, 8}, {u"NOM_USUA"_s, vcl::ftString, 40}},
                       {{u"ANA"_s, u"Ana Pérez"_s}, {u"BETO"_s, u"Beto Ruiz"_s}, {u"CLARA"_s, u"Clara Díaz"_s}}, Owner);
}

inline void TypeInto(QWidget* Widget, const QString& Text) {
    for (QChar c : Text) {
        // The key code is 0, so the widget has to act on the text. One press goes out per UTF-16
        // unit, with no release.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Widget, &press);
    }
}

inline void SendKey(QWidget* Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {}) {
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Widget, &press);
}

// A left click, press and release, at a point of the widget (its middle by default).
inline void ClickWidget(QWidget* Widget, std::optional<QPointF> At = std::nullopt) {
    const QPointF at = At.value_or(QRectF(Widget->rect()).center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The fifth argument is the set of buttons still held, which no longer includes the left
        // one at release.
        QMouseEvent event(type, at, Widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &event);
    }
}

}  // namespace dbtest
