/*
 * Turns an error described by plain UTF-16 texts into a message box with an error icon. The kind
 * letter becomes a Spanish label in the first line, and the message follows below. The window id
 * and the number are accepted but not used.
 */
#include "suite/libs/VMaError/VMaError.h"

#include "platform/vcl/Dialogs.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

QString Text(const char16_t* S) { return S ? QString::fromUtf16(S) : QString(); }

QString KindName(const QString& Kind) {
    if (Kind == u"R"_s) return u"Recursos del sistema"_s;
    if (Kind == u"D"_s) return u"Base de datos"_s;
    if (Kind == u"C"_s) return u"Conversión de datos"_s;
    if (Kind == u"G"_s) return u"General"_s;
    // "X", an unknown letter and a missing kind all end here.
    return u"Excepción"_s;
}

}  // namespace

extern "C" void PGnMostrarError(std::intptr_t, const char16_t* Title, const char16_t* Kind, std::int32_t,
                                const char16_t* ClassName, const char16_t* Message) {
    const QString kind = Text(Kind);
    QString text = u"Error ("_s + KindName(kind) + u")"_s;
    // Kind "D" with class EDatabaseError gives "Error (Base de datos) EDatabaseError"; without a
    // class the line ends at the parenthesis.
    if (const QString className = Text(ClassName); !className.isEmpty())
        text += u" "_s + className;
    text += u"\r\r"_s + Text(Message);
    try {
        vcl::MessageBox(text, Text(Title), vcl::MB_OK | vcl::MB_ICONERROR);
    } catch (...) {  // nothing crosses the library's boundary
    }
}
