/*
 * Converts between a mailbox list and a single line of text. SetEMailAddresses splits the line,
 * trims the entries and parses each into address and name; EMailAddresses joins their texts again.
 * Address syntax is not checked in either direction.
 */
#include "platform/mail/EMailAddress.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

TIdEmailAddressItem ParseEntry(const QString& Entry) {
    const qsizetype open = Entry.lastIndexOf(u'<');
    if (open < 0 || !Entry.endsWith(u'>'))
        return TIdEmailAddressItem(Entry);
    QString name = Entry.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return TIdEmailAddressItem(Entry.mid(open + 1, Entry.size() - open - 2).trimmed(), name);
}

// Splits at commas and semicolons outside quotes and angle brackets.
QStringList SplitEntries(const QString& Value) {
    // Starts with one empty entry so that last() is valid from the first character on.
    QStringList entries(QString{});
    bool quoted = false, bracketed = false;
    for (QChar c : Value) {
        if (c == u'"' && !bracketed)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            bracketed = true;
        else if (c == u'>' && !quoted)
            bracketed = false;
        else if ((c == u',' || c == u';') && !quoted && !bracketed) {
            entries.append(QString{});
            continue;
        }
        // Quotes and brackets stay in the entry because ParseEntry needs them.
        entries.last().append(c);
    }
    return entries;
}

}  // namespace

QString TIdEmailAddressItem::Text() const {
    return FName.isEmpty() ? FAddress : FName + u" <"_s + FAddress + u'>';
}

TIdEmailAddressItem& TIdEmailAddressList::Add() {
    FItems.append(TIdEmailAddressItem());
    return FItems.last();
}

QString TIdEmailAddressList::EMailAddresses() const {
    QStringList texts;
    for (const TIdEmailAddressItem& item : FItems)
        texts.append(item.Text());
    return texts.join(u", "_s);
}

void TIdEmailAddressList::SetEMailAddresses(const QString& Value) {
    FItems.clear();
    for (const QString& entry : SplitEntries(Value)) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            FItems.append(ParseEntry(trimmed));
    }
}

}  // namespace vcl
