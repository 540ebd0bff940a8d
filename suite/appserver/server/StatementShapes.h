#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// A statement EjecutarSQL runs: the server's own text and its parameters in order of appearance.
struct TStatementShape {
    QString Sql;
    QStringList Params;
};

// The clean-up statements the module sends (the session's error log, its log and its process
// registry), recognised whatever their spacing and letter case; anything else is not run.
std::optional<TStatementShape> FindStatementShape(const QString& Sql);
