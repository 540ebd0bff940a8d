#pragma once
#include <QString>

// Salted, slow password hashes (PBKDF2-HMAC-SHA256) in one text:
// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in base 64.
QString HashPassword(const QString& Password);
// False for a wrong password and for a stored text that is not such a hash.
bool CheckPassword(const QString& Password, const QString& Stored);

// The SHA-256 of a secret as 64 hexadecimal digits: what is kept of a session token.
QString SecretDigest(const QString& Secret);

// A fresh random secret of 32 hexadecimal digits.
QString RandomSecret();
