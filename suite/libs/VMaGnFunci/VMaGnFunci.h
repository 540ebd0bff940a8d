#pragma once

// The suite's general functions for stored mailbox passwords. A stored password is a backquote
// followed by its packed form; the answers stay valid until the next call on the same thread.
extern "C" {
// "`" + packed text -> "`" + the encrypted text.
const char* FstGn_Desempaquetar(const char* Guardada);
// The encrypted text -> the clear password.
const char* FStGn_DesencriptaClave(const char* Encriptada);
}
