#include "suite/libs/VMaGnFunci/VMaGnFunci.h"

#include <QByteArray>

namespace {

// Packed: Base64 of the encrypted text. Encrypted: the hexadecimal digits of the password's
// bytes, each byte turned by its place, so that the stored text shows nothing of it at a glance. This hides the password from
// a look at the table; it does not protect it from someone who has this library.
constexpr char Marca = '`';

QByteArray Girar(const QByteArray& Bytes, int Sentido) {
    QByteArray out(Bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Bytes.size(); ++i)
        out[i] = char(uchar(Bytes[i]) + Sentido * (int(i % 7) + 13));
    return out;
}

const char* Respuesta(QByteArray Texto) {
    thread_local QByteArray respuesta;
    respuesta = std::move(Texto);
    return respuesta.constData();
}

}  // namespace

extern "C" {

const char* FstGn_Desempaquetar(const char* Guardada) {
    const QByteArray texto(Guardada ? Guardada : "");
    if (!texto.startsWith(Marca))
        return Respuesta(texto);
    return Respuesta(Marca + QByteArray::fromBase64(texto.mid(1)));
}

const char* FStGn_DesencriptaClave(const char* Encriptada) {
    return Respuesta(Girar(QByteArray::fromHex(Encriptada ? Encriptada : ""), -1));
}
}
