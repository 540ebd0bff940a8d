/*
 * Answers dialog calls without showing anything, so that a run without a user does not wait for
 * input.
 */
#include "suite/host/HeadlessDialogs.h"

#include <cstdio>

int THeadlessDialogs::Run(const vcl::TDialogCall& Call) {
    if (Call.Kind != vcl::TDialogCall::dkMessage)
        return vcl::mrCancel;
    std::fprintf(stderr, "velkor-host: %s: %s\n", qPrintable(Call.Caption), qPrintable(Call.Text));
    // A message that lists no buttons is answered with mrOk.
    return Call.Buttons.value(0, vcl::mrOk);
}
