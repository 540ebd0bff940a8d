/*
 * Formats, rounds and compares numbers for the data module through the platform's text
 * conversions. Nothing here keeps state, so the calls may come in any order. RedondearFloat and
 * RedondearValor divide by the unit, adjust the whole part of the quotient and multiply back; the
 * helpers they share turn a zero divisor, an infinity or a NaN into a platform exception.
 */
#include "framework/data/UGnNumeros.h"

#include "framework/data/UGnTextos.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace GnNumeros {

namespace {

template <class T>
T Finito(T Valor) {
    if (std::isnan(Valor))
        throw vcl::EInvalidOp(u"Invalid floating point operation"_s);
    if (std::isinf(Valor))
        throw vcl::EOverflow(u"Floating point overflow"_s);
    return Valor;
}

template <class T>
T Dividir(T Dividendo, T Divisor) {
    if (Divisor == 0)
        throw vcl::EZeroDivide(u"Floating point division by zero"_s);
    return Finito(Dividendo / Divisor);
}

// Keeps the sign: -2.75 gives -0.75, so a test such as >= 0.5 is false for negatives.
template <class T>
T Fraccion(T Valor) { return Valor - std::trunc(Valor); }

}  // namespace

bool EsNumero(const vcl::Variant& pVrNumero) {
    try {
        pVrNumero.AsDouble();
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

double FormatearFloat(const QString& pStFormato, double pExNumero) {
    return vcl::StrToFloat(vcl::FormatFloat(pStFormato, pExNumero));
}

QString FormatFloatDef(const QString& Format, const vcl::Variant& Value, double Default) {
    return vcl::FormatFloat(Format, EsNumero(Value) ? Value.AsDouble() : Default);
}

QString FStFormatearFlotante(double PExValFlot) {
    QString texto = vcl::FloatToStr(PExValFlot);
    if (const qsizetype coma = texto.indexOf(u','); coma >= 0)
        texto[coma] = u'.';
    return texto;
}

QString FormatearNumero(double pExNumero, const QString& pStSeparador, qint16 pSmDecimales) {
    // The digits are written from the magnitude, and the sign once before them.
    const double magnitud = std::fabs(pExNumero);
    const auto conSigno = [&](const QString& Texto) {
        // A value that rounds to zero gets no minus: -0.001 with two decimals and a comma is
        // "0,0".
        const bool cero = std::none_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
        return pExNumero < 0 && !cero ? u'-' + Texto : Texto;
    };
    if (pSmDecimales <= 0)
        return conSigno(vcl::FormatFloat(u"0"_s, magnitud));
    double entero = std::trunc(magnitud);
    QString digitos = vcl::FormatFloat(u"0"_s, Fraccion(magnitud) * Finito(std::pow(10.0, pSmDecimales)));
    // 1.996 with two decimals gives 99.6, written "100": three digits for two places, so the whole
    // part becomes 2 and the fraction "0".
    if (digitos.size() > pSmDecimales) {
        entero += 1;
        digitos = u"0"_s;
    } else if (digitos != u"0"_s) {
        // Zeros go before the digits: 3.05 gives "5", which must become "05" or it would read as
        // five tenths.
        digitos = GnTextos::CorregirLongitud(pSmDecimales, digitos, u'D', u'0', u'D');
    }
    return conSigno(vcl::FormatFloat(u"0"_s, entero) + pStSeparador + digitos);
}

long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) {
    const long double potencia = Finito(std::pow(10.0L, pSmPotenciaDiez));
    const long double cociente = Dividir(pExNumero, potencia);
    // 1250 with power 2 gives 12.5, then 13 and 1300; -1250 gives -12.5, whose negative fraction
    // adds nothing, then -1200.
    return Finito(potencia * (std::trunc(cociente) + (Fraccion(cociente) >= 0.5 ? 1 : 0)));
}

long double RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo) {
    // The quotient is kept as a double.
    double cociente = Dividir(double(pNumeroARedondear), double(pNumeroDeRedondeo));
    const double fraccion = Fraccion(cociente);
    // An exact multiple skips the adjustment, so with a unit of 50 trPorArriba leaves 100 at 100,
    // while 120 (2.4) becomes 150.
    if (fraccion > 0) {
        const bool arriba = pTipoRedondeo == trPorArriba || (pTipoRedondeo == trNormal && fraccion >= 0.5);
        cociente = std::trunc(cociente) + (arriba ? 1 : 0);
    }
    return pNumeroDeRedondeo * static_cast<long double>(cociente);
}

long double RedondearVenez(long double pExNumero) {
    long double numero = pExNumero;
    const long double centesimas = Fraccion(numero) * 100;
    // 1.2346 has 23.46 hundredths; 4.6 rounds to 5, so the number becomes 1.24. With 1.2344 the
    // 4.4 rounds to 4 and the result is 1.23.
    if (std::nearbyint(Fraccion(centesimas) * 10) >= 5)
        numero = std::trunc(numero) + (std::trunc(centesimas) + 1) / 100;
    const long double y = numero * 100;
    return (std::trunc(y) + std::trunc(Fraccion(y) * 2)) / 100;
}

TArrayVar IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                          const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der) {
    const vcl::Variant& izquierda = pVrRango1Izq > pVrRango2Izq ? pVrRango1Izq : pVrRango2Izq;
    const vcl::Variant& derecha = pVrRango1Der < pVrRango2Der ? pVrRango1Der : pVrRango2Der;
    // Ranges that only touch still meet: 1..5 and 5..8 give (5, 5). For 1..2 and 3..8 the bounds
    // come out as 3 and 2, so there is no common part.
    if (izquierda <= derecha)
        return {izquierda, derecha};
    return {vcl::Null(), vcl::Null()};
}

}  // namespace GnNumeros
