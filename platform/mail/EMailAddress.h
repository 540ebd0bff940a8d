#pragma once
#include <QList>
#include <QString>

namespace vcl {

// One mailbox: an address and an optional display name.
class TIdEmailAddressItem {
public:
    TIdEmailAddressItem() = default;
    TIdEmailAddressItem(const QString& Address, const QString& Name = {}) : FAddress(Address), FName(Name) {}

    QString Address() const { return FAddress; }
    void SetAddress(const QString& Value) { FAddress = Value; }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // "Name <address>", or the address alone.
    QString Text() const;

private:
    QString FAddress;
    QString FName;
};

// A list of mailboxes, settable from one text ("a@x.com, Name <b@y.com>; c@z.com").
class TIdEmailAddressList {
public:
    int Count() const { return FItems.size(); }
    const TIdEmailAddressItem& Items(int Index) const { return FItems.at(Index); }
    TIdEmailAddressItem& Add();
    void Clear() { FItems.clear(); }

    // Entries joined with ", ".
    QString EMailAddresses() const;
    // Replaces the list: entries split at commas and semicolons (not inside a quoted name),
    // blanks around them dropped, empty entries skipped.
    void SetEMailAddresses(const QString& Value);

private:
    QList<TIdEmailAddressItem> FItems;
};

}  // namespace vcl
