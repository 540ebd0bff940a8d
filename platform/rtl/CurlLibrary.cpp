/*
 * Binds libcurl at run time: the first call to Curl opens the library, resolves the listed
 * functions by name and then initialises it; later calls get the same table.
 */
#include "platform/rtl/CurlLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Libraries.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

constexpr char FileName[] = "libcurl.so.4";

TCurlLibrary Load() {
    const HMODULE handle = LoadLibrary(QString::fromLatin1(FileName));
    if (!handle) throw Exception(u"%1 does not load"_s.arg(QString::fromLatin1(FileName)));
    TCurlLibrary library;
    const auto resolve = [handle](const char* Name) {
        void* address = GetProcAddress(handle, Name);
        if (!address) throw Exception(u"%1 has no function %2"_s.arg(QString::fromLatin1(FileName), QString::fromLatin1(Name)));
        return address;
    };
// For easy_init this looks up "curl_easy_init" and casts the address to that member's type.
#define VELKOR_CURL_RESOLVE(Name) library.Name = reinterpret_cast<decltype(library.Name)>(resolve("curl_" #Name));
    VELKOR_CURL_FUNCTIONS(VELKOR_CURL_RESOLVE)
#undef VELKOR_CURL_RESOLVE
    if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw Exception(u"%1 could not be initialised"_s.arg(QString::fromLatin1(FileName)));
    return library;
}

}  // namespace

const TCurlLibrary& Curl() {
    // When Load throws, the static stays uninitialised, so the next call tries again.
    static const TCurlLibrary library = Load();
    return library;
}

}  // namespace vcl
