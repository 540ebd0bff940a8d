#pragma once
#include <curl/curl.h>

namespace vcl {

// The libcurl functions the mail and SOAP clients call, as X(name) for curl_<name>.
#define VELKOR_CURL_FUNCTIONS(X)                                                                                   \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_cleanup) X(easy_strerror)   \
    X(slist_append) X(slist_free_all) X(share_init) X(share_setopt) X(mime_init) X(mime_free) X(mime_addpart)    \
    X(mime_data) X(mime_filedata) X(mime_filename) X(mime_type) X(mime_encoder) X(mime_subparts)

// libcurl, loaded when first asked for and kept for the process: a process that sends no mail
// and calls no web service does not load it and the TLS, LDAP and SSH libraries it needs.
struct TCurlLibrary {
#define VELKOR_CURL_MEMBER(Name) decltype(&::curl_##Name) Name = nullptr;
    VELKOR_CURL_FUNCTIONS(VELKOR_CURL_MEMBER)
#undef VELKOR_CURL_MEMBER
};

// libcurl, initialised once. Throws Exception when it or one of its functions is missing or it
// cannot be initialised.
const TCurlLibrary& Curl();

}  // namespace vcl
