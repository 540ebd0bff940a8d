#pragma once
#include "platform/rtl/FormatSettings.h"

#include <QFlags>
#include <QString>
#include <QStringView>

namespace vcl {

// Blanks and control characters: every code unit up to 32.
QString Trim(const QString& S);
QString TrimLeft(const QString& S);
QString TrimRight(const QString& S);

// Only the ASCII letters change; accented letters stay as they are.
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);
QString AnsiUpperCase(const QString& S);
QString AnsiLowerCase(const QString& S);

// ASCII-only comparison ignoring case: negative, zero or positive.
int CompareText(const QString& S1, const QString& S2);
bool SameText(const QString& S1, const QString& S2);
// Linguistic order (Spanish collation); strings compare equal only when they are the same text
// (AnsiCompareStr) or the same text but for letter case (AnsiCompareText).
int AnsiCompareStr(const QString& S1, const QString& S2);
int AnsiCompareText(const QString& S1, const QString& S2);
bool AnsiSameText(const QString& S1, const QString& S2);

// 1-based positions; 0 when not found or when SubStr is empty.
int Pos(const QString& SubStr, const QString& S);
int PosEx(const QString& SubStr, const QString& S, int Offset = 1);
// Index below 1 counts as 1; Count is cut to what is there.
QString Copy(const QString& S, int Index, int Count);

QString IntToStr(int Value);
QString IntToStr(qint64 Value);
// At least Digits upper-case hex digits; negative values as their two's complement.
QString IntToHex(int Value, int Digits);
QString IntToHex(qint64 Value, int Digits);
QString StringOfChar(QChar Ch, int Count);

// Leading blanks, a sign and the hex prefixes "$", "x" and "0x" are accepted; anything after the
// digits is not.
int StrToInt(const QString& S);
qint64 StrToInt64(const QString& S);
int StrToIntDef(const QString& S, int Default);
qint64 StrToInt64Def(const QString& S, qint64 Default);
bool TryStrToInt(const QString& S, int& Value);
bool TryStrToInt64(const QString& S, qint64& Value);

// Blanks around the number are allowed; the decimal separator is the settings' one, thousand
// separators are not accepted.
double StrToFloat(const QString& S);
double StrToFloat(const QString& S, const TFormatSettings& Settings);
double StrToFloatDef(const QString& S, double Default);
bool TryStrToFloat(const QString& S, double& Value);
bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& Settings);

QString QuotedStr(const QString& S);
QString AnsiQuotedStr(const QString& S, QChar Quote);
// Reads a quoted text at the start of Src (pairs of quotes stand for one) and moves Src past it;
// an unterminated text runs to the end. Answers the empty text when Src does not start with Quote.
QString AnsiExtractQuotedStr(QStringView& Src, QChar Quote);
// The unquoted text, or S itself when S is not a quoted text.
QString AnsiDequotedStr(const QString& S, QChar Quote);

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)

QString StringReplace(const QString& S, const QString& OldPattern, const QString& NewPattern,
                      TReplaceFlags Flags = {});

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TReplaceFlags)
