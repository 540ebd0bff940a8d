/*
 * Checks that the platform's exceptions share a base class that callers can catch by, and that
 * their message reads the same as a QString and as UTF-8 bytes.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(Exceptions, OnlyPlatformDescendantsAreWrapped) {
    // Callers wrap vcl::Exception and let anything else through.
    auto wrap = [](auto thrower) -> QString {
        try {
            thrower();
        } catch (const Exception& E) {
            return E.ClassName() + QStringLiteral(": ") + E.Message();
        } catch (...) {
            return QStringLiteral("other");
        }
        return {};
    };
    EXPECT_EQ(wrap([] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }),
              QStringLiteral("EConvertError: 'x' is not a valid integer value"));
    EXPECT_EQ(wrap([] { Abort(); }), QStringLiteral("EAbort: Operation aborted"));
    EXPECT_EQ(wrap([] { throw std::runtime_error("x"); }), QStringLiteral("other"));
}

TEST(Exceptions, WhatIsUtf8OfMessage) {
    EConvertError e(QStringLiteral("Fecha inválida"));
    EXPECT_STREQ(e.what(), "Fecha inválida");
    // The new message is also checked through what(), because UTF-8 bytes kept from the first
    // message would be stale by now.
    e.SetMessage(QStringLiteral("Año"));
    EXPECT_EQ(e.Message(), QStringLiteral("Año"));
    EXPECT_STREQ(e.what(), "Año");
}
