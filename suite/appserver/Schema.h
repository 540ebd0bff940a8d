#pragma once
#include "platform/sql/SqlDriver.h"

#include <QStringList>
#include <vector>

// Column kinds of the suite's tables; each engine maps them to its own types.
enum class TColumnKind { SmallInt, Integer, Float, Text, Memo, DateTime, Blob, Identity };

struct TColumnDef {
    const char* Name;
    TColumnKind Kind;
    int Size = 0;  // length of a Text column
    bool Required = false;
};

struct TTableDef {
    const char* Name;
    std::vector<TColumnDef> Columns;
    std::vector<const char*> Key;
};

// The tables of the suite's database, in creation order.
const std::vector<TTableDef>& SuiteTables();

// The CREATE TABLE statements for the engine named as TSqlConnection names it ("SQLite", "PG");
// each creates its table only when it is missing.
QStringList SchemaStatements(const QString& DriverName);

// Creates the missing tables of the suite's database on the connection, in one transaction (the
// caller's, when one is open).
void CreateSchema(vcl::TSqlConnection& Connection);
