#pragma once
#include "platform/com/Dispatch.h"
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/Login.h"
#include "suite/appserver/server/Providers.h"
#include "suite/appserver/server/SessionPolicy.h"

#include <memory>

// The application server object of the pay-slip module: one per connection, with its own
// database connection and session. Its methods follow the remote-call convention (0 success,
// 1 with the reason in the text); the AS_ methods carry the dataset providers.
class TVNmVolanDmr : public vcl::TAutoObject {
public:
    explicit TVNmVolanDmr(std::unique_ptr<vcl::TSqlConnection> Database);
    ~TVNmVolanDmr() override;

private:
    void RegisterRemoteMethods();
    void RegisterProviderMethods();

    int Generic(const vcl::Variant& DataIn, vcl::Variant& DataOut);
    int EjecutarSQL(const vcl::Variant& DataIn);
    int DiviPol(const vcl::Variant& DataIn, vcl::Variant& DataOut);
    int Progreso(const vcl::Variant& DataIn, vcl::Variant& DataOut);

    std::unique_ptr<vcl::TSqlConnection> FDb;
    TSessionPolicy FPolicy;
    TServerProviders FProviders;
};
