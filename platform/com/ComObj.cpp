/*
 * Turns COM result codes into exceptions: OleCheck lets success codes pass and throws EOleSysError
 * for failures, with the text from OleErrorMessage and the code kept beside it.
 */
#include "platform/com/ComObj.h"

using namespace Qt::StringLiterals;

namespace vcl {

EOleSysError::EOleSysError(const QString& Message, HRESULT ErrorCode)
    : EOleError(Message), FErrorCode(ErrorCode) {}

EOleException::EOleException(const QString& Message, const QString& Source)
    : EOleSysError(Message, DISP_E_EXCEPTION), FSource(Source) {}

QString OleErrorMessage(HRESULT ErrorCode) {
    switch (ErrorCode) {
        case S_OK: return u"The operation completed successfully."_s;
        case E_FAIL: return u"Unspecified error"_s;
        case E_NOINTERFACE: return u"No such interface supported"_s;
        case CO_E_NOTINITIALIZED: return u"CoInitialize has not been called."_s;
        case CO_E_CLASSSTRING: return u"Invalid class string"_s;
        case CO_E_DLLNOTFOUND: return u"DLL for class not found"_s;
        case CO_E_ERRORINDLL: return u"Error in the DLL"_s;
        case REGDB_E_CLASSNOTREG: return u"Class not registered"_s;
        case DISP_E_UNKNOWNNAME: return u"Unknown name."_s;
        case DISP_E_EXCEPTION: return u"Exception occurred."_s;
        case DISP_E_BADPARAMCOUNT: return u"Invalid number of parameters."_s;
        case RPC_S_SERVER_UNAVAILABLE: return u"The RPC server is unavailable."_s;
    }
    // The unsigned cast gives eight hex digits for negative codes, and the whole text is
    // upper-cased: 0x8000ffff reads OLE ERROR 8000FFFF.
    return u"OLE error %1"_s.arg(quint32(ErrorCode), 8, 16, QChar(u'0')).toUpper();
}

// Failure is a negative value, so S_FALSE, which is 1, passes without an exception.
void OleCheck(HRESULT Result) {
    if (Failed(Result)) throw EOleSysError(OleErrorMessage(Result), Result);
}

}  // namespace vcl
