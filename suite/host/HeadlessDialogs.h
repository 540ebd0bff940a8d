#pragma once
#include "platform/vcl/Dialogs.h"

// The dialog service of a host without a screen: every message goes to the standard error and is
// answered with its first button; forms shown modally are cancelled.
class THeadlessDialogs : public vcl::TDialogService {
public:
    int Run(const vcl::TDialogCall& Call) override;
};
