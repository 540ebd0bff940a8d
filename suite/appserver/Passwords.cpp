#include "suite/appserver/Passwords.h"

#include "platform/rtl/Exceptions.h"

#include <QCryptographicHash>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
constexpr int MaxIterations = 10000000;  // a stored text cannot make a check take forever

QByteArray RandomBytes(int Count) {
    QByteArray bytes(Count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), Count) != 1)
        throw vcl::Exception(u"No hay datos aleatorios para la clave."_s);
    return bytes;
}

QByteArray Derive(const QString& Password, const QByteArray& Salt, int Rounds) {
    const QByteArray utf8 = Password.toUtf8();
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(Salt.constData()),
                          int(Salt.size()), Rounds, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw vcl::Exception(u"No se pudo calcular el resumen de la clave."_s);
    return out;
}

}  // namespace

QString HashPassword(const QString& Password) {
    const QByteArray salt = RandomBytes(SaltBytes);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(Password, salt, Iterations).toBase64()));
}

bool CheckPassword(const QString& Password, const QString& Stored) {
    const QStringList parts = Stored.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256"_s) return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1 || rounds > MaxIterations) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != HashBytes) return false;
    const QByteArray actual = Derive(Password, salt, rounds);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), HashBytes) == 0;
}

QString SecretDigest(const QString& Secret) {
    return QString::fromLatin1(QCryptographicHash::hash(Secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString RandomSecret() { return QString::fromLatin1(RandomBytes(16).toHex()); }
