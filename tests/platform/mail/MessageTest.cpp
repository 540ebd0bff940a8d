/*
 * Checks a mail message before it is sent: turning a text of addresses into a list, attaching
 * files and clearing the message for reuse. Setting the address text replaces what the list held,
 * and a refused file leaves the part count as it was. No server takes part.
 */
#include "platform/mail/MailExceptions.h"
#include "platform/mail/Message.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace vcl;

TEST(TIdEmailAddressList, FromText) {
    const struct { QString text; QStringList addresses; QStringList names; } cases[] = {
        {u"ana@x.test"_s, {u"ana@x.test"_s}, {u""_s}},
        {u" ana@x.test, Luis <luis@y.test>; \"Gomez, B\" <b@z.test> "_s,
         {u"ana@x.test"_s, u"luis@y.test"_s, u"b@z.test"_s}, {u""_s, u"Luis"_s, u"Gomez, B"_s}},
        {u""_s, {}, {}},
        {u" ; , "_s, {}, {}},
    };
    for (const auto& c : cases) {
        TIdEmailAddressList list;
        list.Add().SetAddress(u"old@x.test"_s);
        list.SetEMailAddresses(c.text);
        QStringList addresses, names;
        for (int i = 0; i < list.Count(); ++i) {
            addresses.append(list.Items(i).Address());
            names.append(list.Items(i).Name());
        }
        EXPECT_EQ(addresses, c.addresses) << c.text.toStdString();
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
}

TEST(TIdMessage, AttachmentsAndClear) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"resumen nómina.pdf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    file.close();

    TIdMessage message;
    const TIdAttachmentFile& attachment = message.MessageParts().AddFile(path);
    EXPECT_EQ(attachment.FileName(), u"resumen nómina.pdf"_s);
    EXPECT_EQ(attachment.StoredPathName(), path);
    // A missing file and a directory are refused when they are added, not later on sending, and
    // neither leaves a part behind.
    EXPECT_THROW(message.MessageParts().AddFile(dir.filePath(u"missing.txt"_s)), EIdMessageException);
    EXPECT_THROW(message.MessageParts().AddFile(dir.path()), EIdMessageException);
    EXPECT_EQ(message.MessageParts().Count(), 1);

    message.SetSubject(u"s"_s);
    message.Body()->Add(u"line"_s);
    message.Recipients().SetEMailAddresses(u"a@x.test"_s);
    // Differs from the text/plain expected after Clear, so the last check can tell a reset from a
    // value left alone.
    message.SetContentType(u"text/html"_s);
    message.Clear();
    EXPECT_EQ(message.MessageParts().Count(), 0);
    EXPECT_EQ(message.Recipients().Count(), 0);
    EXPECT_EQ(message.Body()->Count(), 0);
    EXPECT_TRUE(message.Subject().isEmpty());
    EXPECT_EQ(message.ContentType(), u"text/plain"_s);
}
