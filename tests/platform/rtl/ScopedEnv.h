#pragma once
#include <QByteArray>

#include <cstdlib>
#include <optional>

// Sets (or with nullptr unsets) an environment variable and restores the old state on destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* Name, const QByteArray& Value) : ScopedEnv(Name, Value.constData()) {}
    ScopedEnv(const char* Name, const char* Value) : FName(Name) {
        if (const char* old = std::getenv(Name)) FOld = QByteArray(old);
        Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
    }
    ~ScopedEnv() { FOld ? ::setenv(FName, FOld->constData(), 1) : ::unsetenv(FName); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};
