#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TLabel, TEdit, TButton, TCheckBox, TComboBox>();

Qt::Alignment QtAlignment(TAlignment Value) {
    switch (Value) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Without a focus control a label shows "&" marks as the platform does: the letter only.
QString PlainCaption(const QString& Caption) {
    QString out;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption.at(i) == u'&' && i + 1 < Caption.size())
            ++i;
        out += Caption.at(i);
    }
    return out;
}

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    SetBounds(0, 0, 65, 13);
    Label()->setAlignment(QtAlignment(FAlignment) | Qt::AlignTop);
}

QLabel* TLabel::Label() const { return WidgetAs<QLabel>(); }

void TLabel::TextChanged() {
    Label()->setText(FFocusControl ? GetText() : PlainCaption(GetText()));
}

void TLabel::ColorChanged() {
    if (!FTransparent)
        TControl::ColorChanged();
}

void TLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Label()->setAlignment((QtAlignment(Value) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

bool TLabel::WordWrap() const { return Label()->wordWrap(); }

void TLabel::SetWordWrap(bool Value) { Label()->setWordWrap(Value); }

void TLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    Label()->setAutoFillBackground(!Value);
}

void TLabel::SetFocusControl(TWinControl* Value) {
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
    Label()->setBuddy(Value ? Value->Widget() : nullptr);
    TextChanged();
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) {
        FFocusControl = nullptr;
        Label()->setBuddy(nullptr);
    }
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    RegisterEvent(u"OnChange"_s, OnChange);
    QObject::connect(Edit(), &QLineEdit::textChanged, this, [this] {
        if (!Loading())
            OnChange(this);  // from code, the caller sees the exception; from typing, the guard
    });
    QObject::connect(Edit(), &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (FCharCase == ecNormal)
            return;
        const QString cased = FCharCase == ecUpperCase ? Text.toUpper() : Text.toLower();
        if (cased != Text)
            CallGuarded(this, [&] { SetText(cased); });
    });
}

QLineEdit* TEdit::Edit() const { return WidgetAs<QLineEdit>(); }

QString TEdit::GetText() const { return Edit()->text(); }

void TEdit::SetText(const QString& Value) {
    if (Value != Edit()->text())
        Edit()->setText(Value);
}

int TEdit::MaxLength() const { return Edit()->maxLength() == 32767 ? 0 : Edit()->maxLength(); }

void TEdit::SetMaxLength(int Value) { Edit()->setMaxLength(Value > 0 ? Value : 32767); }

bool TEdit::ReadOnly() const { return Edit()->isReadOnly(); }

void TEdit::SetReadOnly(bool Value) { Edit()->setReadOnly(Value); }

void TEdit::SetPasswordChar(QChar Value) {
    FPasswordChar = Value;
    Edit()->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (Value != ecNormal)
        SetText(Value == ecUpperCase ? GetText().toUpper() : GetText().toLower());
}

void TEdit::SelectAll() { Edit()->selectAll(); }

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton) {
    SetBounds(0, 0, 75, 25);
    QObject::connect(Button(), &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { Click(); }); });
}

QPushButton* TButton::Button() const { return WidgetAs<QPushButton>(); }

void TButton::TextChanged() { Button()->setText(GetText()); }

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    Button()->setDefault(Value);
}

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {
    SetBounds(0, 0, 97, 17);
    QObject::connect(Box(), &QCheckBox::clicked, this, [this](bool Checked) {
        CallGuarded(this, [&] { SetChecked(Checked); });
    });
}

QCheckBox* TCheckBox::Box() const { return WidgetAs<QCheckBox>(); }

void TCheckBox::TextChanged() { Box()->setText(GetText()); }

void TCheckBox::SetChecked(bool Value) {
    {
        const QSignalBlocker block(Box());
        Box()->setChecked(Value);
    }
    if (FChecked == Value)
        return;
    FChecked = Value;
    if (!Loading())
        Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Box()->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, new QComboBox) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    Combo()->setEditable(true);
    Combo()->setInsertPolicy(QComboBox::NoInsert);
    RegisterEvent(u"OnChange"_s, OnChange);
    RegisterEvent(u"OnSelect"_s, OnSelect);
    FItems.OnChange = [this](QObject*) { ItemsChanged(); };
    // activated and textEdited come from the user only.
    QObject::connect(Combo(), &QComboBox::activated, this, [this] {
        CallGuarded(this, [this] {
            OnSelect(this);
            OnChange(this);
        });
    });
    QObject::connect(Combo()->lineEdit(), &QLineEdit::textEdited, this, [this] { CallGuarded(this, [this] { OnChange(this); }); });
}

QComboBox* TComboBox::Combo() const { return WidgetAs<QComboBox>(); }

void TComboBox::SetStyle(TComboBoxStyle Value) {
    FStyle = Value;
    const QString text = GetText();
    Combo()->setEditable(Value != csDropDownList);
    if (Combo()->lineEdit()) {
        Combo()->lineEdit()->setText(text);
        QObject::connect(Combo()->lineEdit(), &QLineEdit::textEdited, this, [this] { CallGuarded(this, [this] { OnChange(this); }); },
                         Qt::UniqueConnection);
    }
}

void TComboBox::ItemsChanged() {
    const QSignalBlocker block(Combo());
    const QString text = Combo()->currentText();
    const int index = Combo()->currentIndex();
    Combo()->clear();
    Combo()->addItems(FItems.ToStringList());
    Combo()->setCurrentIndex(index < Combo()->count() ? index : -1);
    if (FStyle != csDropDownList && Combo()->lineEdit())
        Combo()->lineEdit()->setText(text);
}

int TComboBox::ItemIndex() const { return Combo()->currentIndex(); }

void TComboBox::SetItemIndex(int Value) {
    if (Loading() && Value >= Combo()->count())
        FPendingIndex = Value;
    const QSignalBlocker block(Combo());
    Combo()->setCurrentIndex(Value >= 0 && Value < Combo()->count() ? Value : -1);
}

QString TComboBox::GetText() const { return Combo()->currentText(); }

void TComboBox::SetText(const QString& Value) {
    const QSignalBlocker block(Combo());
    const int index = Combo()->findText(Value, Qt::MatchFixedString);
    if (FStyle == csDropDownList)
        Combo()->setCurrentIndex(index);
    else {
        if (index >= 0)
            Combo()->setCurrentIndex(index);
        Combo()->lineEdit()->setText(Value);
    }
}

int TComboBox::DropDownCount() const { return Combo()->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int Value) { Combo()->setMaxVisibleItems(Value); }

void TComboBox::Loaded() {
    TWinControl::Loaded();
    if (FPendingIndex >= 0)
        SetItemIndex(FPendingIndex);
    FPendingIndex = -1;
}

}  // namespace vcl
