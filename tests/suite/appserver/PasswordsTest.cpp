/*
 * Checks CheckPassword and HashPassword against an independent derivation by OpenSSL. A stored
 * password is one text of four parts split by dollar signs: scheme, rounds, salt and hash, the
 * last two in base64. One test builds such texts from OpenSSL's result and lets CheckPassword
 * judge them, another takes a new hash apart and derives it again, and the last feeds in texts
 * that have to be turned down.
 */
#include "suite/appserver/Passwords.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace {

// The reference derivation, from OpenSSL's own PBKDF2.
QByteArray Reference(const QByteArray& Password, const QByteArray& Salt, int Rounds) {
    // The buffer's size sets the derived length: 32 bytes, the full output of SHA-256.
    QByteArray out(32, '\0');
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(Password.constData(), int(Password.size()),
                                reinterpret_cast<const unsigned char*>(Salt.constData()), int(Salt.size()), Rounds,
                                EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data())),
              1);
    return out;
}

QString Stored(int Rounds, const QByteArray& Salt, const QByteArray& Hash) {
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(Rounds).arg(QString::fromLatin1(Salt.toBase64()),
                                                       QString::fromLatin1(Hash.toBase64()));
}

TEST(PasswordsTest, ChecksHashesThatOpenSslDerived) {
    struct Case {
        QString Password;
        QByteArray Salt;
        int Rounds;
    };
    const QByteArray salt16 = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const Case cases[] = {
        {u""_s, salt16, 1},
        {u"a"_s, salt16, 2},
        {u"clave de prueba"_s, salt16, 100000},
        {u"contraseña ñandú €"_s, QByteArray(1, '\x7f'), 3},
        {QString(55, u'x'), QByteArray(55, 's'), 17},    // salt and counter fill the first block
        {QString(64, u'k'), QByteArray(64, '\0'), 5},     // a key of exactly one block
        {QString(65, u'k'), QByteArray(100, '\xff'), 5},  // a longer key is hashed first
        {QString(300, u'é'), salt16, 1000},
    };
    for (const Case& c : cases) {
        const QByteArray expected = Reference(c.Password.toUtf8(), c.Salt, c.Rounds);
        const QString stored = Stored(c.Rounds, c.Salt, expected);
        EXPECT_TRUE(CheckPassword(c.Password, stored)) << stored.toStdString();
        EXPECT_FALSE(CheckPassword(c.Password + u"x"_s, stored)) << stored.toStdString();
        // Flipping the lowest bit of the last byte keeps the text well formed, so only a
        // comparison that reaches byte 31 can refuse it.
        QByteArray other = expected;
        other[31] = char(other[31] ^ 1);
        EXPECT_FALSE(CheckPassword(c.Password, Stored(c.Rounds, c.Salt, other))) << stored.toStdString();
    }
}

TEST(PasswordsTest, NewHashesAreSaltedAndDerivedAsOpenSslDerivesThem) {
    const QString password = u"clave de prueba"_s;
    // The same password is hashed twice so that the two salts can be compared at the end. The
    // first hash is then derived again with the salt read from its own text.
    const QStringList first = HashPassword(password).split(u'$'), second = HashPassword(password).split(u'$');
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0], u"pbkdf2-sha256"_s);
    EXPECT_EQ(first[1], u"100000"_s);
    const QByteArray salt = QByteArray::fromBase64(first[2].toLatin1());
    EXPECT_EQ(salt.size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(first[3].toLatin1()), Reference(password.toUtf8(), salt, 100000));
    EXPECT_NE(first[2], second[2]);
}

TEST(PasswordsTest, RefusesStoredTextsThatAreNoHash) {
    const QString hash = QString::fromLatin1(QByteArray(32, 'h').toBase64());
    // The texts fail in different ways: empty, no separators, another scheme, zero rounds,
    // 99999999 rounds, an empty salt, and a hash that decodes to 5 bytes instead of 32.
    for (const QString& stored :
         {u""_s, u"clave"_s, u"pbkdf2-sha1$1000$c2FsdA==$"_s + hash, u"pbkdf2-sha256$0$c2FsdA==$"_s + hash,
          u"pbkdf2-sha256$99999999$c2FsdA==$"_s + hash, u"pbkdf2-sha256$1000$$"_s + hash,
          u"pbkdf2-sha256$1000$c2FsdA==$c2hvcnQ="_s})
        EXPECT_FALSE(CheckPassword(u"clave"_s, stored)) << stored.toStdString();
}

}  // namespace
