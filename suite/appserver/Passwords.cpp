// The one-block transform of SHA-256 (the CPU's SHA instructions when present) has no
// replacement outside the deprecated low-level interface.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "suite/appserver/Passwords.h"

#include "platform/rtl/Exceptions.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
constexpr int MaxIterations = 10000000;  // a stored text cannot make a check take forever

// From the kernel's generator: OpenSSL's own would first be seeded from it, which costs the
// start-up more than the few bytes a login needs.
QByteArray RandomBytes(int Count) {
    QByteArray bytes(Count, '\0');
    for (int done = 0; done < Count;) {
        const ssize_t n = getrandom(bytes.data() + done, std::size_t(Count - done), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw vcl::Exception(u"No hay datos aleatorios para la clave."_s);
        done += int(n);
    }
    return bytes;
}

using TBlock = std::array<unsigned char, SHA256_CBLOCK>;

// The state after one block.
SHA256_CTX AfterBlock(const TBlock& Block) {
    SHA256_CTX ctx;
    SHA256_Init(&ctx);
    SHA256_Update(&ctx, Block.data(), Block.size());
    return ctx;
}

// The digest's bytes are the state's words, big-endian.
void StoreDigest(const SHA256_CTX& Ctx, unsigned char* Out) {
    for (int i = 0; i < 8; ++i) qToBigEndian<quint32>(Ctx.h[i], Out + 4 * i);
}

// A 32-byte message after a 64-byte key block, padded to one block: the inner and the outer
// hash of every iteration after the first.
TBlock PaddedDigestBlock() {
    TBlock block{};
    block[HashBytes] = 0x80;
    constexpr std::uint64_t bits = (SHA256_CBLOCK + HashBytes) * 8;
    for (int b = 0; b < 8; ++b) block[SHA256_CBLOCK - 1 - b] = static_cast<unsigned char>(bits >> (8 * b));
    return block;
}

// PBKDF2-HMAC-SHA256 of one output block: the key's padded states are computed once and each
// iteration is two block transforms, instead of a copied HMAC context per iteration.
QByteArray Derive(const QString& Password, const QByteArray& Salt, int Rounds) {
    QByteArray key = Password.toUtf8();
    if (key.size() > SHA256_CBLOCK) key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    TBlock inner{}, outer{};
    for (int i = 0; i < SHA256_CBLOCK; ++i) {
        const unsigned char k = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        inner[i] = k ^ 0x36;
        outer[i] = k ^ 0x5c;
    }
    SHA256_CTX innerState = AfterBlock(inner), outerState = AfterBlock(outer);
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(inner.data(), inner.size());
    OPENSSL_cleanse(outer.data(), outer.size());

    // U1 = HMAC(password, salt || 1)
    TBlock block = PaddedDigestBlock();
    SHA256_CTX ctx = innerState;
    const unsigned char first[4] = {0, 0, 0, 1};
    SHA256_Update(&ctx, Salt.constData(), Salt.size());
    SHA256_Update(&ctx, first, sizeof first);
    SHA256_Final(block.data(), &ctx);
    ctx = outerState;
    SHA256_Update(&ctx, block.data(), HashBytes);
    SHA256_Final(block.data(), &ctx);

    std::array<unsigned char, HashBytes> sum;
    std::copy_n(block.begin(), HashBytes, sum.begin());
    for (int round = 1; round < Rounds; ++round) {
        ctx = innerState;
        SHA256_Transform(&ctx, block.data());
        StoreDigest(ctx, block.data());
        ctx = outerState;
        SHA256_Transform(&ctx, block.data());
        StoreDigest(ctx, block.data());
        for (int i = 0; i < HashBytes; ++i) sum[i] ^= block[i];
    }
    const QByteArray out(reinterpret_cast<const char*>(sum.data()), HashBytes);
    OPENSSL_cleanse(&ctx, sizeof ctx);
    OPENSSL_cleanse(&innerState, sizeof innerState);
    OPENSSL_cleanse(&outerState, sizeof outerState);
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(sum.data(), sum.size());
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
