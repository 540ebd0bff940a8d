#pragma once
#include "platform/vcl/Dialogs.h"

#include <QStringList>

#include <string>

// The texts of every dialog the scripted service saw, in order, for a failing assertion's message.
inline std::string DialogTexts(const vcl::TScriptedDialogs& Dialogs) {
    QStringList texts;
    for (const vcl::TDialogCall& c : Dialogs.Calls()) texts << c.Text;
    return texts.join(QStringLiteral(" | ")).toStdString();
}
