#pragma once
#include "platform/mail/Message.h"

#include "platform/rtl/CurlLibrary.h"

#include <memory>

namespace vcl {

// A message in libcurl's terms: envelope, header lines and MIME parts (the body first, then one
// part per attachment). Made for one transfer handle and set on it; it must outlive the transfer.
class CurlMessage {
public:
    // Raises EIdMessageException for a bad sender or recipient address, no recipient, or a
    // missing attachment file.
    CurlMessage(CURL* Handle, const TIdMessage& AMsg);
    ~CurlMessage();

    void ApplyTo(CURL* Handle) const;
    // Takes a message's settings off a handle that outlives it.
    static void Detach(CURL* Handle);

private:
    struct MimeDeleter {
        void operator()(curl_mime* M) const { Curl().mime_free(M); }
    };
    struct ListDeleter {
        void operator()(curl_slist* L) const { Curl().slist_free_all(L); }
    };
    using List = std::unique_ptr<curl_slist, ListDeleter>;

    static void Append(List& L, const QByteArray& Line);
    static void AddText(curl_mime* Mime, const TStringList& Lines, const QString& ContentType);
    void AddBody(CURL* Handle, const TIdMessage& AMsg);
    void AddAttachment(const TIdAttachmentFile& Attachment);

    QByteArray FMailFrom;
    List FRecipients;
    List FHeaders;
    std::unique_ptr<curl_mime, MimeDeleter> FMime;
};

}  // namespace vcl
