#pragma once
#include "platform/rtl/Variants.h"

#include <QString>
#include <array>

enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };  // half up, up, down

// A range of variants: lower bound, upper bound.
using TArrayVar = std::array<vcl::Variant, 2>;

// Number services of the service data module. Number formats are the platform's.
namespace GnNumeros {

// True when the variant converts to a number with the process's decimal separator.
bool EsNumero(const vcl::Variant& pVrNumero);

// The number as pStFormato rounds it; the format must write text that reads back as a number.
double FormatearFloat(const QString& pStFormato, double pExNumero);
QString FormatFloatDef(const QString& Format, const vcl::Variant& Value, double Default);
// The shortest text of the number with a decimal point, whatever the settings' separator.
QString FStFormatearFlotante(double PExValFlot);

// Whole part, separator and pSmDecimales digits of the fraction ("12,25"); a zero fraction is
// one "0" ("7,0"). A fraction that rounds to a unit carries into the whole part; without
// decimals the number is rounded to a whole one and written alone.
QString FormatearNumero(double pExNumero, const QString& pStSeparador, qint16 pSmDecimales);

// Rounds to a multiple of 10 to the power pSmPotenciaDiez, half up; negatives are cut toward zero.
long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez);
// Rounds a positive number to a multiple of pNumeroDeRedondeo; negatives stay as they are.
long double RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo);
// Two decimals, the second raised first when the third and fourth round to 5 or more.
long double RedondearVenez(long double pExNumero);

// The common part of two ranges, or (Null, Null) when they do not meet.
TArrayVar IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                          const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der);

}  // namespace GnNumeros
